/*
 * Starts one routine that waits, shrinks the entity in steps and then destroys it.
 */
#include "presentation/gameObjectShrink.h"

#include "platform/component_registry.h"
#include "platform/engine.h"

void gameObjectShrink::start() { startRoutine(shrink()); }

rd::Routine gameObjectShrink::shrink() {
  co_await rd::seconds(0.5f);
  for (int i = 0; i < 9; ++i) {
    // Subtracts rather than multiplies: a scale of 1 ends near 0.1, not at 0.
    transform().setLocalScale(transform().localScale() - rd::Vec3(0.1f));
    co_await rd::seconds(0.035f);
  }
  engine().destroy(&entity());
  entity().setActive(false);
}

RD_COMPONENT(gameObjectShrink, "gameObjectShrink") {}
