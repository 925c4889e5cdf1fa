/*
 * Tests the window that takes items out of the chest into the backpack. Tests that move items fill
 * the static arrays before opening, pick a chest cell with highlightitem and call withdrawItem. A
 * move is judged by both arrays, the message box and the save file on disk.
 */
#include "village/WithdrawScript.h"

#include <filesystem>

#include "inventory/inventory.h"
#include "platform/components/ui.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

class Withdraw : public TradeTest {
 protected:
  WithdrawScript* open() {
    rd::Entity* w = engine->instantiate("depo_withdraw", rd::Vec3(0, 0, 0));
    windowRef = w;
    runFrames(1);
    return w->get<WithdrawScript>();
  }
  bool saved() const { return std::filesystem::exists(dataDir() + "/Saves/deposave.kvf"); }
  rd::EntityRef windowRef;
};

TEST_F(Withdraw, OpeningListsTheChest) {
  inventory::depo[0] = plainItem("bomb", "A bomb in the chest.");
  // Cell 0 differs between the two arrays, so the text shown tells which one the window lists.
  inventory::backpack[0] = plainItem("food", "An apple in the backpack.");
  WithdrawScript* w = open();
  EXPECT_EQ(w->itemdescriptor->text, "A bomb in the chest.");
  EXPECT_EQ(WithdrawScript::selectedItem, 0);
}

TEST_F(Withdraw, AnItemGoesIntoTheLowestFreeBackpackCell) {
  fillBackpack(4);
  // Cells 0, 2 and 3 stay filled, so the gap at 1 has to be chosen before the free cell 4.
  inventory::backpack[1].reset();
  rd::Entity* bomb = plainItem("bomb");
  inventory::depo[6] = bomb;
  WithdrawScript* w = open();
  w->highlightitem(6);
  w->withdrawItem();
  EXPECT_EQ(inventory::backpack[1].get(), bomb);
  EXPECT_FALSE(inventory::depo[6]);
  EXPECT_EQ(lastBox(), "You have taken an item from the chest.");
  EXPECT_TRUE(saved());
}

TEST_F(Withdraw, AFullBackpackTakesNothing) {
  // With 21 items no backpack cell is free, and the refused item must stay in the chest.
  fillBackpack(21);
  inventory::depo[0] = plainItem("bomb");
  WithdrawScript* w = open();
  w->withdrawItem();
  EXPECT_EQ(lastBox(), "Your backpack is full.");
  EXPECT_TRUE(inventory::depo[0]);
}

// An empty cell of the chest once "came out" with the success message.
TEST_F(Withdraw, AnEmptyCellMovesNothingAndSaysSo) {
  inventory::depo[0] = plainItem("bomb");
  WithdrawScript* w = open();
  w->highlightitem(3);
  w->withdrawItem();
  EXPECT_EQ(lastBox(), "");
  EXPECT_EQ(lastNotice(), "Choose an item first");
  EXPECT_EQ(itemsInBackpack(), 0);
  EXPECT_TRUE(inventory::depo[0]);
  // Checked while the window is still open, because closing it writes the file in any case.
  EXPECT_FALSE(saved());
}

TEST_F(Withdraw, HelpAndClosing) {
  WithdrawScript* w = open();
  w->displayHelp();
  EXPECT_EQ(lastBox(),
            "Deposit allows you to store items.\n\nThis screen shows items being stored in chest.\n\nTo withdraw an "
            "item from deposit, just select it, and press 'OK' button. \n\nThe item will appear in your inventory.");
  engine->destroy(windowRef.get());
  runFrames(1);
  EXPECT_TRUE(saved());
  EXPECT_EQ(count("autoSave(Clone)"), 1);
}

}  // namespace
