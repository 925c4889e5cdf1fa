/*
 * Puts the hero at this marker's x and z, at the shared hero height.
 */
#include "flow/playerStart.h"

#include "flow/scene_functions.h"
#include "platform/component_registry.h"
#include "platform/entity.h"

void playerStart::start() {
  rd::Vec3 p = transform().position();
  placeHero(rd::Vec3(p.x, heroHeight, p.z));
}

RD_COMPONENT(playerStart, "playerStart") {}
