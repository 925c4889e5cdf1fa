// Equipment carried into a scene is worn by the prologue's loading rule.
#include "flow/prologuescript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_script.h"
#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "presentation/messagebox.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "support/game_fixture.h"

namespace {

class LoadedEquipment : public GameTest {
 protected:
  rd::Entity* item(const std::string& kind) {
    rd::Entity* e = engine->instantiate("Item", rd::Vec3(0, 100, 0));
    e->get<itemstats>()->randomized = true;
    e->get<itemstats>()->typeOfItem = kind;
    e->setPersistent(true);
    return e;
  }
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
  for (const Case& c : {Case{{"weapon_bow", "shield"}, "weapon", "shield", false, true},
                        Case{{"shield", "weapon_bow"}, "weapon_bow", "shield", true, false}}) {
    loadScene("prologue");
    inventory::resetToDefaults();
    for (int i = 0; i < 4; ++i) inventory::inv[i] = inventory::makeDefaultItem(i);
    for (auto& k : c.order) inventory::equipmentToWear.push_back(item(k));
    data::levelName = "labirynth";
    engine->find("prologue")->get<prologuescript>()->loadItemsIntoSlots();
    EXPECT_EQ(kindIn(2), c.weapon) << c.order[0];
    EXPECT_EQ(kindIn(3), c.shield) << c.order[0];
    // The loaded shield itself goes when the bow comes after it: slot 3 holds a dull one.
    const bool shieldWorn = inventory::inv[3].get() == inventory::equipmentToWear[c.order[0] == "shield" ? 0 : 1].get();
    EXPECT_EQ(shieldWorn, c.shieldFlag) << c.order[0];
    // and with the shield after the bow, the bow gives way to a dull weapon.
    EXPECT_EQ(inventory::inv[c.shieldFlag ? 2 : 3]->name, c.shieldFlag ? "dullweapon(Clone)" : "dullshield(Clone)");
    EXPECT_EQ(inventory::weapon_bowequipped, c.bow) << c.order[0];
    // With the bow worn the shield skill must not be offered.
    EXPECT_EQ(inventory::shieldequipped, c.shieldFlag) << c.order[0];
    EXPECT_FALSE(inventory::loadInventory);
  }
}

// A game saved in the village or on a floor: the equipment goes on, the vitals
// are refilled, the player is told, and a floor's hero goes back down.
TEST_F(LoadedEquipment, ALoadedHeroIsRefilledToldAndSentOn) {
  struct Case {
    const char* levelName;
    const char* message;
    const char* sceneAfter;
  };
  const Case cases[] = {
      {"village", "Game loaded successfuly.", "prologue"},
      {"dungeon", "Game loaded successfuly. You will return to a dungeon in a moment. \n\nGood luck with fighting!",
       "dungeon2"},
      {"labirynth", nullptr, "prologue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelName);
    loadScene("prologue");
    for (rd::Entity* box : engine->findAllWithTag("messagebox")) engine->destroy(box);
    runFrames(1);
    inventory::resetToDefaults();
    for (int i = 0; i < 4; ++i) inventory::inv[i] = inventory::makeDefaultItem(i);
    inventory::equipmentToWear.push_back(item("armor"));
    data::levelName = c.levelName;
    data::currenthp = 3;
    data::currentmp = 1;
    engine->find("prologue")->get<prologuescript>()->loadItemsIntoSlots();
    runFrames(1);
    const bool told = c.message != nullptr;
    EXPECT_EQ(data::currenthp == data::totalhp && data::currentmp == data::totalmp, told) << "refilled";
    std::vector<rd::Entity*> boxes = engine->findAllWithTag("messagebox");
    ASSERT_EQ(boxes.size(), told ? 1u : 0u);
    if (told) {
      EXPECT_EQ(boxes[0]->get<messageboxscript>()->messagetext, c.message);
    }
    runSeconds(3.1);
    EXPECT_EQ(engine->sceneName(), c.sceneAfter);
  }
}

TEST_F(LoadedEquipment, AStoredZoomOfZeroStillGivesAPlayableView) {
  engine->storage.setInt("cameraZoom", 0);
  loadScene("prologue");
  rd::Entity* cam = engine->findWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->get<rd::Camera>()->orthographicSize, 3);
}

// The exit works at once, under the fade: whenever a new hero leaves, he
// arrives with the starter items worn and sound totals.
class LeavingThePrologue : public GameTest, public ::testing::WithParamInterface<double> {};

TEST_P(LeavingThePrologue, TheNewHeroArrivesWithTheStarterItems) {
  loadScene("mainmenu");
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/newgame"));
  runSeconds(1.1);
  ASSERT_EQ(engine->sceneName(), "prologue");
  runSeconds(GetParam());
  ASSERT_TRUE(pressEntity(*engine, "PrologueUI/exit"));
  runFrames(2);
  ASSERT_EQ(engine->sceneName(), "village");
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(inventory::backpack[i]) << i;
    EXPECT_EQ(inventory::backpack[i]->name, "item (" + std::to_string(i + 1) + ")");
  }
  EXPECT_EQ(inventory::inv[2], inventory::backpack[0]);
  EXPECT_TRUE(inventory::weaponequipped);
  EXPECT_EQ(data::totalhp, data::hp + data::totalendurance + 5 * data::endurance);
  EXPECT_GT(data::totalhp, 0);
  // Given once: the timed grant must not come again.
  runSeconds(1);
  EXPECT_FALSE(inventory::backpack[4]);
}

INSTANTIATE_TEST_SUITE_P(Timings, LeavingThePrologue, ::testing::Values(0.0, 0.2, 0.3, 0.6, 2.0));

}  // namespace
