/*
 * A frame-start hook watches the scene name, presses one main menu button and later the prologue's
 * exit. The state object that the hook owns keeps each press to a single try, found or not, and
 * remembers when the prologue began.
 */
#include "app/play_driver.h"

#include <memory>

#include "app/input_script.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {
struct DriverState {
  std::string mode;
  bool pressed = false;
  bool left = false;
  double prologueSince = -1;
};
}  // namespace

void installPlayDriver(rd::Engine& engine, const std::string& mode) {
  auto st = std::make_shared<DriverState>();
  st->mode = mode;
  engine.frameStartHooks.push_back([st](rd::Engine& e) {
    if (!st->pressed && e.sceneName() == "mainmenu" && e.time.frameCount >= 1) {
      st->pressed = true;
      const char* button = st->mode != "continue" ? "MainMenu/buttons/newgame" : "MainMenu/buttons/continue";
      if (!pressEntity(e, button)) rd::logError(std::string("play: no button at ") + button);
    }
    if (e.sceneName() == "prologue" && !st->left) {
      if (st->prologueSince < 0) st->prologueSince = e.time.time;
      // A loaded game may go on to a floor by itself; wait for that first.
      double wait = st->mode != "continue" ? 1.5 : 4.0;
      // The wait runs on game time from the first prologue frame, and a scene change already under
      // way keeps the exit unpressed.
      if (e.time.time - st->prologueSince >= wait && !e.sceneChangePending()) {
        st->left = true;
        if (!pressEntity(e, "PrologueUI/exit")) rd::logError("play: the prologue has no exit button");
      }
    }
  });
}
