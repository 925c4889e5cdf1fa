/*
 * Tests the bomb shop's window, which sells one kind of item for 200 gold and takes nothing when
 * it refuses. Success and lack of gold are reported as a notice but a full backpack as a message
 * box, so the tests read lastNotice or lastBox to match.
 */
#include "village/bombShop.h"

#include "inventory/inventory.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

using BombShopTest = TradeTest;

TEST_F(BombShopTest, ABombForTwoHundred) {
  auto* shop = window<bombShop>("bombShop(Clone)");
  data::gold = 200;
  shop->buyBomb();
  runFrames(1);
  ASSERT_NE(statsIn(0), nullptr);
  EXPECT_EQ(statsIn(0)->typeOfItem, "bomb");
  EXPECT_EQ(statsIn(0)->description, "A regular bomb. It might explode, so be careful with it!");
  EXPECT_EQ(data::gold, 0);
  EXPECT_EQ(lastNotice(), "Enjoy your bomb");
}

TEST_F(BombShopTest, NoMoneyNoBomb) {
  auto* shop = window<bombShop>("bombShop(Clone)");
  data::gold = 199;
  shop->buyBomb();
  EXPECT_EQ(data::gold, 199);
  EXPECT_EQ(itemsInBackpack(), 0);
  EXPECT_EQ(lastNotice(), "You have no money");
}

// The seller once took the gold of a hero whose backpack was full, and the bomb was lost.
TEST_F(BombShopTest, AFullBackpackKeepsItsGold) {
  auto* shop = window<bombShop>("bombShop(Clone)");
  fillBackpack(21);
  data::gold = 1000;
  shop->buyBomb();
  runFrames(1);
  EXPECT_EQ(data::gold, 1000);
  EXPECT_EQ(lastBox(), "Your inventory is full.");
  EXPECT_EQ(lastNotice(), "") << "no \"Enjoy your bomb\" for a bomb he did not get";
  // The 21 items that fill the backpack carry this name too, so a 22nd would be a bomb that was
  // made but not stored.
  EXPECT_EQ(count("Item(Clone)"), 21) << "no bomb lies anywhere";
}

TEST_F(BombShopTest, ClosingTheWindowSavesTheGame) {
  auto* shop = window<bombShop>("bombShop(Clone)");
  engine->destroy(&shop->entity());
  runFrames(1);
  EXPECT_EQ(count("autoSave(Clone)"), 1);
}

}  // namespace
