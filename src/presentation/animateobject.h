#pragma once
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/texture.h"

// Loops a list of pictures as the main texture of its entity's renderer
// (coins, fuses, fires, ripples).
class animateobject : public rd::Component {
 public:
  std::vector<std::shared_ptr<rd::Texture>> frames;
  int framesPerSecond = 10;

  void update() override;
};
