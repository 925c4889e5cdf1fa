/*
 * Checks a beggar who asks for coins at each talk and takes wine from the backpack if there is
 * some. The wine is looked for first: one bottle goes, and a roll against the hero's luck decides
 * whether an epic item takes its cell. The donation is drawn after that roll, so scripted numbers
 * must come in the same order. Gold, luck and the backpack are shared state that each case sets
 * anew.
 */
#include "village/npc_lumpy.h"

#include "inventory/inventory.h"
#include "platform/components/ui.h"
#include "presentation/notice_components.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

const char* const kDonation = "Oh, a donation? How kind of you!";
const char* const kWine = "It's an ordinary wine. Looks like its very fresh!";

class Beggar : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    beggar = engine->createEntity("beggar")->add<npc_lumpy>();
  }
  npc_lumpy* beggar = nullptr;
};

TEST_F(Beggar, WineIsReadWhereAFoodsNameStands) {
  struct Case {
    const char* description;
    bool wine;
  };
  // The word is read at a fixed place, characters 16 to 20, counting from 0. In "It's an ordinary
  // wine" these are the space and "wine", while in the row of five wines they are "ine w". A text
  // shorter than 21 characters cannot match.
  const Case cases[] = {
      {kWine, true},
      {"It's an ordinary wine", true},  // 21 characters: just long enough
      {"It's an ordinary wi", false},
      {"It's an ordinary bread.", false},
      {"wine wine wine wine wine", false},  // not where the name stands
      {"It's an ordinary  wine", false},    // a step to the right: no longer within 16 to 20
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(npc_lumpy::isWine(c.description), c.wine);
  }
}

TEST_F(Beggar, WithoutWineEveryTalkCostsThreeToTen) {
  for (double asked : {3.0, 10.0, 7.0}) {
    SCOPED_TRACE(asked);
    clearTexts();
    data::gold = 100;
    // Without wine the only draw is the amount asked for.
    engine->random.script({asked});
    beggar->talk();
    EXPECT_EQ(data::gold, 100 - static_cast<int>(asked));
    EXPECT_EQ(lastNotice(), kDonation);
    EXPECT_EQ(lastBox(), "");
  }
}

TEST_F(Beggar, WineIsTakenAndALuckyHeroGetsAnEpicItemInItsCell) {
  struct Case {
    int luck;
    double roll;
    bool traded;
    const char* box;
  };
  // The trade happens when the roll is no higher than the luck: 20 against 20 wins and 21 loses.
  // Rolls can pass 100, so a luck of 100 still loses to 119.
  const Case cases[] = {
      {20, 20, true, "Maybe show us that wine you got there?\n\nOr maybe trade for this junk we got here?"},
      {20, 21, false, "Would you help us by donating that wine you got over there?"},
      {100, 119, false, "Would you help us by donating that wine you got over there?"},
      {100, 100, true, "Maybe show us that wine you got there?\n\nOr maybe trade for this junk we got here?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    clearTexts();
    inventory::backpack = {};
    // Bread in the first cell shows that the search passes over other food.
    inventory::backpack[0] = plainItem("food", "It's an ordinary bread.");
    inventory::backpack[3] = plainItem("food", kWine);
    inventory::backpack[5] = plainItem("food", kWine);
    // The reference turns false once the entity is gone, even though the cell may hold something
    // new by then.
    rd::EntityRef wine = inventory::backpack[3];
    data::totalluck = c.luck;
    data::gold = 50;
    // First the luck roll, then the donation of 4, which takes the gold from 50 to 46.
    engine->random.script({c.roll, 4});
    beggar->talk();
    runFrames(1);
    EXPECT_FALSE(wine) << "the first wine is taken";
    EXPECT_TRUE(inventory::backpack[5]) << "one bottle a talk";
    EXPECT_TRUE(inventory::backpack[0]);
    rd::Entity* now = inventory::backpack[3].get();
    EXPECT_EQ(now != nullptr, c.traded);
    if (now) {
      EXPECT_EQ(now->tag, "itemEpic");
      // An item in the backpack has to outlive a change of scene.
      EXPECT_TRUE(now->persistent());
      EXPECT_EQ(now->transform.position(), rd::Vec3(0, 25, 0));
    }
    EXPECT_EQ(lastBox(), c.box);
    EXPECT_EQ(data::gold, 46) << "and the donation all the same";
    EXPECT_EQ(lastNotice(), kDonation);
  }
}

// He once took his coins whatever the hero held, down below zero.
TEST_F(Beggar, HeTakesNoMoreThanTheHeroHolds) {
  struct Case {
    int gold;
    double asked;
    int after;
    const char* notice;
  };
  // The amount taken is capped by the gold held: asked for 8 with 5 in hand, he takes 5. At zero
  // or below nothing is taken and the notice changes.
  const Case cases[] = {
      {5, 8, 0, kDonation},
      {0, 3, 0, "Nothing to give? Maybe next time."},
      {-20, 10, -20, "Nothing to give? Maybe next time."},  // an old save in debt stays as it is
      {10, 10, 0, kDonation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    clearTexts();
    data::gold = c.gold;
    engine->random.script({c.asked});
    beggar->talk();
    EXPECT_EQ(data::gold, c.after);
    EXPECT_EQ(lastNotice(), c.notice);
  }
}

TEST_F(Beggar, TheNoticeIsSmallYellowAndTheUsePressTalksOncePerBox) {
  data::gold = 100;
  useOn(*beggar);
  ASSERT_EQ(notices().size(), 1u);
  rd::Text* t = nullptr;
  for (auto& e : engine->allEntities())
    if (e->get<OSmessageScript>()) t = e->getInChildren<rd::Text>(true);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->fontSize, 12);
  EXPECT_EQ(t->color, (rd::Color{1, 0.92f, 0.016f, 1}));
  beggar->onTriggerStay(*body());  // the same press, seen again
  EXPECT_EQ(notices().size(), 1u);
  // The donation is not scripted here, so the test can only say that some gold went.
  EXPECT_LT(data::gold, 100);
}

}  // namespace
