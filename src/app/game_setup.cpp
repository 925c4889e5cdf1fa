#include "app/game_setup.h"

#include "flow/scene_functions.h"
#include "platform/engine.h"
#include "platform/ui_input.h"

void installGameSystems(rd::Engine& engine) {
  installFlowSystems(engine);
  rd::installFrontEndSystems(engine);
}
