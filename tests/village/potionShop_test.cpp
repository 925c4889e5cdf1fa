/*
 * Checks the shop window that sells potions by a slider, and keys and escape ropes one at a time.
 * The slider sets the amount and the deal text, and buy() then charges fifty gold for each potion.
 * Keys and ropes become items in the backpack, so they need a free cell as well as gold. Gold,
 * potions and backpack are shared state, which the cases reset before each purchase.
 */
#include "village/potionShop.h"

#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "presentation/notice_components.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

class PotionShopTest : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    shop = window<potionShop>("potionShop(Clone)");
    // The slider is never assigned to the shop, which has to find it below its own entity. The
    // deal text, by contrast, is set by hand.
    rd::Entity* s = engine->createEntity("Slider", &shop->entity());
    slider = s->add<rd::Slider>();
    slider->minValue = 0;
    slider->maxValue = 30;
    slider->wholeNumbers = true;
    rd::Entity* d = engine->createEntity("deal", &shop->entity());
    shop->dealDescription = d->add<rd::Text>();
  }
  // The colour of the latest notice.
  rd::Color noticeColor() const {
    // Later matches overwrite earlier ones, so the last notice in entity order wins. With no
    // notice the colour stays at its default.
    rd::Color c{};
    for (auto& e : engine->allEntities())
      if (!e->isRemoved() && e->get<OSmessageScript>())
        if (auto* t = e->getInChildren<rd::Text>(true)) c = t->color;
    return c;
  }
  potionShop* shop = nullptr;
  rd::Slider* slider = nullptr;
};

const rd::Color yellow{1, 0.92f, 0.016f, 1};
const rd::Color red{1, 0, 0, 1};

TEST_F(PotionShopTest, TheSliderSetsTheAmountAndItsPrice) {
  // The amount is 1 although the slider's range starts at 0.
  EXPECT_EQ(shop->chosenAmount(), 1) << "a new window sells one";
  slider->setValue(3);
  shop->OnValueChanged(3);
  EXPECT_EQ(shop->chosenAmount(), 3);
  EXPECT_EQ(shop->dealDescription->text, "3 potions = 150g");
  // The slider's own value counts, whatever the call carried.
  slider->setValue(7);
  shop->OnValueChanged(2.9f);
  EXPECT_EQ(shop->dealDescription->text, "7 potions = 350g");
}

TEST_F(PotionShopTest, PotionsCostFiftyEachOrAreRefused) {
  struct Case {
    int amount, gold, potionsAfter, goldAfter;
    const char* notice;
    bool deal;
  };
  // A purchase is all or nothing: with 149 gold, three potions at 150 are refused, not cut down to
  // two.
  const Case cases[] = {
      {1, 50, 1, 0, "+1 potions", true},
      {3, 149, 0, 149, "Not enough gold", false},
      {3, 150, 3, 0, "+3 potions", true},
      {0, 0, 0, 0, "+0 potions", true},  // nothing for nothing, said all the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    inventory::potions = 0;
    data::gold = c.gold;
    slider->setValue(static_cast<float>(c.amount));
    shop->OnValueChanged(static_cast<float>(c.amount));
    shop->buy();
    EXPECT_EQ(inventory::potions, c.potionsAfter);
    EXPECT_EQ(data::gold, c.goldAfter);
    EXPECT_EQ(lastNotice(), c.notice);
    EXPECT_EQ(noticeColor(), c.deal ? yellow : red);
    // Old notices have to go, or the next case could read this one's text and colour.
    clearTexts();
  }
}

TEST_F(PotionShopTest, AKeyIsAReadyMadeItemForFiveHundred) {
  data::gold = 500;
  shop->buyKey();
  // The item's own start runs in this frame. Being marked as randomized already, it keeps the type
  // and description the shop gave it.
  runFrames(1);
  itemstats* s = statsIn(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->typeOfItem, "key");
  EXPECT_TRUE(s->randomized);
  EXPECT_EQ(s->description, "A key. \nYou can use it to open locks.");
  EXPECT_TRUE(s->itemName.empty()) << "its own generation is skipped";
  auto* r = s->entity().get<rd::SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mainTexture(), engine->assets.texture("qelmSprites/Items/key"));
  EXPECT_EQ(data::gold, 0);
  EXPECT_EQ(lastNotice(), "+1 Key");
}

TEST_F(PotionShopTest, AnEscapeRopeForAHundred) {
  data::gold = 100;
  shop->buyTownScroll();
  runFrames(1);
  ASSERT_NE(statsIn(0), nullptr);
  EXPECT_EQ(statsIn(0)->typeOfItem, "townscroll");
  EXPECT_EQ(data::gold, 0);
  EXPECT_EQ(lastNotice(), "+1 Escape Rope");
}

TEST_F(PotionShopTest, KeysAndRopesAreRefusedWithoutGoldOrRoom) {
  struct Case {
    // A member pointer lets one loop try both purchases.
    void (potionShop::*buy)();
    int gold, carried;
    const char* notice;
    const char* box;
  };
  // 21 items fill the backpack. The full rows carry 5000 gold, so lack of room is the only reason
  // left to refuse. Missing gold is told by a notice, missing room by a box.
  const Case cases[] = {
      {&potionShop::buyKey, 499, 0, "Not enough gold", ""},
      {&potionShop::buyKey, 5000, 21, "", "Your inventory is full."},
      {&potionShop::buyTownScroll, 99, 0, "Not enough gold", ""},
      {&potionShop::buyTownScroll, 5000, 21, "", "Your inventory is full."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.notice) + c.box);
    inventory::backpack = {};
    fillBackpack(c.carried);
    data::gold = c.gold;
    potionShop* p = shop;  // GCC's checker misreads a member pointer called through a field
    (p->*c.buy)();
    // A refused purchase must leave both the gold and the number of items as they were.
    EXPECT_EQ(data::gold, c.gold);
    EXPECT_EQ(itemsInBackpack(), c.carried);
    EXPECT_EQ(lastNotice(), c.notice);
    EXPECT_EQ(lastBox(), c.box);
    clearTexts();
  }
}

TEST_F(PotionShopTest, ClosingTheWindowSavesTheGame) {
  engine->destroy(&shop->entity());
  runFrames(1);
  EXPECT_EQ(count("autoSave(Clone)"), 1);
}

}  // namespace
