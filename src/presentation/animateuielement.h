#pragma once
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/components/ui.h"
#include "platform/texture.h"

// Loops a list of pictures on an image widget.
class animateuielement : public rd::Component {
 public:
  rd::Image* item = nullptr;
  std::vector<std::shared_ptr<rd::Texture>> frames;
  int framesPerSecond = 10;

  void update() override;
};
