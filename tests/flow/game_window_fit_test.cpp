// The game's own windows (backpack, character screen, keepers, skin editors,
// services, floor map, dialogue box), with the largest values a save can hold,
// stay on the screen with every text inside its box at the window sizes a
// player may have.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/test_aids.h"
#include "flow/game_services_window.h"
#include "flow/game_settings.h"
#include "inventory/inventory.h"
#include "platform/canvas_layout.h"
#include "platform/components/ui.h"
#include "platform/entity_ref.h"
#include "platform/game_services.h"
#include "player/displayitemsinbp.h"
#include "presentation/messagebox.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "support/game_fixture.h"
#include "support/text_fit.h"
#include "village/DepositScript.h"
#include "village/greedShop.h"

namespace {

// Checks windows as they are laid out: a test fills the game's state, opens a window and hands its
// root entity to expectFits, which reports each fault with the widget's path. Both helpers use
// ASSERT, which returns only from the helper itself, so the test goes on after one of them fails.
class GameWindowFit : public GameTest {
 protected:
  // The caller passes the size it last gave to backend.setSize, because the widgets' boxes are
  // compared with exactly that width and height.
  void expectFits(rd::Entity& root, int w, int h) {
    const std::vector<PlacedWidget> all = placeWidgets(*engine, root);
    // A window that laid out nothing besides its root would pass the loops below without a single
    // check, so at least two widgets are asked for.
    ASSERT_GT(all.size(), 1u);
    for (const std::string& off : textsOffTheirBoxes(all)) ADD_FAILURE() << off;
    // Nor do two texts of the window run over each other.
    for (size_t i = 0; i < all.size(); ++i) {
      // Starting at i + 1 compares each pair once and no widget with itself.
      for (size_t j = i + 1; j < all.size(); ++j) {
        // Only pairs of texts count: a text is meant to lie on its panel or button.
        if (all[i].text.empty() || all[j].text.empty()) continue;
        EXPECT_FALSE(overlapping(all[i].drawn, all[j].drawn))
            << all[i].path << " '" << all[i].text << "' on " << all[j].path << " '" << all[j].text << "'";
      }
    }
    for (const PlacedWidget& p : all) {
      // The root and plain containers, with neither an image nor a text, show nothing of their
      // own, so they may reach past the screen.
      if (p.entity == &root || !(p.entity->get<rd::Image>() || !p.text.empty())) continue;
      // A worn item's mark waits far off the window while its item is not shown.
      if (auto* rt = p.entity->get<rd::RectTransform>(); rt && rt->anchoredPosition.x >= 2000) continue;
      EXPECT_TRUE(onScreen(p.box, w, h)) << p.path << " off the screen";
    }
  }
  // A refused field fails the test with the reason that setStateField put in why.
  void set(const char* field, const nlohmann::json& value) {
    std::string why;
    ASSERT_TRUE(setStateField(field, value, why)) << why;
  }
};

// A window to check: the name goes into the failure trace, and open builds the window and returns
// its root. It is called anew for each size, since the window is destroyed after its check, so it
// must not rely on an earlier call.
struct State {
  std::string name;
  std::function<rd::Entity*()> open;
};

// Fills the state first, then lists the ways to open a window, then opens them all for each gold
// and size. The list comes to 20 windows, 2 sliders, 5 tutorial pages and 36 slot choices, 63 in
// all; with two golds and three sizes that makes 378 openings.
TEST_F(GameWindowFit, EveryGameWindowWithTheLargestValuesFitsAtEveryWindowSize) {
  newGameToVillage();
  std::string why;
  for (const char* kind : {"weapon", "armor", "shield", "helmet", "weapon_bow", "weapon_wand", "weapon"})
    ASSERT_TRUE(giveItem(*engine, kind, 25000, true, {}, why)) << why;
  set("level", 25000);
  set("strength", 10000000);
  set("endurance", 10000000);
  set("agility", 200);
  set("luck", 50);
  set("remainingsp", 10000000);
  set("dungeondifficulty", 100000);
  set("diamonds", 2000000000);
  set("potions", 2000000000);
  set("arrows", 2000000000);
  // The amount held equals the amount asked for, so the quest stands at its full count, 35 of 35.
  data::hasActiveQuest = true;
  data::questItemAmount = 35;
  data::questItemReqAmount = 35;
  // Signed in, with the longest scores on both boards.
  auto& local = dynamic_cast<rd::LocalGameServices&>(*engine->services);
  local.initialize();
  local.signIn(nullptr);
  // Eleven scores go to each board. Taking the score from 2000000000 keeps the arena's at ten
  // digits, from 1999975010 down to 1999975000.
  for (long long score = 24990; score <= 25000; ++score) {
    local.submitScore(data::experienceLeaderboard, score, nullptr);
    local.submitScore(data::arenaLeaderboard, 2000000000 - score, nullptr);
  }
  runFrames(1);

  auto open = [&](const char* name) { return engine->instantiate(name, rd::Vec3(0, 0, 0)); };
  // The lambdas hold open and local by reference, which is sound because both live until the test
  // ends. It is a vector because the loops below add more states.
  std::vector<State> states = {
      {"character screen", [&] { return open("UI/character_screen"); }},
      {"hero skin", [&] { return open("createcharui"); }},
      {"skin artist", [&] { return open("UI/skinArtist"); }},
      {"item skin", [&] { return open("UI/skinCreator"); }},
      {"hero skin editor", [&] { return open("UI/skinCreatorCharacter"); }},
      {"blacksmith", [&] { return open("shop_blacksmith"); }},
      {"bombs", [&] { return open("shop_bombs"); }},
      {"epic", [&] { return open("shop_epic"); }},
      {"potions", [&] { return open("potionShop"); }},
      {"greed", [&] { return open("greedShop"); }},
      {"arrows", [&] { return open("arrowShop"); }},
      {"deposit", [&] { return open("depo_deposit"); }},
      {"withdraw", [&] { return open("depo_withdraw"); }},
      {"quest offer", [&] { return open("quest_offer"); }},
      {"quest done", [&] { return open("quest_completed"); }},
      {"services",
       [&] {
         // Signs in again, because the signed-out state that follows in the list leaves the
         // service that way for the next size.
         local.signIn(nullptr);
         return open("UI/gameServices");
       }},
      {"services, signed out",
       [&] {
         local.signOut();
         return open("UI/gameServices");
       }},
      {"leaderboards", [&] { return open("UI/leaderboards"); }},
      {"map", [&] { return open("map"); }},
      {"map of a floor",
       [&] {
         // The largest floor the dungeon lays, and the longest seed.
         data::levelName = "dungeon";
         // The largest value of a signed 32-bit number, ten digits long.
         data::floorSeed = 2147483647;
         data::currentmap.assign(50, std::vector<int>(50, 1));
         rd::Entity* w = open("map");
         // The map gets its first frame while levelName still says dungeon. Only then does the
         // name go back to village, so the states that follow open in the village again.
         runFrames(1);
         data::levelName = "village";
         return w;
       }},
  };
  // The keepers who sell by the handful, with their sliders at the most.
  for (const char* keeper : {"potionShop", "arrowShop"})
    states.push_back({std::string(keeper) + ", the most", [&, keeper] {
                        // keeper is captured by value: the opener runs long after the loop that
                        // named it has ended, when a reference would dangle.
                        rd::Entity* w = open(keeper);
                        runFrames(1);
                        // A normalized value of 1 is the slider's far end, so the texts that
                        // follow it show their largest count and price.
                        if (auto* slider = w ? w->getInChildren<rd::Slider>(true) : nullptr)
                          slider->setNormalizedValue(1);
                        return w;
                      }});
  // The tutorial's pages, unfolded, with the keys of a desktop named.
  for (const char* page : {"walkingtutorial", "attacktutorial", "usetutorial", "backpacktutorial", "lastpage"})
    states.push_back({std::string("tutorial, ") + page, [&, page] {
                        rd::Entity* w = open((std::string("UI/tutorial/") + page).c_str());
                        // Time for the page to unfold; measured earlier, its texts would not yet
                        // be at their final size.
                        runSeconds(0.8);
                        return w;
                      }});
  // The windows that show an item with each of the hero's chosen: the epic ones
  // have the longest descriptions.
  auto choosing = [&]<class Window>(const char* name, Window*, int slot) {
    // The unnamed pointer argument only tells the compiler which Window to fetch; it is null and
    // never read. name and slot are copied because they are parameters that end when choosing
    // returns.
    return State{std::string(name) + ", slot " + std::to_string(slot), [&, name, slot] {
                   rd::Entity* w = open(name);
                   runFrames(1);
                   if (w) w->get<Window>()->highlightitem(slot);
                   return w;
                 }};
  };
  // Twelve slots for each of three windows give 36 states.
  for (int slot = 0; slot < 12; ++slot) {
    states.push_back(choosing("bpui", static_cast<displayitemsinbp*>(nullptr), slot));
    states.push_back(choosing("depo_deposit", static_cast<DepositScript*>(nullptr), slot));
    states.push_back(choosing("greedShop", static_cast<greedShop*>(nullptr), slot));
  }
  const std::pair<int, int> windows[] = {{800, 480}, {1280, 720}, {1920, 1080}};
  // The debt is the wider text: with its minus sign it takes eleven characters, one more than
  // 2000000000.
  for (int gold : {2000000000, -1000000000}) {
    set("gold", gold);
    for (const auto& [w, h] : windows) {
      // Set before the window opens, so that it is built at this size.
      backend.setSize(w, h);
      for (const State& s : states) {
        SCOPED_TRACE(s.name + " at " + std::to_string(w) + "x" + std::to_string(h) + " with " + std::to_string(gold) +
                     " gold");
        // A reference rather than a bare pointer, because the window may close itself during the
        // two frames and the checks below must be able to notice it.
        rd::EntityRef root = s.open();
        runFrames(2);
        // In debt, the windows that cost to open close at once.
        if (!root && gold < 0) continue;
        // With gold in hand no window may close by itself, and the dereference below needs a live
        // one. This ASSERT stands in the test's own body, so it ends the whole run.
        ASSERT_TRUE(root) << "closed itself";
        expectFits(*root, w, h);
        engine->destroy(root.get());
        // Some windows bring up a dialogue box; left standing, it would lie over the windows
        // checked next.
        for (rd::Entity* box : engine->findAllWithTag("messagebox")) engine->destroy(box);
        runFrames(1);
      }
    }
  }
}

// Brings up the dialogue box from five sources at four sizes and five scales, 100 boxes in all,
// and measures each one only after its whole text is typed.
TEST_F(GameWindowFit, TheDialogueBoxHoldsTheLongestTextsAtEveryWindowSizeAndScale) {
  newGameToVillage();
  set("level", 30);
  auto open = [&](const char* name) { return engine->instantiate(name, rd::Vec3(0, 0, 0)); };
  const State says[] = {
      {"the quest giver's greeting", [&] { return open("quest_offer"); }},
      {"the item skin's help", [&] { return open("UI/skinCreator"); }},
      {"the hero skin's help", [&] { return open("UI/skinCreatorCharacter"); }},
      {"the services' help",
       [&] {
         rd::Entity* w = open("UI/gameServices");
         runFrames(1);
         w->get<GPGservices>()->ShowHelp();
         return w;
       }},
      {"lines of their own, and a word longer than a line",
       [] {
         // Here no window stands behind the box: the opener is whatever ShowMessage returns.
         return general_functions::ShowMessage(
             "RUNEDEEP\n\nDesign, code and pixel art:\nthe Runedeep team\n\nThank you for playing!\n"
             "Supercalifragilisticexpialidocious-Supercalifragilisticexpialidocious");
       }},
  };
  // The last size is taller than wide, which the test above does not try.
  const std::pair<int, int> windows[] = {{800, 480}, {1280, 720}, {1920, 1080}, {480, 800}};
  for (const auto& [w, h] : windows) {
    for (int scale : {0, 75, 100, 150, 200}) {
      backend.setSize(w, h);
      // Like the size, the scale is set before the box opens. 0 is the setting for Auto.
      settings::set("interfaceScale", scale);
      for (const State& s : says) {
        SCOPED_TRACE(s.name + " at " + std::to_string(w) + "x" + std::to_string(h) + ", scale " +
                     std::to_string(scale));
        rd::EntityRef opener = s.open();
        ASSERT_TRUE(opener);
        runSeconds(12);  // unfolded and typed out
        const std::vector<rd::Entity*> boxes = engine->findAllWithTag("messagebox");
        // Exactly one: none means the source showed no text, and two would mean that a box of the
        // round before was left behind.
        ASSERT_EQ(boxes.size(), 1u);
        auto* box = boxes[0]->get<messageboxscript>();
        // Guards the test's purpose: a text of 100 characters or fewer would not try the box.
        ASSERT_GT(box->messagetext.size(), 100u);
        // A half-typed text takes less room and could pass where the whole one does not.
        ASSERT_EQ(box->message->text, box->messagetext) << "typed out";
        expectFits(*boxes[0], w, h);
        engine->destroy(boxes[0]);
        // The opener may be gone by now, as when it was the box just destroyed, so the reference
        // is asked first.
        if (opener) engine->destroy(opener.get());
        runFrames(1);
      }
    }
  }
}

// The prologue's way out is pressed with a finger too: it must lie clear of every
// on-screen control, or a press meant for it lands on the stick or a button.
TEST_F(GameWindowFit, TheWayOutOfThePrologueLiesClearOfTheControls) {
  loadScene("mainmenu");
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/newgame"));
  runSeconds(1.1);
  ASSERT_EQ(engine->sceneName(), "prologue");
  rd::Entity* ui = engine->find("PrologueUI");
  rd::Entity* controls = engine->find("MobileSingleStickControl");
  ASSERT_TRUE(ui && controls);
  for (const auto& [w, h] : {std::pair{800, 480}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
    backend.setSize(w, h);
    // The scene is loaded once and only the window changes, so a frame runs for the layout to
    // follow before anything is measured.
    runFrames(1);
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const std::vector<PlacedWidget> prologue = placeWidgets(*engine, *ui);
    // Found by the end of its path, so the button may move to another parent as long as it is
    // still called exit.
    const auto exit =
        std::find_if(prologue.begin(), prologue.end(), [](const PlacedWidget& p) { return p.path.ends_with("/exit"); });
    // exit is dereferenced in the loop below, which must not happen with the end iterator.
    ASSERT_NE(exit, prologue.end());
    for (const PlacedWidget& c : placeWidgets(*engine, *controls)) {
      // Controls without an image are passed over, so a bare container that spans the others does
      // not count as an obstacle.
      if (!c.entity->get<rd::Image>()) continue;
      EXPECT_FALSE(overlapping(exit->box, c.box)) << "the way out lies on " << c.path;
    }
  }
}

}  // namespace
