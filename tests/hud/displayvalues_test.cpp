/*
 * Checks the play display against the state it draws: worn items, health, mana and experience
 * bars, attribute texts, and the gold and diamond counters. Tests change `data` or `inventory` and
 * then call a refresh from general_functions, which finds the display and redraws it; the counters
 * instead catch up as time runs. A refresh can also write back, clamping health and mana or
 * raising the level. The later tests cover the layout at many window sizes, refreshes with no
 * display present, and a new game started through its scene.
 */
#include "hud/displayvalues.h"

#include <gtest/gtest.h>

#include "flow/game_settings.h"
#include "inventory/inventory.h"
#include "platform/canvas_layout.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"
#include "support/game_fixture.h"
#include "support/text_fit.h"

namespace {

// Builds the display from its template without loading a scene. The frame run in SetUp lets it
// finish its start, including putting on the default items, before a test reads it.
class HudTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = engine->instantiate("UI/hud", rd::Vec3(0, 0, 0));
    ASSERT_NE(canvas, nullptr);
    canvas->name = "Canvas";  // as the scenes name it
    runFrames(1);
    display = canvas->get<displayvalues>();
    ASSERT_NE(display, nullptr);
  }

  // The name must exist under "background", since the result of the search is used without a
  // check.
  rd::RectTransform& bar(const char* name) {
    return *canvas->find(std::string("background/") + name)->get<rd::RectTransform>();
  }
  std::string text(rd::Text* t) { return t ? t->text : "<none>"; }

  rd::Entity* canvas = nullptr;
  displayvalues* display = nullptr;
};

TEST_F(HudTest, CreationWearsTheDefaultItemsAndShowsThem) {
  const char* names[4] = {"dullarmor(Clone)", "dullhelmet(Clone)", "dullweapon(Clone)", "dullshield(Clone)"};
  // Same order as the slots of inventory::inv: 0 armor, 1 helmet, 2 weapon, 3 shield.
  rd::Image* images[4] = {display->ItemImageArmor, display->ItemImageHelmet, display->ItemImageWeapon,
                          display->ItemImageShield};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_TRUE(inventory::inv[i]);
    EXPECT_EQ(inventory::inv[i]->name, names[i]);
    ASSERT_NE(images[i], nullptr);
    EXPECT_EQ(images[i]->texture, inventory::inv[i]->get<rd::SpriteRenderer>()->mainTexture());
  }
  EXPECT_EQ(text(display->ExpText), "lv1");
  EXPECT_EQ(text(display->numberofpotions), "x0");
  // No experience yet: an empty bar from the first frame, not the template's full one.
  EXPECT_FLOAT_EQ(bar("expbar").sizeDelta.x, 0);
  // A full bar is 200 wide, and x is half the width minus 100. Width 0 therefore gives -100.
  EXPECT_FLOAT_EQ(bar("expbar").anchoredPosition.x, -100);
}

TEST_F(HudTest, AContinuedHeroSeesHisExperienceOnTheFirstFrame) {
  engine->destroy(canvas);
  runFrames(1);
  data::exp = 6;  // as loaded, of 10
  rd::Entity* again = engine->instantiate("UI/hud", rd::Vec3(0, 0, 0));
  again->name = "Canvas";
  runFrames(1);
  // 6 of 10 is 0.6 of the 200 units. The search starts from the new display, because `canvas` and
  // bar() still refer to the destroyed one.
  EXPECT_NEAR(again->find("background/expbar")->get<rd::RectTransform>()->sizeDelta.x, 120, 1e-3);
}

TEST_F(HudTest, EmptySlotShowsItsPlaceholder) {
  // Slot 1 is the helmet. The refresh must draw the placeholder and not bring the default item
  // back.
  inventory::inv[1].reset();
  general_functions::updateEQ();
  EXPECT_EQ(display->ItemImageHelmet->texture, engine->assets.texture("itemicons/null_helmet"));
}

TEST_F(HudTest, BarsClampTheirValueAndShrinkTowardTheLeft) {
  struct Case {
    int current, total;
    int clamped;
    float width, x;
  };
  // For 60 of 120 the width is 0.5 * 200 = 100 and x is 100 / 2 - 100 = -50, so the left end stays
  // put. Values below 0 or above the total are clamped first.
  const Case cases[] = {{-5, 120, 0, 0, -100}, {150, 120, 120, 200, 0}, {60, 120, 60, 100, -50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    data::currenthp = c.current;
    data::totalhp = c.total;
    data::currentmp = c.current;
    data::totalmp = c.total;
    general_functions::updateSTATS();
    // The clamped value is written back to the state, not just drawn.
    EXPECT_EQ(data::currenthp, c.clamped);
    EXPECT_EQ(data::currentmp, c.clamped);
    // Height and y must stay as the template has them, as the refresh sets width and x.
    for (auto [name, y] : {std::pair{"hpbar", 237.4f}, std::pair{"mpbar", 195.3f}}) {
      EXPECT_FLOAT_EQ(bar(name).sizeDelta.x, c.width) << name;
      EXPECT_FLOAT_EQ(bar(name).sizeDelta.y, 20) << name;
      EXPECT_FLOAT_EQ(bar(name).anchoredPosition.x, c.x) << name;
      EXPECT_FLOAT_EQ(bar(name).anchoredPosition.y, y) << name;
    }
    EXPECT_EQ(text(display->HealthText), "HP:" + std::to_string(c.clamped));
  }
}

TEST_F(HudTest, ExperienceRefreshLevelsUpBeforeDrawingTheBar) {
  data::exp = 14;  // gate 10: level 2 with 4 of 30
  general_functions::updateEXP();
  EXPECT_EQ(data::level, 2);
  EXPECT_EQ(text(display->ExpText), "lv2");
  // The bar uses the new level's gate: 4 of 30 gives a width of about 26.67 and x of about -86.67.
  // Drawn before the level-up, 14 of 10 would overfill it.
  EXPECT_NEAR(bar("expbar").sizeDelta.x, 2 * 4 / 30.0f * 100, 1e-3);
  EXPECT_FLOAT_EQ(bar("expbar").sizeDelta.y, 10);
  EXPECT_NEAR(bar("expbar").anchoredPosition.x, 4 / 30.0f * 100 - 100, 1e-3);
  EXPECT_FLOAT_EQ(bar("expbar").anchoredPosition.y, 165);
}

TEST_F(HudTest, TotalsShownAreTheDerivedOnes) {
  data::totalstrength = 17;
  // The endurance text shows this total health, not an attribute.
  data::totalhp = 137;
  data::totalagility = 350;
  data::totalluck = 100;
  inventory::potions = 3;
  inventory::arrows = 42;
  // No call to updateSTATS here: the attribute texts are expected to follow from these two
  // refreshes as well.
  general_functions::updatePotions();
  general_functions::updateArrows();
  EXPECT_EQ(text(display->StrengthText), "17");
  EXPECT_EQ(text(display->EnduranceText), "137");
  EXPECT_EQ(text(display->AgilityText), "350");
  EXPECT_EQ(text(display->LuckText), "100");
  EXPECT_EQ(text(display->numberofpotions), "x3");
  EXPECT_EQ(text(display->numberofarrows), "x42");
}

TEST_F(HudTest, LongNumbersStayInTheirBoxesAndThePanelsApartAtEveryWindowAndInterfaceScale) {
  // Six digits in every number the display shows (all digits are as wide).
  data::totalstrength = 207650;
  data::totalhp = 999999;
  data::currenthp = 999999;
  data::totalmp = 888888;
  data::currentmp = 888888;
  data::totalagility = 123456;
  data::totalluck = 100000;
  data::level = 999;
  data::gold = 9999999;
  data::diamonds = 999999;
  inventory::potions = 999;
  inventory::arrows = 9999;
  general_functions::updateSTATS();
  general_functions::updatePotions();
  general_functions::updateArrows();
  runSeconds(1.02);  // the counters
  // Makes sure the long numbers are really on display, or the layout checks below would pass on
  // short ones.
  ASSERT_EQ(text(display->EnduranceText), "999999");
  // The disk an autosave shows (for three seconds) below the top-right panel.
  rd::Entity* saveIcon = engine->instantiate("autoSave", rd::Vec3(0, 0, 0));
  ASSERT_NE(saveIcon, nullptr);
  const std::pair<int, int> windows[] = {{800, 480},  {480, 800},   {400, 700}, {360, 640},
                                         {1280, 768}, {1920, 1080}, {320, 240}, {1080, 1920}};
  for (const auto& [w, h] : windows) {
    for (int scale : {0, 75, 100, 150, 200}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(scale));
      // The new size and scale need the frame that follows to reach the layout before the widgets
      // are measured.
      backend.setSize(w, h);
      settings::set("interfaceScale", scale);
      runFrames(1);
      // Under half a pixel a unit no text is readable at all (a small percentage in a tiny window).
      if (rd::screenLayout(w, h).scale * canvas->get<rd::Canvas>()->scaleFactor < 0.5f) continue;
      std::vector<PlacedWidget> all = placeWidgets(*engine, *canvas);
      for (const std::string& off : textsOffTheirBoxes(all)) ADD_FAILURE() << off;
      // Pointers into `all` and, further down, `save`. Both vectors must stay unchanged until the
      // end of this pass.
      std::vector<const PlacedWidget*> texts, panels;
      for (const PlacedWidget& p : all) {
        if (!p.text.empty()) texts.push_back(&p);
        // The paths begin with the name SetUp gave the display.
        if (p.path == "Canvas/background/frame" || p.path == "Canvas/topright/frame" || p.path == "Canvas/pause")
          panels.push_back(&p);
      }
      // A renamed or missing panel must fail here, otherwise it would silently drop out of the
      // overlap check.
      ASSERT_EQ(panels.size(), 3u);
      const std::vector<PlacedWidget> save = placeWidgets(*engine, *saveIcon);
      ASSERT_EQ(save.size(), 2u);
      // The second of the icon's two widgets joins as the fourth panel.
      panels.push_back(&save[1]);
      for (size_t i = 0; i < panels.size(); ++i) {
        // Starting at i + 1 compares each pair once and no panel with itself: six pairs for four
        // panels.
        for (size_t j = i + 1; j < panels.size(); ++j)
          EXPECT_FALSE(overlapping(panels[i]->box, panels[j]->box)) << panels[i]->path << " on " << panels[j]->path;
      }
      // A lower bound, so that texts may be added, but a display that lost its texts does not pass
      // for want of pairs.
      ASSERT_GE(texts.size(), 16u);
      for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(overlapping(texts[i]->drawn, texts[j]->drawn))
              << texts[i]->path << " '" << texts[i]->text << "' on " << texts[j]->path << " '" << texts[j]->text << "'";
      }
    }
  }
}

TEST_F(HudTest, CountersFollowGoldAndDiamondsWithinASecond) {
  rd::Text* gold = canvas->find("topright/gold")->get<rd::Text>();
  rd::Text* diamonds = canvas->find("topright/diamonds")->get<rd::Text>();
  EXPECT_EQ(gold->text, "1000");
  data::gold = 1234;
  data::diamonds = 7;
  // No refresh is called: the counters move by themselves and get slightly over a second to
  // arrive.
  runSeconds(1.02);
  EXPECT_EQ(gold->text, "1234");
  EXPECT_EQ(diamonds->text, "7");
}

TEST_F(HudTest, RefreshesOutsideThePlayScenesAreHarmless) {
  engine->destroy(canvas);
  runFrames(1);
  ASSERT_EQ(engine->find("Canvas"), nullptr);
  // Taken after the display is gone, so that an entity created by any refresh below changes the
  // count.
  const size_t entities = engine->rootEntities().size();
  // Values the display would clamp or level up are left as they are without it.
  data::currenthp = 500;
  data::totalhp = 100;
  // Past the first gate of 10, so a display would have raised the level.
  data::exp = 50;
  general_functions::updateSTATS();
  general_functions::updateEXP();
  general_functions::updatePotions();
  general_functions::updateArrows();
  general_functions::updateEQ();
  runFrames(1);
  EXPECT_EQ(data::currenthp, 500);
  EXPECT_EQ(data::exp, 50);
  EXPECT_EQ(data::level, 1);
  EXPECT_EQ(engine->rootEntities().size(), entities) << "no display is made up on the spot";
}

}  // namespace

namespace {

// Kept apart from HudTest, whose SetUp would add a display of its own beside the one that comes
// with the scene.
class NewGameHudTest : public GameTest {};

TEST_F(NewGameHudTest, NewGameWearsTheStarterWeaponAndTheDisplayShowsIt) {
  // Must be set before the scene loads, as the start of the new game depends on it.
  data::startNewGame = true;
  loadScene("prologue");
  runSeconds(1);
  rd::Entity* canvas = engine->find("Canvas");
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(inventory::inv[2]);
  // Compares the objects themselves: the worn weapon is the very item in the first backpack place,
  // not a copy.
  EXPECT_EQ(inventory::inv[2].get(), inventory::backpack[0].get());
  EXPECT_EQ(inventory::inv[2]->get<itemstats>()->typeOfItem, "weapon");
  auto* shown = canvas->get<displayvalues>()->ItemImageWeapon;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->texture, inventory::inv[2]->get<rd::SpriteRenderer>()->mainTexture());
  // The other three slots still hold instantiated items, recognised by the suffix in their names.
  for (int i : {0, 1, 3}) EXPECT_NE(inventory::inv[i]->name.find("(Clone)"), std::string::npos) << i;
  EXPECT_TRUE(canvas->persistent());
}

}  // namespace
