/*
 * Three ways of destroying an entity, each with its own trigger: a timer started at start, a first
 * collision, or a call to an op.
 */
#include "presentation/removal_components.h"

#include "platform/component_registry.h"
#include "platform/engine.h"

void deactivateAfterTime::start() { invoke("deactivate", static_cast<float>(timeToDestroy)); }

// Switched off before the destroy request, so it is already inactive when removal is asked for.
void deactivateAfterTime::deactivate() {
  entity().setActive(false);
  engine().destroy(&entity());
}

void destroy_on_collision::onCollisionEnter(rd::Entity&) {
  // Later collisions are ignored, so removal is requested once.
  if (hit_) return;
  hit_ = true;
  engine().destroy(&entity());
}

void DestroyParent::dp() {
  // On a root there is nothing above to close: the control goes itself.
  engine().destroy(entity().parent() ? entity().parent() : &entity());
}

RD_COMPONENT(deactivateAfterTime, "deactivateAfterTime") {
  d.field("timeToDestroy", &deactivateAfterTime::timeToDestroy).op("deactivate", &deactivateAfterTime::deactivate);
}
RD_COMPONENT(destroy_on_collision, "destroy_on_collision") {}
RD_COMPONENT(DestroyParent, "DestroyParent") { d.op("dp", &DestroyParent::dp); }
