#include "village/keyboardMenu.h"

#include "inventory/inventory.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "village/potionShop.h"
#include "village/trade_fixture.h"

namespace {

class MenuKeys : public TradeTest {
 protected:
  void tap(const char* key) {
    engine->input.pressKey(key);
    runFrames(1);
    engine->input.releaseKey(key);
    runFrames(1);
  }
  rd::Entity* open(const char* name) {
    rd::Entity* w = engine->instantiate(name, rd::Vec3(0, 0, 0));
    runFrames(1);
    return w;
  }
};

TEST_F(MenuKeys, ArrowsChooseADealAndEBuysIt) {
  rd::Entity* w = open("shop_bombs");
  auto* keys = w->get<keyboardMenu>();
  ASSERT_NE(keys, nullptr);
  data::gold = 200;
  tap("e");
  EXPECT_EQ(data::gold, 0);
  EXPECT_EQ(lastNotice(), "Enjoy your bomb");
}

TEST_F(MenuKeys, TheSliderMovesByOneAndTheFrameFollowsTheFocus) {
  rd::Entity* w = open("potionShop");
  auto* keys = w->get<keyboardMenu>();
  auto* shop = w->get<potionShop>();
  EXPECT_EQ(keys->focused(), 0) << "the slider first";
  tap("d");
  tap("right");
  EXPECT_EQ(shop->chosenAmount(), 3);
  EXPECT_EQ(shop->dealDescription->text, "3 potions = 150g");
  tap("a");
  EXPECT_EQ(shop->chosenAmount(), 2);
  tap("s");
  EXPECT_EQ(keys->focused(), 1);
  auto* frame = keys->focusFrame->get<rd::RectTransform>();
  auto* buy = w->find("potions")->get<rd::RectTransform>();
  EXPECT_EQ(frame->anchoredPosition, buy->anchoredPosition);
  EXPECT_EQ(frame->sizeDelta, buy->sizeDelta + rd::Vec2(keys->margin, keys->margin));
  data::gold = 100;
  tap("return");
  EXPECT_EQ(data::gold, 0);
  EXPECT_EQ(inventory::potions, 2);
  for (int i = 0; i < 5; ++i) tap("down");
  EXPECT_EQ(keys->focused(), 3) << "the last control, and no further";
  for (int i = 0; i < 5; ++i) tap("w");
  EXPECT_EQ(keys->focused(), 0);
}

TEST_F(MenuKeys, ABoxOverTheWindowTakesTheKeysAndEscapeCloses) {
  rd::Entity* w = open("shop_blacksmith");
  rd::EntityRef ref = w;
  data::gold = 0;
  tap("e");  // "Don't waste my time!" lies over the window now
  ASSERT_EQ(lastBox(), "Don't waste my time!");
  tap("s");
  EXPECT_EQ(w->get<keyboardMenu>()->focused(), 0) << "the keys went to nobody under the box";
  clearTexts();
  tap("escape");
  EXPECT_FALSE(ref);
  EXPECT_EQ(count("autoSave(Clone)"), 1);
}

TEST_F(MenuKeys, OnlyTheNewestWindowListens) {
  rd::Entity* first = open("shop_bombs");
  rd::Entity* second = open("potionShop");
  rd::EntityRef a = first, b = second;
  EXPECT_FALSE(first->get<keyboardMenu>()->inFront());
  EXPECT_TRUE(second->get<keyboardMenu>()->inFront());
  tap("escape");
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  tap("escape");
  EXPECT_FALSE(a);
}

// The windows with no keys of their own still close on Escape: without it a player
// at the keyboard or a gamepad had no way to shut them.
TEST_F(MenuKeys, EscapeClosesTheWindowsWithNoKeysOfTheirOwn) {
  data::level = 30;   // the herald sends a weaker hero away at once
  data::gold = 5000;  // the skin editors send away a hero who cannot pay
  inventory::weaponequipped = true;
  for (const char* name : {"UI/gameServices", "UI/leaderboards", "UI/skinArtist", "UI/character_screen",
                           "UI/skinCreator", "UI/skinCreatorCharacter"}) {
    SCOPED_TRACE(name);
    rd::EntityRef w = open(name);
    ASSERT_TRUE(w);
    ASSERT_NE(w->get<keyboardMenu>(), nullptr);
    // A help box opens over some of them: it goes first, with a click.
    for (rd::Entity* box : engine->findAllWithTag("messagebox")) engine->destroy(box);
    runFrames(1);
    tap("escape");
    EXPECT_FALSE(w);
  }
}

TEST_F(MenuKeys, TheSkinArtistsOffersAreChosenWithTheKeys) {
  rd::Entity* w = open("UI/skinArtist");
  auto* keys = w->get<keyboardMenu>();
  ASSERT_NE(keys, nullptr);
  tap("s");
  EXPECT_EQ(keys->items[static_cast<size_t>(keys->focused())], w->find("hero"));
  tap("s");
  rd::EntityRef ref = w;
  tap("e");  // the framed control is the close button
  EXPECT_FALSE(ref);
}

}  // namespace
