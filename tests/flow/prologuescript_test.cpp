// Equipment carried into a scene is worn by the prologue's loading rule.
#include "flow/prologuescript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/inventory.h"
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
    EXPECT_EQ(inventory::weapon_bowequipped, c.bow) << c.order[0];
    // With the bow worn the shield skill must not be offered.
    EXPECT_EQ(inventory::shieldequipped, c.shieldFlag) << c.order[0];
    EXPECT_FALSE(inventory::loadInventory);
  }
}

}  // namespace
