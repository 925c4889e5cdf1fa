#include "app/game_setup.h"

#include "platform/engine.h"

void installGameSystems(rd::Engine& engine) {
  // Physics and other systems join here as they land.
  (void)engine;
}
