// The main menu: a new game (by button and by a player's tap) and the guard against a second press.
#include <gtest/gtest.h>

#include "app/input_script.h"
#include "inventory/inventory.h"
#include "platform/components/ui.h"
#include "platform/storage.h"
#include "platform/ui_input.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class MainMenu : public GameTest {};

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

TEST_F(MainMenu, NewGameRoadReachesTheVillageWithTheStarterItems) {
  newGameToVillage();
  EXPECT_FALSE(data::startNewGame);
  EXPECT_EQ(data::levelName, "village");
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(inventory::backpack[i]) << i;
    EXPECT_EQ(inventory::backpack[i]->name, "item (" + std::to_string(i + 1) + ")");
  }
  EXPECT_EQ(inventory::inv[2], inventory::backpack[0]) << "the first starter item is worn as the weapon";
  EXPECT_TRUE(inventory::weaponequipped);
  ASSERT_NE(hero(), nullptr);
  rd::Vec3 p = hero()->transform.position();
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.z, -12);
}

TEST_F(MainMenu, NewGameDeletesOnlyTheDepotFile) {
  std::string saves = dataDir() + "/Saves";
  rd::Storage::createDirectory(saves);
  for (const char* f : {"/deposave.kvf", "/deposave.kvf.bak", "/save.kvf"})
    rd::Storage::writeFileAtomic(saves + f, {1, 2, 3});
  loadScene("mainmenu");
  pressEntity(*engine, "MainMenu/buttons/newgame");
  runSeconds(1.2);
  EXPECT_FALSE(rd::Storage::fileExists(saves + "/deposave.kvf"));
  EXPECT_FALSE(rd::Storage::fileExists(saves + "/deposave.kvf.bak"));
  EXPECT_TRUE(rd::Storage::fileExists(saves + "/save.kvf"));
}

TEST_F(MainMenu, ASecondMenuPressHasNoEffect) {
  loadScene("mainmenu");
  pressEntity(*engine, "MainMenu/buttons/newgame");
  pressEntity(*engine, "MainMenu/buttons/newgame");
  pressEntity(*engine, "MainMenu/buttons/continue");
  EXPECT_FALSE(data::startLoadedGame);
  int fades = 0;
  for (auto* e : engine->rootEntities()) fades += e->name == "fadeout(Clone)";
  EXPECT_EQ(fades, 1);
  runSeconds(1.1);
  EXPECT_EQ(engine->sceneName(), "prologue");
}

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
