/*
 * Tests a trader who is paid in gold and diamonds together and leaves after a deal. An epic item
 * costs 7500 gold and 2500 diamonds, a quest part 1000 and 250. Short of both, he says goodbye and
 * goes; short of one, nothing happens and his window stays open. meet() sets up trader and window,
 * and since the trader goes when the window does, the tests look at both to see how a visit ended.
 */
#include "village/epicitemsshop.h"

#include "inventory/inventory.h"
#include "platform/entity_ref.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

class EpicTraderTest : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    meet();
  }
  // A trader and his window, and nothing else of an earlier meeting.
  void meet() {
    clearTexts();
    inventory::backpack = {};
    // Asks the reference and not shop, because a deal may already have removed that window and
    // left shop pointing at freed memory.
    if (rd::Entity* old = shopEntity.get()) engine->destroy(old);
    // Lets the old window take its trader along before a new one is made; otherwise traderGone()
    // could count the earlier trader.
    runFrames(1);
    trader = engine->createEntity("epicItemShopNPC(Clone)");
    trader->tag = "shopkeeperEpic";
    shop = window<epicitemsshop>("epicItemShop(Clone)");
    shop->entity().add<destroyShopkeeper>();
    shopEntity = &shop->entity();
    runFrames(1);
  }
  // Read by id: a removed window is freed at the end of its frame.
  bool windowGone() const { return !shopEntity; }
  bool traderGone() { return count("epicItemShopNPC(Clone)") == 0; }
  rd::Entity* trader = nullptr;
  epicitemsshop* shop = nullptr;
  rd::EntityRef shopEntity;
};

TEST_F(EpicTraderTest, AnEpicPieceForGoldAndDiamondsAndHeLeaves) {
  data::gold = 7500;
  data::diamonds = 2500;
  shop->buyArmor();
  // The reference reads empty as soon as the deal is done, before a frame has run; the item's
  // stats and the trader's leaving are checked after the frame.
  EXPECT_TRUE(windowGone());
  runFrames(1);
  itemstats* s = statsIn(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->entity().name, "itemEpic(Clone)");
  EXPECT_EQ(s->typeOfItem, "armor");
  EXPECT_EQ(data::gold, 0);
  EXPECT_EQ(data::diamonds, 0);
  EXPECT_EQ(lastBox(), "So expensive..\n\nYou can find it in inventory.");
  EXPECT_TRUE(traderGone()) << "the trader goes with his window";
}

TEST_F(EpicTraderTest, TheWeaponKindIsDrawnFirst) {
  struct Case {
    double roll;
    const char* kind;
  };
  // Rolls up to 9 give a bow, 10 to 15 a wand and higher ones a plain weapon; the cases sit on
  // both sides of each bound.
  const Case cases[] = {{0, "weapon_bow"},   {9, "weapon_bow"}, {10, "weapon_wand"},
                        {15, "weapon_wand"}, {16, "weapon"},    {99, "weapon"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    inventory::backpack = {};
    data::gold = 7500;
    data::diamonds = 2500;
    // A purchase closes its window, so each case needs one of its own.
    auto* w = window<epicitemsshop>("epicItemShop(Clone)");
    engine->random.script({c.roll});
    w->buyWeapon();
    runFrames(1);
    ASSERT_NE(statsIn(0), nullptr);
    EXPECT_EQ(statsIn(0)->typeOfItem, c.kind);
  }
}

TEST_F(EpicTraderTest, ShortOfBothHeSaysByeShortOfOneHeWaits) {
  struct Case {
    int gold, diamonds;
    bool bye;
  };
  // The first row lacks only diamonds, the second only gold, and the third is one short of each.
  const Case cases[] = {{8000, 100, false}, {100, 3000, false}, {7499, 2499, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " gold, " + std::to_string(c.diamonds) + " diamonds");
    meet();
    data::gold = c.gold;
    data::diamonds = c.diamonds;
    shop->buyHelmet();
    runFrames(1);
    EXPECT_EQ(data::gold, c.gold);
    EXPECT_EQ(data::diamonds, c.diamonds);
    EXPECT_EQ(itemsInBackpack(), 0);
    EXPECT_EQ(windowGone(), c.bye);
    EXPECT_EQ(traderGone(), c.bye);
    EXPECT_EQ(lastBox(), c.bye ? "Well, bye!" : "") << "short of one, nothing at all happens";
  }
}

TEST_F(EpicTraderTest, AFullBackpackIsRefusedAndHeStays) {
  fillBackpack(21);
  data::gold = 7500;
  data::diamonds = 2500;
  shop->buyShield();
  runFrames(1);
  EXPECT_EQ(lastBox(), "Your inventory is full.");
  EXPECT_EQ(data::gold, 7500);
  EXPECT_FALSE(windowGone());
}

TEST_F(EpicTraderTest, AQuestPartCountsOnlyForARunningQuest) {
  struct Case {
    bool quest;
    int partsAfter;
    const char* box;
  };
  const Case cases[] = {
      {true, 4, "You're making progress!"},
      {false, 3, "If you only had an active quest... I'll take the payment anyway. Enjoy nothing!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    meet();
    data::hasActiveQuest = c.quest;
    // Starting from 3 shows that a bought part is added to the count, and that without a quest the
    // count is left as it was.
    data::questItemAmount = 3;
    data::gold = 1000;
    data::diamonds = 250;
    shop->buyQuestItem();
    runFrames(1);
    EXPECT_EQ(data::questItemAmount, c.partsAfter);
    EXPECT_EQ(data::gold, 0) << "the payment is kept either way";
    EXPECT_EQ(data::diamonds, 0);
    EXPECT_EQ(lastBox(), c.box);
    EXPECT_TRUE(windowGone());
  }
}

TEST_F(EpicTraderTest, AQuestPartShortOfOneCurrencyDoesNothing) {
  data::hasActiveQuest = true;
  data::gold = 999;
  data::diamonds = 5000;
  shop->buyQuestItem();
  runFrames(1);
  EXPECT_EQ(data::questItemAmount, 0);
  EXPECT_FALSE(windowGone());
  EXPECT_EQ(lastBox(), "");

  // The same window is used again, which works only because the refusal above left it open.
  data::gold = 0;
  data::diamonds = 0;
  shop->buyQuestItem();
  runFrames(1);
  EXPECT_EQ(lastBox(), "Well, bye!");
  EXPECT_TRUE(traderGone());
}

TEST_F(EpicTraderTest, ClosingHisWindowSendsHimAwayWithoutASave) {
  engine->destroy(&shop->entity());
  runFrames(1);
  EXPECT_TRUE(traderGone());
  // Unlike the windows of the blacksmith and the bomb shop, this one must not start an autosave
  // when it closes.
  EXPECT_EQ(count("autoSave(Clone)"), 0);
}

}  // namespace
