// The pause window: how it opens and closes, what stands still while it is
// open, and what Quit does where the game saves and where it does not.
#include "flow/pausemenu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/input_script.h"
#include "persistence/save_operations.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

// Drives the pause window through keys, gamepad buttons and presses on its own widgets, then reads
// the result from the engine's clock, scene and quit flag. The window is looked up by its tag at
// every call, so a closed one gives null and no test holds on to a stale pointer.
class PauseMenu : public GameTest {
 protected:
  rd::Entity* window() { return engine->findWithTag("pausemenu"); }
  // One step with the key down and one with it up, so that the next call counts as a new press.
  void pressKey(const char* key) {
    engine->input.pressKey(key);
    engine->step();
    engine->input.releaseKey(key);
    engine->step();
  }
  void pressButton(int b) {
    engine->input.pressButton(b);
    engine->step();
    engine->input.releaseButton(b);
    engine->step();
  }
  // False as well when the window is closed or has no such panel, so a false answer alone does not
  // prove that the window is open.
  bool shown(const char* panel) {
    rd::Entity* e = window() ? window()->find(panel) : nullptr;
    return e && e->activeSelf();
  }
};

// The same checks run for each way of opening. Every round ends with Resume, so the next one
// starts from a running game.
TEST_F(PauseMenu, EscapeStartOrTheButtonOpenItAndResumeLetsTheGameGoOn) {
  newGameToVillage();
  struct Case {
    const char* how;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"Escape", [&] { pressKey("escape"); }},
      {"the gamepad's start button", [&] { pressButton(7); }},
      {"the pause button",
       [&] {
         // Inside a lambda ASSERT leaves only the lambda; the check for the window after c.open()
         // then ends the test.
         ASSERT_TRUE(pressEntity(*engine, "Canvas/pause"));
         runFrames(2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.open();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(engine->paused());
    EXPECT_TRUE(shown("menu"));
    // The clock and the hero's place are compared exactly below, since a stopped game must not
    // advance by even one frame.
    const double clock = engine->time.time;
    const rd::Vec3 hero0 = hero()->transform.position();
    engine->input.setAxis("Horizontal", 1);  // the stick held all through the pause
    runSeconds(1);
    // Let go before Resume, or the hero would walk off as soon as the game goes on.
    engine->input.setAxis("Horizontal", 0);
    EXPECT_EQ(engine->time.time, clock);
    EXPECT_EQ(hero()->transform.position(), hero0) << "nothing moves";
    ASSERT_TRUE(pressEntity(*engine, "pausemenu(Clone)/menu/resume"));
    runFrames(2);
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(engine->paused());
    // The clock has to run again after Resume; a closed window alone would not show that.
    EXPECT_GT(engine->time.time, clock);
  }
  // Escape again closes it, like Resume.
  pressKey("escape");
  ASSERT_TRUE(engine->paused());
  pressKey("escape");
  EXPECT_FALSE(engine->paused());
  EXPECT_EQ(window(), nullptr);
}

TEST_F(PauseMenu, OneWindowAtATimeAndNoneOnTheMainMenu) {
  loadScene("mainmenu");
  pressKey("escape");
  EXPECT_EQ(window(), nullptr) << "the main menu has no hud and nothing to pause";
  newGameToVillage();
  pressKey("escape");
  // The window from the key is already open, so neither of these calls may add another.
  pausemenu::open();
  pausemenu::open();
  runFrames(1);
  EXPECT_EQ(engine->findAllWithTag("pausemenu").size(), 1u);
}

TEST_F(PauseMenu, EscapeOverAnOpenWindowClosesTheWindowNotTheGame) {
  newGameToVillage();
  engine->instantiate("bpui", rd::Vec3(0, 0, 0));
  runFrames(1);
  // The same key has two uses: with the backpack open it closes that, and only with nothing open
  // does it pause.
  pressKey("escape");
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(engine->find("bpui(Clone)"), nullptr) << "the backpack took it";
  // Opened again, because the Escape above closed the first one.
  engine->instantiate("bpui", rd::Vec3(0, 0, 0));
  runFrames(1);
  pressButton(7);
  EXPECT_NE(window(), nullptr) << "the start button pauses over it";
  EXPECT_NE(engine->find("bpui(Clone)"), nullptr);
}

TEST_F(PauseMenu, ATimedCallDueDuringThePauseFiresAfterIt) {
  newGameToVillage();
  // The village's autosave entity goes 3 s after it came; pause in the middle.
  runSeconds(0.5);
  pressKey("escape");
  ASSERT_TRUE(engine->paused());
  // Longer than the entity's whole life of 3 s, so a timer running on real time would have removed
  // it by now.
  runSeconds(5);
  EXPECT_NE(engine->find("autoSave(Clone)"), nullptr) << "its removal waits for the clock";
  pressKey("escape");
  // With the 0.5 s before the pause this makes about 3.5 s of game time, just past the 3 s.
  runSeconds(3);
  EXPECT_EQ(engine->find("autoSave(Clone)"), nullptr);
}

TEST_F(PauseMenu, ItsButtonsClickWhileTheGameStands) {
  newGameToVillage();
  pressKey("escape");
  ASSERT_TRUE(engine->paused());
  const auto& counts = engine->audio().playCounts();
  // A sound that has not been played yet may have no entry, and at() would throw on it. counts is
  // a reference, so the later reading sees the new click.
  const int before = counts.count("click") ? counts.at("click") : 0;
  ASSERT_TRUE(pressEntity(*engine, "pausemenu(Clone)/menu/controls"));
  runFrames(1);
  EXPECT_EQ(counts.at("click"), before + 1);
  EXPECT_TRUE(engine->paused());
}

// One panel shows at a time. With the controls open, Escape acts as Back, and the game stays
// paused.
TEST_F(PauseMenu, ControlsAndBackSwapThePanels) {
  newGameToVillage();
  pressKey("escape");
  ASSERT_TRUE(pressEntity(*engine, "pausemenu(Clone)/menu/controls"));
  runFrames(1);
  EXPECT_TRUE(shown("controlsbox"));
  EXPECT_FALSE(shown("menu"));
  pressKey("escape");  // Escape steps back before it resumes
  EXPECT_TRUE(shown("menu"));
  EXPECT_TRUE(engine->paused());
}

TEST_F(PauseMenu, QuitSavesInTheVillageAndSaysSoWhereTheGameDoesNotSave) {
  newGameToVillage();
  runSeconds(3.5);  // past the village's autosave
  const auto stats = std::filesystem::path(dataDir()) / "Saves" / "save.kvf";
  ASSERT_TRUE(std::filesystem::exists(stats));
  // Set after the autosave, so the file does not hold this value yet; only a save made by Quit can
  // put it there.
  data::gold = 4321;
  pressKey("escape");
  ASSERT_TRUE(pressEntity(*engine, "pausemenu(Clone)/menu/quit"));
  runFrames(1);
  ASSERT_TRUE(shown("quitbox"));
  auto* text = window()->find("quitbox/text")->get<rd::Text>();
  EXPECT_NE(text->text.find("saved first"), std::string::npos) << text->text;
  EXPECT_EQ(window()->find("quitbox/confirm/label")->get<rd::Text>()->text, "Save and quit");
  // Back keeps playing; nothing is written.
  const auto before = std::filesystem::last_write_time(stats);
  ASSERT_TRUE(pressEntity(*engine, "pausemenu(Clone)/quitbox/back"));
  runFrames(1);
  EXPECT_TRUE(shown("menu"));
  EXPECT_FALSE(engine->quitRequested());
  // An unchanged write time shows that neither opening the question nor going back touched the
  // save.
  EXPECT_EQ(std::filesystem::last_write_time(stats), before);

  ASSERT_TRUE(pressEntity(*engine, "pausemenu(Clone)/menu/quit"));
  ASSERT_TRUE(pressEntity(*engine, "pausemenu(Clone)/quitbox/confirm"));
  EXPECT_TRUE(engine->quitRequested());
  // The save holds the gold of the moment.
  data::gold = 0;
  // Gold was set to 0 just above, so 4321 can only come back from the file.
  ASSERT_TRUE(general_functions::LoadData());
  EXPECT_EQ(data::gold, 4321);
}

// The counterpart of the village's case: where savesHere is false, the text and the button's label
// must not promise a save, and confirming must still quit.
TEST_F(PauseMenu, InThePrologueQuitSaysTheGameIsNotSaved) {
  loadScene("mainmenu");
  pressEntity(*engine, "MainMenu/buttons/newgame");
  runSeconds(2);
  ASSERT_EQ(engine->sceneName(), "prologue");
  EXPECT_FALSE(pausemenu::savesHere());
  pausemenu::open();
  runFrames(1);
  ASSERT_NE(window(), nullptr);
  ASSERT_TRUE(pressEntity(*engine, "pausemenu(Clone)/menu/quit"));
  auto* text = window()->find("quitbox/text")->get<rd::Text>();
  EXPECT_NE(text->text.find("not saved"), std::string::npos) << text->text;
  EXPECT_EQ(window()->find("quitbox/confirm/label")->get<rd::Text>()->text, "Quit");
  ASSERT_TRUE(pressEntity(*engine, "pausemenu(Clone)/quitbox/confirm"));
  EXPECT_TRUE(engine->quitRequested());
  // The whole road from the menu to the confirmed quit must leave no save file behind.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dataDir()) / "Saves" / "save.kvf"));
}

}  // namespace
