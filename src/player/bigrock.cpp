/*
 * Replaces the rock with chests on its first collision; burst_ makes later contacts do nothing.
 */
#include "player/bigrock.h"

#include "platform/component_registry.h"
#include "platform/engine.h"

void bigrock::onCollisionEnter(rd::Entity&) {
  if (burst_) return;
  burst_ = true;
  rd::Engine& eng = engine();
  const rd::Vec3 p = transform().position();
  eng.destroy(&entity());
  // The rock marks the grid's low corner: chests reach p.x + 4 and p.z + 4.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      eng.instantiate("chest", rd::Vec3(p.x + static_cast<float>(i), 2 * p.y, p.z + static_cast<float>(j)));
}

RD_COMPONENT(bigrock, "bigrock") {}
