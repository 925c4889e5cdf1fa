/*
 * Tests the arrow shop's window, which sells arrows by the hundred through a slider and a bow at a
 * fixed price. The fixture adds a slider and a text to the window, and choose() plays the part of
 * the slider's event. Purchases are checked through the static arrow and gold counters, the
 * backpack and the last message box.
 */
#include "village/arrowshop.h"

#include "inventory/inventory.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

class ArrowShopTest : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    open();
  }
  // A new window: its amount starts at 1.
  void open() {
    // The first call finds no window; later calls destroy the old one and let a frame pass before
    // making the next.
    if (shop) engine->destroy(&shop->entity());
    runFrames(1);
    shop = window<arrowshop>("arrowShop(Clone)");
    rd::Entity* s = engine->createEntity("Slider", &shop->entity());
    slider = s->add<rd::Slider>();
    slider->minValue = 1;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    rd::Entity* d = engine->createEntity("deal", &shop->entity());
    shop->dealDescription = d->add<rd::Text>();
  }
  void choose(int hundreds) {
    slider->setValue(static_cast<float>(hundreds));
    // No listener is attached to this slider, so the window is told of the new value by hand.
    shop->OnValueChanged(static_cast<float>(hundreds));
  }
  arrowshop* shop = nullptr;
  rd::Slider* slider = nullptr;
};

TEST_F(ArrowShopTest, TheSliderCountsHundredsAtOneGoldForTwo) {
  choose(3);
  EXPECT_EQ(shop->chosenAmount(), 300);
  EXPECT_EQ(shop->dealDescription->text, "300 arrows = 150g");
}

TEST_F(ArrowShopTest, ArrowsForHalfTheirCountInGold) {
  struct Case {
    int hundreds;  // 0: the slider never moved
    int gold, arrowsAfter, goldAfter;
    const char* box;
  };
  // An arrow costs half a gold: 100 cost 50, 300 cost 150 and 1000 cost 500. The rows with 49 and
  // 499 are one gold short and must change neither counter.
  const Case cases[] = {
      {0, 50, 100, 0, "Here is your 100 arrows! Just try not to take any to the knee!"},
      {0, 49, 0, 49, "You don't have enough gold!"},
      {3, 150, 300, 0, "Here is your 300 arrows! Just try not to take any to the knee!"},
      {10, 499, 0, 499, "You don't have enough gold!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // A chosen amount belongs to its window, so the rows with hundreds 0 need a new one to start
    // from 100 arrows.
    open();
    clearTexts();
    inventory::arrows = 0;
    data::gold = c.gold;
    if (c.hundreds) choose(c.hundreds);
    shop->buy();
    EXPECT_EQ(inventory::arrows, c.arrowsAfter);
    EXPECT_EQ(data::gold, c.goldAfter);
    EXPECT_EQ(lastBox(), c.box);
  }
}

TEST_F(ArrowShopTest, ABowForTwoHundredUnlessGoldOrRoomIsShort) {
  data::gold = 200;
  shop->buyBow();
  runFrames(1);
  ASSERT_NE(statsIn(0), nullptr);
  EXPECT_EQ(statsIn(0)->typeOfItem, "weapon_bow");
  EXPECT_EQ(data::gold, 0);
  EXPECT_EQ(lastBox(), "Enjoy your new item! \nYou can find your new weapon in Your inventory.");
  clearTexts();

  data::gold = 199;
  shop->buyBow();
  EXPECT_EQ(lastBox(), "You don't have enough gold!");
  clearTexts();

  // Gold is plentiful here, which leaves the full backpack as the only reason to refuse.
  fillBackpack(21);
  data::gold = 1000;
  shop->buyBow();
  EXPECT_EQ(lastBox(), "Your inventory is full.");
  EXPECT_EQ(data::gold, 1000);
}

TEST_F(ArrowShopTest, HelpNamesTheButtons) {
  shop->showHelp();
  EXPECT_EQ(
      lastBox(),
      "This is an arrow shop interface. Use the slider to select amount of arrows you wish to buy, and then click "
      "on 'Buy arrows' button. To buy a random ranged weapon, use 'Buy bow' button.");
}

}  // namespace
