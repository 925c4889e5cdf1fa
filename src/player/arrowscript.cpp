#include "player/arrowscript.h"

#include <glm/geometric.hpp>

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

namespace {
float inverse(float s) { return s != 0 ? 1 / s : 1; }
}  // namespace

void arrowscript::onCollisionEnter(rd::Entity& other) {
  if (struck_) return;
  stick(&other);
}

void arrowscript::update() {
  if (struck_) return;
  auto* body = entity().get<rd::Rigidbody>();
  if (!body) return;
  // A target that gave way in the same moment never reports the hit, yet it
  // stopped the arrow: the arrow drops where it is rather than hang in the air.
  const bool moving = glm::length(rd::Vec2(body->velocity.x, body->velocity.z)) > 0.01f;
  if (moving) flying_ = true;
  if (flying_ && !moving) stick(nullptr);
}

void arrowscript::stick(rd::Entity* target) {
  struck_ = true;
  rd::Engine& eng = engine();
  if (auto* picture = entity().getInChildren<rd::SpriteRenderer>(true))
    picture->setMainTexture(eng.assets.texture("qelmSprites/Items/arrowStuck"));
  if (auto* body = entity().get<rd::Rigidbody>()) body->isKinematic = true;
  if (auto* box = entity().get<rd::BoxCollider>()) box->enabled = false;
  if (!target) return;
  // An empty go-between at world scale 1, so the arrow keeps its own size on a scaled target.
  rd::Entity* between = eng.createEntity("arrowholder");
  between->transform.setPosition(transform().position());
  between->setParent(target, true);
  const rd::Vec3 s = target->transform.lossyScale();
  between->transform.setLocalScale(rd::Vec3(inverse(s.x), inverse(s.y), inverse(s.z)));
  entity().setParent(between, true);
}

RD_COMPONENT(arrowscript, "arrowscript") {}
