#pragma once
// Gives its entity's renderer a picture chosen in the scene.
#include <memory>

#include "platform/component.h"
#include "platform/texture.h"

class object_texture : public rd::Component {
 public:
  std::shared_ptr<rd::Texture> ObjTexture;

  void start() override;
};
