/*
 * Tests the blacksmith's window, where each button buys an item of its own kind for 200 gold. A
 * purchase looks at the gold first and at the room in the backpack second, then rolls for a plain
 * or an epic item and puts it into the lowest free cell. The tests script that roll and run a
 * frame after buying, since the item makes its stats only then. Gold, luck and backpack are static
 * and are set beforehand.
 */
#include "village/blacksmith.h"

#include "inventory/inventory.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

class BlacksmithTest : public TradeTest {
 protected:
  blacksmith* shop() { return window<blacksmith>("blacksmith(Clone)"); }
};

TEST_F(BlacksmithTest, EachButtonBuysItsKindForTwoHundredGold) {
  struct Case {
    void (blacksmith::*buy)();
    const char* kind;
  };
  const Case cases[] = {{&blacksmith::buyWeapon, "weapon"},
                        {&blacksmith::buyArmor, "armor"},
                        {&blacksmith::buyShield, "shield"},
                        {&blacksmith::buyHelmet, "helmet"}};
  // Four purchases at 200 use this up exactly.
  data::gold = 800;
  blacksmith* b = shop();
  int cell = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    engine->random.script({69});  // not epic
    (b->*c.buy)();
    runFrames(1);  // the item generates itself from its kind
    // Nothing is taken out between purchases, so the items land in cells 0 to 3 in the order of
    // the cases.
    itemstats* s = statsIn(cell);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->typeOfItem, c.kind);
    EXPECT_TRUE(s->randomized);
    EXPECT_FALSE(s->itemName.empty());
    EXPECT_EQ(s->entity().name, "Item(Clone)");
    EXPECT_TRUE(s->entity().persistent()) << "a carried item outlives the village";
    EXPECT_EQ(s->entity().transform.position(), rd::Vec3(0, 25, 0));
    EXPECT_EQ(lastBox(), "Enjoy your new item! \n\nYou can find it in inventory.");
    ++cell;
  }
  EXPECT_EQ(data::gold, 0);
  EXPECT_EQ(itemsInBackpack(), 4);
}

TEST_F(BlacksmithTest, GoldShortOrBackpackFullBuysNothing) {
  struct Case {
    int gold, carried;
    const char* refusal;
  };
  const Case cases[] = {
      {199, 0, "Don't waste my time!"},
      {0, 0, "Don't waste my time!"},
      {5000, 21, "Your inventory is full."},
      {199, 21, "Don't waste my time!"},  // the gold is asked about first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal + std::string(" at ") + std::to_string(c.gold));
    inventory::backpack = {};
    fillBackpack(c.carried);
    data::gold = c.gold;
    // Read after the backpack is filled, so that draws made while filling it do not count against
    // the refusal.
    const uint64_t draws = engine->random.drawCount();
    shop()->buyWeapon();
    EXPECT_EQ(lastBox(), c.refusal);
    EXPECT_EQ(data::gold, c.gold);
    EXPECT_EQ(itemsInBackpack(), c.carried);
    EXPECT_EQ(engine->random.drawCount(), draws) << "a refusal rolls nothing";
    clearTexts();
  }
}

TEST_F(BlacksmithTest, ExactlyTwoHundredBuysIntoTheLowestFreeCell) {
  fillBackpack(5);
  // Cells 0, 1, 3 and 4 stay filled, so the armour must go into 2 and not into 5.
  inventory::backpack[2].reset();
  data::gold = 200;
  engine->random.script({69});
  shop()->buyArmor();
  runFrames(1);
  ASSERT_NE(statsIn(2), nullptr);
  EXPECT_EQ(statsIn(2)->typeOfItem, "armor");
  EXPECT_EQ(data::gold, 0);
}

TEST_F(BlacksmithTest, BaseLuckOverTenAtLeastTheRollMakesItEpic) {
  struct Case {
    int luck, totalluck;
    double roll;
    bool epic;
  };
  // An item is epic when luck / 10 is at least the roll: luck 0 gives 0, which meets a roll of 0
  // but not 1; luck 100 gives 10, which meets 10 but not 11. In the last row totalluck 100 would
  // beat a roll of 1, but luck 5 gives less than 1.
  const Case cases[] = {
      {0, 0, 0, true},      {0, 0, 1, false},       // one in 70 at luck 0
      {100, 100, 10, true}, {100, 100, 11, false},  // eleven in 70 at 100
      {5, 100, 1, false},                           // worn luck does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.luck) + " luck, roll " + std::to_string(c.roll));
    // Emptied for each case so that the new item is found in cell 0.
    inventory::backpack = {};
    data::luck = c.luck;
    data::totalluck = c.totalluck;
    data::gold = 200;
    engine->random.script({c.roll});
    shop()->buyShield();
    runFrames(1);
    itemstats* s = statsIn(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->entity().name, c.epic ? "itemEpic(Clone)" : "Item(Clone)");
    EXPECT_EQ(s->entity().tag, c.epic ? "itemEpic" : "Item");
    EXPECT_EQ(s->typeOfItem, "shield") << "an epic piece keeps the kind that was bought";
  }
}

TEST_F(BlacksmithTest, ClosingTheWindowSavesTheGame) {
  blacksmith* b = shop();
  engine->destroy(&b->entity());
  runFrames(1);
  EXPECT_EQ(count("autoSave(Clone)"), 1);
}

}  // namespace
