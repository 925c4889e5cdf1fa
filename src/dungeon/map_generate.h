#pragma once
// The floor map: one pixel per cell of the current floor, painted once when opened.
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace rd {
class Entity;
}

class map_generate : public rd::Component {
 public:
  std::shared_ptr<rd::Texture> labirynthMap;  // shown on labyrinth floors instead
  rd::Entity* backdrop = nullptr;             // image drawn under the map, shown with it
  rd::Entity* seedLabel = nullptr;            // the floor's seed, so a player can share it

  void start() override;
  void createmap();
  // "Floor seed N" for a floor that has one.
  static std::string seedText(int seed);

  static constexpr rd::Color grey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};  // byte-exact
  static constexpr rd::Color black{0, 0, 0, 1};
  static constexpr rd::Color red{1, 0, 0, 1};
  static constexpr rd::Color green{0, 1, 0, 1};
  static constexpr rd::Color clear{0, 0, 0, 0};
  // Dark, yet apart from the black walls and the grey floor.
  static constexpr rd::Color backdropColor{46 / 255.0f, 40 / 255.0f, 62 / 255.0f, 1};
  static constexpr float backdropMargin = 8;
};
