#pragma once
#include "platform/backend.h"

namespace rd {

// No window: a fixed delta per frame so runs are reproducible; draws nothing.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(float delta = 1.0f / 60) : delta_(delta) {}
  bool headless() const override { return true; }
  void pollInput(Engine&) override {}
  void draw(Engine&) override {}
  float frameDelta(Engine&) override { return delta_; }
  bool quitRequested() const override { return false; }
  int width() const override { return 800; }
  int height() const override { return 480; }

 private:
  float delta_;
};

}  // namespace rd
