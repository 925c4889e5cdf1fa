#pragma once
#include "platform/backend.h"

namespace rd {

// No window: a fixed delta per frame so runs are reproducible; draws nothing.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(float delta = 1.0f / 60) : delta_(delta) {}
  // The nominal screen that canvases, pointers and the camera's view are laid out on.
  void setSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  bool headless() const override { return true; }
  void pollInput(Engine&) override {}
  void draw(Engine&) override {}
  float frameDelta(Engine&) override { return delta_; }
  bool quitRequested() const override { return false; }
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  float delta_;
  int width_ = 800, height_ = 480;
};

}  // namespace rd
