#pragma once
// Pictures set when an entity is created: one chosen in the scene
// (object_texture), or one drawn from a few (pick1of).
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/texture.h"

class object_texture : public rd::Component {
 public:
  std::shared_ptr<rd::Texture> ObjTexture;

  void start() override;
};

class pick1of : public rd::Component {
 public:
  std::vector<std::shared_ptr<rd::Texture>> frames;

  void start() override;
};
