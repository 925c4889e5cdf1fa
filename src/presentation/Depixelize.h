#pragma once
// A sprite that crumbles pixel by pixel once it has been seen: every 0.1 s
// one visible pixel goes, with a puff of particles, and when none is left the
// entity goes. It crumbles its own copy of the picture: the picture it shows
// is usually shared by every copy of a template (a monster kind, an item).
#include <memory>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "presentation/sprite.h"

class Depixelize : public rd::Component {
 public:
  void start() override;
  void onBecameVisible() override { activate = true; }
  void DropPixel();

  const Sprite& sprite() const { return detorioratedtexture; }
  size_t pixelsLeft() const { return pixels.size(); }
  bool activated() const { return activate; }

 private:
  Sprite detorioratedtexture;
  std::vector<std::pair<int, int>> pixels;
  bool activate = false;
};
