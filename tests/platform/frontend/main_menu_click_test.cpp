// The main menu answers a pointer press on its new-game button, as a player's tap.
#include <gtest/gtest.h>

#include "platform/components/ui.h"
#include "platform/ui_input.h"
#include "support/game_fixture.h"

namespace {

class MainMenuPointer : public GameTest {
 protected:
  rd::Vec2 newGameButton() {
    rd::Entity* b = engine->find("MainMenu/buttons/newgame");
    EXPECT_NE(b, nullptr);
    rd::Vec2 at{-1, -1};
    if (b) {
      EXPECT_TRUE(rd::widgetWindowCenter(*engine, *b->get<rd::RectTransform>(), at));
    }
    return at;
  }
  void tap(rd::Vec2 at) {
    engine->input.pointerPress(at);
    engine->step();
    engine->input.pointerRelease(at);
  }
};

TEST_F(MainMenuPointer, TappingNewGameReachesThePrologue) {
  loadScene("mainmenu");
  tap({5, 5});  // empty corner: nothing starts
  runSeconds(1);
  EXPECT_EQ(engine->sceneName(), "mainmenu");
  tap(newGameButton());
  for (int i = 0; i < 600 && engine->sceneName() != "prologue"; ++i) engine->step();
  EXPECT_EQ(engine->sceneName(), "prologue");
}

}  // namespace
