// The main menu: a new game (by button and by a player's tap) and the guard against a second press.
#include "flow/mainmenu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/input_script.h"
#include "flow/game_settings.h"
#include "inventory/inventory.h"
#include "platform/components/ui.h"
#include "platform/storage.h"
#include "platform/ui_input.h"
#include "state/data.h"
#include "support/game_fixture.h"
#include "support/text_fit.h"

namespace {

// Adds nothing to GameTest but a name for the group. These tests mostly press a button by its
// entity path, without regard to where it lies; the pointer fixture below goes through window
// coordinates instead.
class MainMenu : public GameTest {};

// Presses as a player does, at a point of the window, so that a button which is covered or
// misplaced fails the test.
class MainMenuPointer : public GameTest {
 protected:
  // Gives the button's centre in window pixels, or (-1, -1), outside the window, when it is
  // missing. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
  rd::Vec2 newGameButton() {
    rd::Entity* b = engine->find("MainMenu/buttons/newgame");
    EXPECT_NE(b, nullptr);
    rd::Vec2 at{-1, -1};
    if (b) {
      EXPECT_TRUE(rd::widgetWindowCenter(*engine, *b->get<rd::RectTransform>(), at));
    }
    return at;
  }
  // The press gets a step of its own, but the release is only queued: the caller has to step the
  // engine once more for the tap to end.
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
  // Slot 0 holds "item (1)" and slot 3 holds "item (4)": the names count from one.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(inventory::backpack[i]) << i;
    EXPECT_EQ(inventory::backpack[i]->name, "item (" + std::to_string(i + 1) + ")");
  }
  // The worn slot and the backpack slot must refer to the same entity, not to two alike.
  EXPECT_EQ(inventory::inv[2], inventory::backpack[0]) << "the first starter item is worn as the weapon";
  EXPECT_TRUE(inventory::weaponequipped);
  ASSERT_NE(hero(), nullptr);
  rd::Vec3 p = hero()->transform.position();
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.z, -12);
}

// The depot's backup has to go along with the depot file, while the hero's own save stays until
// the game saves again.
TEST_F(MainMenu, NewGameDeletesOnlyTheDepotFile) {
  std::string saves = dataDir() + "/Saves";
  rd::Storage::createDirectory(saves);
  // Three bytes are enough, because the test only asks whether the files exist.
  for (const char* f : {"/deposave.kvf", "/deposave.kvf.bak", "/save.kvf"})
    rd::Storage::writeFileAtomic(saves + f, {1, 2, 3});
  loadScene("mainmenu");
  pressEntity(*engine, "MainMenu/buttons/newgame");
  runSeconds(1.2);
  EXPECT_FALSE(rd::Storage::fileExists(saves + "/deposave.kvf"));
  EXPECT_FALSE(rd::Storage::fileExists(saves + "/deposave.kvf.bak"));
  EXPECT_TRUE(rd::Storage::fileExists(saves + "/save.kvf"));
}

// The three presses come without a frame between them, so the guard must take hold within the
// first press and not at the next update.
TEST_F(MainMenu, ASecondMenuPressHasNoEffect) {
  loadScene("mainmenu");
  pressEntity(*engine, "MainMenu/buttons/newgame");
  pressEntity(*engine, "MainMenu/buttons/newgame");
  pressEntity(*engine, "MainMenu/buttons/continue");
  EXPECT_FALSE(data::startLoadedGame);
  // Each accepted press would add a fade of its own; the comparison adds 1 for every root entity
  // of that name.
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
  // The first step also delivers the tap's release. The loop stops once the prologue is there, and
  // the limit of 600 steps turns a menu that never answers into a failure instead of a hang.
  for (int i = 0; i < 600 && engine->sceneName() != "prologue"; ++i) engine->step();
  EXPECT_EQ(engine->sceneName(), "prologue");
}

TEST_F(MainMenu, FitsEachWindowAtEachInterfaceScaleWithItsTextsInTheirBoxes) {
  struct Case {
    int w, h;
    int scale;  // the setting: 0 is Auto
    // True in this table for the windows that are taller than wide.
    bool narrow;
    float buttonHeight;  // the smallest button (44 units) in window pixels
  };
  // The heights are 44 units times the scale. 1920x1080 on Auto takes the smaller of 1920/800 =
  // 2.4 and 1080/480 = 2.25, and 44 x 2.25 = 99. 1024x600 at 75 has 1.25 as the smaller ratio, and
  // 44 x 1.25 x 0.75 = 41.25.
  const Case cases[] = {
      {800, 480, 0, false, 44},       {1280, 768, 0, false, 70.4f}, {1920, 1080, 0, false, 99},
      {480, 800, 0, true, 35.2f},     {400, 700, 0, true, 35.2f},   {360, 640, 0, true, 35.2f},
      {480, 800, 200, true, 50.8f},   {480, 800, 75, true, 19.8f},  {800, 480, 150, false, 44.2f},
      {1024, 600, 75, false, 41.25f}, {400, 240, 0, false, 22.1f},  {1080, 1920, 0, true, 59.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.scale));
    backend.setSize(c.w, c.h);
    settings::set("interfaceScale", c.scale);
    // Loaded anew for each case, after the size and the scale are set, so no arrangement carries
    // over from the case before.
    loadScene("mainmenu");
    rd::Entity* menu = engine->find("MainMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->get<mainmenu>()->narrow(), c.narrow);
    std::vector<PlacedWidget> all = placeWidgets(*engine, *menu);
    std::vector<PlacedWidget> buttons;
    for (const PlacedWidget& p : all) {
      if (p.entity == menu) continue;
      EXPECT_TRUE(onScreen(p.box, c.w, c.h)) << p.path << " off the window";
      if (p.entity->get<rd::Button>()) buttons.push_back(p);
    }
    ASSERT_EQ(buttons.size(), 6u) << "three main buttons, settings, restore and the scores switch";
    float smallest = 1e9f;
    // The w of a box is its height here, not its width, which is why it is compared with
    // buttonHeight.
    for (const PlacedWidget& b : buttons) smallest = std::min(smallest, b.box.w);
    EXPECT_NEAR(smallest, c.buttonHeight, 0.3f);
    // The logo too keeps clear of every button.
    auto logo = std::find_if(all.begin(), all.end(), [](const PlacedWidget& p) { return p.path == "MainMenu/title"; });
    ASSERT_NE(logo, all.end());
    // The logo joins only after the buttons are counted and measured, so it changes neither
    // result.
    buttons.push_back(*logo);
    for (size_t i = 0; i < buttons.size(); ++i) {
      for (size_t j = i + 1; j < buttons.size(); ++j)
        EXPECT_FALSE(overlapping(buttons[i].box, buttons[j].box)) << buttons[i].path << " on " << buttons[j].path;
    }
    for (const std::string& off : textsOffTheirBoxes(all)) ADD_FAILURE() << off;
  }
}

// The scene stays loaded through both turns, so the menu has to rearrange the entities it already
// has.
TEST_F(MainMenu, TurningTheWindowRearrangesTheMenuAndItsButtonsStillAnswer) {
  loadScene("mainmenu");
  auto* menu = engine->find("MainMenu")->get<mainmenu>();
  // A copy, taken before the turn, to compare with at the end.
  const rd::Vec2 wide = engine->find("MainMenu/settings")->get<rd::RectTransform>()->anchoredPosition;
  backend.setSize(480, 800);
  runFrames(1);
  EXPECT_TRUE(menu->narrow());
  rd::Vec2 at;
  // The centre is asked for after the turn; the place from before would miss the moved button.
  ASSERT_TRUE(rd::widgetWindowCenter(*engine, *engine->find("MainMenu/settings")->get<rd::RectTransform>(), at));
  engine->input.pointerPress(at);
  engine->step();
  engine->input.pointerRelease(at);
  // The release only reaches the button in this frame.
  runFrames(1);
  EXPECT_NE(engine->findWithTag("settingswindow"), nullptr) << "the press reached the moved button";
  backend.setSize(800, 480);
  runFrames(1);
  EXPECT_FALSE(menu->narrow());
  // Equal to the last bit: turning there and back must not let the positions drift.
  EXPECT_EQ(engine->find("MainMenu/settings")->get<rd::RectTransform>()->anchoredPosition, wide);
}

}  // namespace
