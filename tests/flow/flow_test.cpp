// The roads between scenes: new game, descent, the bed, fades, clean-up.
#include <gtest/gtest.h>

#include "app/input_script.h"
#include "flow/bedScript.h"
#include "flow/doors.h"
#include "flow/mainmenu.h"
#include "flow/prologuescript.h"
#include "items/itemstats.h"
#include "flow/scene_functions.h"
#include "inventory/inventory.h"
#include "platform/components/physics_components.h"
#include "platform/components/ui.h"
#include "player/player_damage.h"
#include "player/shooting.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

// Scene tests that drive the real menus and triggers. A press or trigger only starts a change of
// scene; the tests then let time or frames pass before they look at the result, because fades and
// loading happen in the engine's steps.
class Flow : public GameTest {
 protected:
  // Plays the road of a new game up to the village.
  void newGameToVillage() {
    // An ASSERT in here returns from this helper only, not from the test that called it. The waits
    // are there because the prologue is reached about a second after the press, once the screen
    // has faded out.
    loadScene("mainmenu");
    ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/newgame"));
    runSeconds(1.1);
    ASSERT_EQ(engine->sceneName(), "prologue");
    runSeconds(0.6);
    ASSERT_TRUE(pressEntity(*engine, "PrologueUI/exit"));
    runFrames(2);
    ASSERT_EQ(engine->sceneName(), "village");
  }
  // Looked up by tag on each call, so tests ask again after a scene change instead of keeping the
  // pointer; it is null when no hero is present.
  rd::Entity* hero() { return engine->findWithTag("Player"); }
};

TEST_F(Flow, NewGameRoadReachesTheVillageWithTheStarterItems) {
  newGameToVillage();
  EXPECT_FALSE(data::startNewGame);
  EXPECT_EQ(data::levelName, "village");
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(inventory::backpack[i]) << i;
    // Backpack places count from 0 but the names from 1, so place 0 holds "item (1)".
    EXPECT_EQ(inventory::backpack[i]->name, "item (" + std::to_string(i + 1) + ")");
  }
  // Wearing an item does not move it: the same entity stands in the backpack and in slot 2, the
  // weapon's.
  EXPECT_EQ(inventory::inv[2], inventory::backpack[0]) << "the first starter item is worn as the weapon";
  EXPECT_TRUE(inventory::weaponequipped);
  ASSERT_NE(hero(), nullptr);
  rd::Vec3 p = hero()->transform.position();
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.z, -12);
}

TEST_F(Flow, NewGameDeletesOnlyTheDepotFile) {
  std::string saves = dataDir() + "/Saves";
  rd::Storage::createDirectory(saves);
  // The three bytes are no valid save; only whether each file still exists matters here.
  for (const char* f : {"/deposave.kvf", "/deposave.kvf.bak", "/save.kvf"}) rd::Storage::writeFileAtomic(saves + f, {1, 2, 3});
  loadScene("mainmenu");
  pressEntity(*engine, "MainMenu/buttons/newgame");
  runSeconds(1.2);
  EXPECT_FALSE(rd::Storage::fileExists(saves + "/deposave.kvf"));
  EXPECT_FALSE(rd::Storage::fileExists(saves + "/deposave.kvf.bak"));
  EXPECT_TRUE(rd::Storage::fileExists(saves + "/save.kvf"));
}

TEST_F(Flow, ASecondMenuPressHasNoEffect) {
  loadScene("mainmenu");
  pressEntity(*engine, "MainMenu/buttons/newgame");
  // No frame runs between the presses, so the menu itself has to remember that a choice was made.
  // If the third press got through, it would set startLoadedGame and the run would load a save
  // instead of starting a new game.
  pressEntity(*engine, "MainMenu/buttons/newgame");
  pressEntity(*engine, "MainMenu/buttons/continue");
  EXPECT_FALSE(data::startLoadedGame);
  int fades = 0;
  // Each comparison adds 0 or 1, so the sum is the number of fades started.
  for (auto* e : engine->rootEntities()) fades += e->name == "fadeout(Clone)";
  EXPECT_EQ(fades, 1);
  runSeconds(1.1);
  EXPECT_EQ(engine->sceneName(), "prologue");
}

TEST_F(Flow, StairsTwiceFromDifficultyOneGiveFive) {
  newGameToVillage();
  for (int i = 0; i < 2; ++i) {
    // The scene is loaded afresh for each descent, since the stairs used before have switched
    // their zone off. The difficulty goes 1, 3, 5.
    engine->loadSceneNow("dungeon2");
    runFrames(2);
    rd::Entity* stairs = nullptr;
    for (auto& e : engine->allEntities())
      if (e->get<dungeon_door>() && e->activeInHierarchy()) stairs = e.get();
    ASSERT_NE(stairs, nullptr);
    shooting::hero()->ActivatevUSE();
    engine->step();  // the press goes live with the next physics phase
    // The trigger is called by hand and needs the press to be live already, hence the step before
    // it.
    stairs->get<dungeon_door>()->onTriggerStay(*hero());
    // The zone is switched off, so staying in it does nothing more.
    EXPECT_FALSE(stairs->get<rd::BoxCollider>()->enabled);
    EXPECT_FLOAT_EQ(hero()->transform.position().y, 100);
    runSeconds(1.1);
    EXPECT_EQ(engine->sceneName(), "dungeon2");
  }
  EXPECT_EQ(data::dungeondifficulty, 5);
}

TEST_F(Flow, AFadeInLastsFortyFrames) {
  loadScene("village");
  // The village brings its own fade-in on arrival. It is removed and a step is run so that the
  // count below sees only the one started here.
  for (auto* e : engine->rootEntities())
    if (e->name == "fadein(Clone)") engine->destroy(e);
  engine->step();
  general_functions::FadeScreenIn();
  auto count = [&] {
    int n = 0;
    for (auto* e : engine->rootEntities()) n += e->name == "fadein(Clone)" && !e->isRemoved();
    return n;
  };
  // After 39 frames the fade must still be there; the next step is the fortieth and ends it.
  engine->runFrames(39);
  EXPECT_EQ(count(), 1);
  engine->step();
  EXPECT_EQ(count(), 0);
}

TEST_F(Flow, CleanUpKeepsCarriedItemsAndRemovesLooseOnes) {
  loadScene("village");
  rd::Entity* deposited = engine->instantiate("Item", rd::Vec3(0, 25, 0));
  rd::Entity* epic = engine->instantiate("itemEpic", rd::Vec3(0, 25, 0));
  rd::Entity* loose = engine->instantiate("Item", rd::Vec3(3, 2, 3));
  // All three are made persistent, so the scene change alone would not remove them. That makes the
  // clean-up the only thing that can tell the carried items from the loose one.
  for (auto* e : {deposited, epic, loose}) e->setPersistent(true);
  inventory::depo[20] = deposited;
  inventory::backpack[5] = epic;
  // Taken before the change, as the plain pointer must not be used once the entity may be gone.
  rd::EntityRef looseRef(loose);
  // Any road out of the scene runs the clean-up.
  engine->loadScene("safehouse");
  engine->step();
  EXPECT_TRUE(inventory::depo[20]);
  EXPECT_TRUE(inventory::backpack[5]);
  EXPECT_FALSE(looseRef) << "a loose persistent item must not follow the hero";
}

TEST_F(Flow, TheBedClearsStatusFlagsAndRefillsBothBars) {
  newGameToVillage();
  engine->loadSceneNow("safehouse");
  engine->step();
  auto* dmg = hero()->get<player_damage>();
  dmg->isburning = dmg->ispoisoned = true;
  data::currenthp = data::totalhp;  // already full: refilled all the same
  data::currentmp = 3;
  rd::Entity* bed = engine->find("bed");
  ASSERT_NE(bed, nullptr);
  shooting::hero()->ActivatevUSE();
  // As with the stairs, the press only counts after a step. The bed is then handed the hero's
  // "body" child rather than his root entity.
  engine->step();
  rd::Entity* body = hero()->find("body");
  bed->get<bedScript>()->onTriggerStay(*body);
  bed->get<bedScript>()->onTriggerStay(*body);  // the same press seen twice sleeps once
  // Long enough for the sleep and its fade to finish, which the last check confirms.
  runSeconds(2.1);
  EXPECT_FALSE(dmg->isburning);
  EXPECT_FALSE(dmg->ispoisoned);
  EXPECT_EQ(data::currenthp, data::totalhp);
  EXPECT_EQ(data::currentmp, data::totalmp);
  EXPECT_EQ(engine->find("fadeout(Clone)"), nullptr);
}

TEST_F(Flow, VillageArrivalDependsOnWhereTheHeroCameFrom) {
  newGameToVillage();
  struct Case {
    std::optional<std::string> from;
    rd::Vec3 at;
  };
  // Only coming from the dungeon leads to a different place; the arena and an unset name both use
  // the same point as a new game.
  for (const Case& c : {Case{"dungeon", {3, 1, -25}}, Case{"gladiatorArena", {1, 1, -12}}, Case{std::nullopt, {1, 1, -12}}}) {
    // Arrival reads levelName to choose the spot and then overwrites it with "village", so it has
    // to be set again before each load.
    data::levelName = c.from;
    data::clearedArenaWaves = 7;
    engine->loadScene("village");
    runFrames(2);
    rd::Vec3 p = hero()->transform.position();
    EXPECT_FLOAT_EQ(p.x, c.at.x);
    EXPECT_FLOAT_EQ(p.z, c.at.z);
    EXPECT_EQ(data::levelName, "village");
  }
}

}  // namespace

namespace {

// Checks how worn equipment from a loaded game is put into the slots. Items are built by hand with
// a given kind, queued in inventory::equipmentToWear and then worn by the prologue's
// loadItemsIntoSlots.
class LoadedEquipment : public Flow {
 protected:
  rd::Entity* item(const std::string& kind) {
    rd::Entity* e = engine->instantiate("Item", rd::Vec3(0, 100, 0));
    e->get<itemstats>()->randomized = true;
    e->get<itemstats>()->typeOfItem = kind;
    e->setPersistent(true);
    return e;
  }
  // An empty slot gives an empty string, so a comparison fails cleanly instead of following a null
  // entity.
  std::string kindIn(int slot) {
    rd::Entity* e = inventory::inv[slot].get();
    return e ? e->get<itemstats>()->typeOfItem : "";
  }
};

TEST_F(LoadedEquipment, ABowAndAShieldAreNeverWornTogether) {
  struct Case {
    std::vector<std::string> order;
    std::string weapon, shield;
    bool bow, shieldFlag;
  };
  // The later item wins. With the shield last, the bow gives way and slot 2 shows the default
  // "weapon", a kind neither queue contains. With the bow last, slot 3 still holds something of
  // kind "shield", but its flag is off.
  for (const Case& c : {Case{{"weapon_bow", "shield"}, "weapon", "shield", false, true},
                        Case{{"shield", "weapon_bow"}, "weapon_bow", "shield", true, false}}) {
    loadScene("prologue");
    // The inventory is global, so the second case would otherwise start with what the first one
    // wore. The default items then fill slots 0 to 3 before the loaded ones are applied.
    inventory::resetToDefaults();
    for (int i = 0; i < 4; ++i) inventory::inv[i] = inventory::makeDefaultItem(i);
    for (auto& k : c.order) inventory::equipmentToWear.push_back(item(k));
    data::levelName = "labirynth";
    engine->find("prologue")->get<prologuescript>()->loadItemsIntoSlots();
    EXPECT_EQ(kindIn(2), c.weapon) << c.order[0];
    EXPECT_EQ(kindIn(3), c.shield) << c.order[0];
    EXPECT_EQ(inventory::weapon_bowequipped, c.bow) << c.order[0];
    // With the bow worn the shield skill must not be offered.
    EXPECT_EQ(inventory::shieldequipped, c.shieldFlag) << c.order[0];
    EXPECT_FALSE(inventory::loadInventory);
  }
}

}  // namespace
