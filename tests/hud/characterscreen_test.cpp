/*
 * Checks the character screen by calling its button handlers directly and reading back what they
 * change: the hero's numbers in `data`, the summary text, which buttons are active, the camera and
 * the stored zoom. Each test calls open() to build the window from its template and fetch the
 * component. The values in `data` are shared by the screen and the test, so what the opening
 * itself should show must be set before open(), while later changes need a press or a rewrite to
 * reach the text.
 */
#include "hud/characterscreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "persistence/save_operations.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "presentation/messagebox.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class CharacterScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    rd::Entity* cam = engine->createEntity("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->add<rd::Camera>();
    // Not a whole number on purpose of the check: the slider is expected to start at 6, so the
    // fraction is dropped, not rounded to 7.
    camera->orthographicSize = 6.7f;
  }

  // Can be called again after the old window is destroyed; `window` and `screen` then point to the
  // new one. A failed ASSERT leaves this helper only, not the calling test.
  void open() {
    window = engine->instantiate("UI/character_screen", rd::Vec3(0, 0, 0));
    ASSERT_NE(window, nullptr);
    runFrames(1);
    screen = window->get<characterscreen>();
    ASSERT_NE(screen, nullptr);
  }

  // The index is one of the screen's own child constants. Tests that use them also check the
  // child's name, so a reordered template cannot make them look at another button.
  bool shown(size_t child) { return window->child(child)->activeSelf(); }
  size_t boxes() { return engine->findAllWithTag("messagebox").size(); }

  rd::Camera* camera = nullptr;
  rd::Entity* window = nullptr;
  characterscreen* screen = nullptr;
};

TEST_F(CharacterScreenTest, SpendingPointsNeedsEnoughOfThem) {
  struct Case {
    const char* what;
    int points;
    std::function<void(characterscreen&)> press;
    int* attribute;
    int pointsAfter, attributeAfter;
  };
  // A press is all or nothing: +10 with 9 points leaves 9 points and the attribute at 5, while 10
  // points give 0 and 15.
  const Case cases[] = {
      {"+1 with none", 0, [](characterscreen& s) { s.incstrength(); }, &data::strength, 0, 5},
      {"+1", 3, [](characterscreen& s) { s.incendurance(); }, &data::endurance, 2, 6},
      {"+10 with 9", 9, [](characterscreen& s) { s.incagilityx10(); }, &data::agility, 9, 5},
      {"+10 with 10", 10, [](characterscreen& s) { s.incluckx10(); }, &data::luck, 0, 15},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one window and one set of values, so each starts from the same numbers.
    data::strength = data::endurance = data::agility = data::luck = 5;
    data::remainingsp = c.points;
    // A wrong total on purpose: the check below passes only if the press derived it again, even a
    // press refused for lack of points.
    data::totalhp = 0;
    c.press(*screen);
    EXPECT_EQ(data::remainingsp, c.pointsAfter);
    EXPECT_EQ(*c.attribute, c.attributeAfter);
    // Totals are re-derived and the summary rewritten either way.
    EXPECT_EQ(data::totalhp, data::hp + 5 * data::endurance);
    EXPECT_NE(screen->information->text.find("Unspent skillpoints:" + std::to_string(c.pointsAfter)),
              std::string::npos);
  }
}

TEST_F(CharacterScreenTest, AgilityButtonsHideNearTheCap) {
  data::agility = 185;
  // Enough for all 15 points spent here, so a hidden button can only mean the cap of 200.
  data::remainingsp = 100;
  open();
  EXPECT_TRUE(shown(characterscreen::agilityPlus1));
  EXPECT_TRUE(shown(characterscreen::agilityPlus10));
  screen->incagilityx10();
  EXPECT_EQ(data::agility, 195);
  // From 195 another ten would pass 200. Four single steps reach 199, where +1 is still offered,
  // and the fifth reaches 200 and hides it.
  EXPECT_FALSE(shown(characterscreen::agilityPlus10));
  for (int i = 0; i < 4; ++i) screen->incagility();
  EXPECT_TRUE(shown(characterscreen::agilityPlus1));
  screen->incagility();
  EXPECT_EQ(data::agility, 200);
  EXPECT_FALSE(shown(characterscreen::agilityPlus1));
  EXPECT_EQ(window->child(characterscreen::agilityPlus1)->name, "agility+1");
  EXPECT_EQ(window->child(characterscreen::agilityPlus10)->name, "agility+10");
}

TEST_F(CharacterScreenTest, OpeningHidesLuckButtonsAlreadyAtTheirLimits) {
  // At 40 the +10 button is already at its limit but +1 is not. Nothing is pressed, so the opening
  // alone must hide it.
  data::luck = 40;
  open();
  EXPECT_TRUE(shown(characterscreen::luckPlus1));
  EXPECT_FALSE(shown(characterscreen::luckPlus10));
  EXPECT_EQ(window->child(characterscreen::luckPlus1)->name, "luck+1");
  EXPECT_EQ(window->child(characterscreen::luckPlus10)->name, "luck+10");
}

TEST_F(CharacterScreenTest, ExperienceOfCompletedLevels) {
  open();
  // The gates of levels 1, 2 and 3 are 10, 30 and 60, which add up to 10, 40 and 100. Level 1 has
  // completed nothing.
  for (auto [level, txp] : {std::pair{1, 0}, std::pair{2, 10}, std::pair{3, 40}, std::pair{4, 100}}) {
    data::level = level;
    EXPECT_EQ(screen->calculateTXP(), txp) << level;
  }
}

// The sum of the gates passes the int range near level 1100.
TEST_F(CharacterScreenTest, ExperienceOfCompletedLevelsStopsAtTheIntRange) {
  open();
  data::level = 1000;
  // The closed form of the sum, 1666665000. Dividing by 3 before the last factor keeps the int
  // arithmetic in range; 4995000 * 1001 would overflow.
  EXPECT_EQ(screen->calculateTXP(), 5 * 999 * 1000 / 3 * 1001);
  data::level = 100000;
  data::exp = std::numeric_limits<int>::max();
  EXPECT_EQ(screen->calculateTXP(), std::numeric_limits<int>::max());
  // The summary adds the current experience to the capped sum, 2147483647 + 2147483647, so that
  // addition has to be wider than int. The text is rewritten by hand because the values changed
  // after opening.
  screen->rewrite_info();
  EXPECT_EQ(screen->information->text.rfind("Level:100000, 4294967294xp\n", 0), 0u) << screen->information->text;
}

TEST_F(CharacterScreenTest, SummaryShowsTotalExperienceAndBaseAttributes) {
  data::level = 3;
  data::exp = 25;
  data::expgate = 60;
  data::strength = 12;
  data::remainingsp = 4;
  data::dungeondifficulty = 7;
  // Differs from the base strength of 12, to show that the summary prints the base. The experience
  // line is 40 for two completed levels plus 25, with 60 - 25 to go.
  data::totalstrength = 99;
  open();
  EXPECT_EQ(screen->information->text,
            "Level:3, 65xp\n35xp to go\n\nS:12\n\nE:5\n\nA:5\n\nL:5\n\nUnspent skillpoints:4\nMonsters level:7\n");
}

TEST_F(CharacterScreenTest, FreshHeroGetsTheHelpEachOpeningUntilAPointIsSpent) {
  open();
  runFrames(1);
  EXPECT_EQ(boxes(), 1u);
  // Destroying the window leaves its help box behind, so the counts below add up over the
  // openings: 1, then 2, then still 2.
  engine->destroy(window);
  open();
  runFrames(1);
  EXPECT_EQ(boxes(), 2u);
  // The fresh hero has no points, and without one the press would be refused and the help would
  // come again.
  data::remainingsp = 1;
  screen->incluck();
  engine->destroy(window);
  open();
  runFrames(1);
  EXPECT_EQ(boxes(), 2u);
}

TEST_F(CharacterScreenTest, ZoomSliderStartsAtTheCameraAndStoresItsValue) {
  open();
  rd::Slider* slider = window->find("Slider")->get<rd::Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 6);
  EXPECT_FALSE(engine->storage.hasKey("cameraZoom"));  // opening alone changes nothing
  // Takes effect at once, with no frame run before the camera and the storage are checked.
  slider->setValue(9);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 9);
  EXPECT_EQ(engine->storage.getInt("cameraZoom"), 9);
}

TEST_F(CharacterScreenTest, SavingTellsThePlayer) {
  open();
  runFrames(1);
  // The help box may already be open, so the increase is checked and not the total.
  size_t before = boxes();
  data::gold = 4321;
  data::level = 7;
  screen->saveGame();
  runFrames(1);
  EXPECT_EQ(boxes(), before + 1);
  // What the box promises is on disk: a later load gets it back.
  data::gold = 1;
  // Both values are overwritten in memory, so 4321 and 7 can come back only through the load.
  data::level = 1;
  ASSERT_TRUE(general_functions::LoadData());
  EXPECT_EQ(data::gold, 4321);
  EXPECT_EQ(data::level, 7);
}

TEST_F(CharacterScreenTest, TheHelpPromisesThePointsALevelGives) {
  open();
  runFrames(1);
  rd::Entity* box = engine->findWithTag("messagebox");
  ASSERT_NE(box, nullptr);
  const std::string& help = box->get<messageboxscript>()->messagetext;
  // Reaching the gate exactly is enough for a level. The hero starts with no points, so the 20
  // found afterwards are what one level gives, the same number as in the help.
  data::exp = data::expgate;
  data::checkforlvlup();
  EXPECT_EQ(data::remainingsp, 20);
  EXPECT_NE(help.find("Each level gives You 20SP."), std::string::npos) << help;
}

TEST_F(CharacterScreenTest, AStoredZoomIsKeptWithinTheSlidersRange) {
  open();
  rd::Slider* slider = window->find("Slider")->get<rd::Slider>();
  EXPECT_EQ(slider->minValue, characterscreen::zoomMin);
  EXPECT_EQ(slider->maxValue, characterscreen::zoomMax);
  EXPECT_EQ(characterscreen::storedZoom(), characterscreen::zoomDefault) << "nothing stored";
  // Pairs of stored and used zoom. The ends 3 and 12 are kept, and values beyond them move to the
  // nearer end, such as 2 to 3 and 13 to 12.
  const std::pair<int, int> cases[] = {{0, 3}, {-5, 3}, {2, 3}, {3, 3}, {7, 7}, {12, 12}, {13, 12}, {100000, 12}};
  for (auto [stored, used] : cases) {
    engine->storage.setInt("cameraZoom", stored);
    EXPECT_EQ(characterscreen::storedZoom(), used) << stored;
  }
}

// A data folder where nothing can be written (here "Saves" is a file, which
// stops root as well as anyone): no "saved" box, and the red notice is drawn
// in front of the window and of any dialogue box.
TEST_F(CharacterScreenTest, AFailedSaveSaysSoInFrontAndNeverSaved) {
  rd::Entity* hero = engine->createEntity("player");
  hero->tag = "Player";  // notices stand above the hero
  // The folder has to exist before the file can be made in it. The braces close the stream, so the
  // file is in place before the save is tried.
  std::filesystem::create_directories(dataDir());
  { std::ofstream(dataDir() + "/Saves") << "not a folder"; }
  data::strength = 6;  // no help box
  open();
  runFrames(1);
  const size_t before = boxes();
  screen->saveGame();
  runFrames(2);
  EXPECT_EQ(boxes(), before) << "no box may say the progress was saved";
  rd::Entity* notice = engine->find("OSmessage(Clone)");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getInChildren<rd::Text>(true)->text, "Could not save the game!");
  const int front = notice->get<rd::Canvas>()->sortingOrder;
  EXPECT_GT(front, window->get<rd::Canvas>()->sortingOrder);
  // Made just to compare drawing orders; it is created after the count of boxes was checked.
  rd::Entity* box = engine->instantiate("messagebox", rd::Vec3(0, 0, 0));
  EXPECT_GT(front, box->get<rd::Canvas>()->sortingOrder);
}

}  // namespace
