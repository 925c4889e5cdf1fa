#pragma once
// The floor map: one pixel per cell of the current floor, painted once when opened.
#include <memory>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture.h"

class map_generate : public rd::Component {
 public:
  std::shared_ptr<rd::Texture> labirynthMap;  // shown on labyrinth floors instead

  void start() override;
  void createmap();

  static constexpr rd::Color grey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};  // byte-exact
  static constexpr rd::Color black{0, 0, 0, 1};
  static constexpr rd::Color red{1, 0, 0, 1};
  static constexpr rd::Color green{0, 1, 0, 1};
  static constexpr rd::Color clear{0, 0, 0, 0};
};
