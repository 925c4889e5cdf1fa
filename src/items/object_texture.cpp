#include "items/object_texture.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/entity.h"

void object_texture::start() {
  if (auto* renderer = entity().get<rd::SpriteRenderer>()) renderer->setMainTexture(ObjTexture);
}

RD_COMPONENT(object_texture, "object_texture") { d.field("ObjTexture", &object_texture::ObjTexture); }
