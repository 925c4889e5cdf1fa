/*
 * Puts physics, the flow systems, scene music and the front-end systems into an engine, in that
 * order.
 */
#include "app/game_setup.h"

#include "flow/scene_functions.h"
#include "flow/scene_music.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"
#include "platform/ui_input.h"

void installGameSystems(rd::Engine& engine) {
  rd::installPhysics(engine);
  installFlowSystems(engine);
  installSceneMusic(engine);
  rd::installFrontEndSystems(engine);
}
