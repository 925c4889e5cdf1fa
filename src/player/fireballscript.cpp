#include "player/fireballscript.h"

#include <glm/geometric.hpp>

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"

void fireballscript::start() { invoke("burst", lifeTime); }

void fireballscript::update() {
  if (done_) return;
  auto* body = entity().get<rd::Rigidbody>();
  if (!body) return;
  // Stopped by something that gave way in the same moment and so never reported the hit.
  const bool moving = glm::length(rd::Vec2(body->velocity.x, body->velocity.z)) > 0.01f;
  if (moving) flying_ = true;
  if (flying_ && !moving) burst();
}

void fireballscript::onCollisionEnter(rd::Entity&) {
  if (done_) return;
  // Gone after this contact round: removing it now would hide the hit from
  // whatever hears the same contact after it.
  if (!isInvoking("burstNow")) invoke("burstNow", 0, [this] { burst(); });
}

void fireballscript::burst() {
  if (done_) return;
  done_ = true;
  cancelInvoke();
  rd::Engine& eng = engine();
  if (!impact.empty()) eng.instantiate(impact.name, transform().position());
  eng.destroy(&entity());
}

RD_COMPONENT(fireballscript, "fireballscript") {
  d.field("lifeTime", &fireballscript::lifeTime)
      .field("impact", &fireballscript::impact)
      .op("burst", &fireballscript::burst);
}
