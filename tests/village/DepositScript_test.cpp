/*
 * Tests the window that moves items from the backpack into the chest. Tests that need items put
 * them into the static inventory arrays, mostly before opening, because opening shows the cells
 * and selects cell 0. highlightitem changes the selection and depositItem acts on it. Results are
 * read from the arrays, the window's texts and marks, the message boxes and the save file on disk.
 */
#include "village/DepositScript.h"

#include <filesystem>

#include "app/input_script.h"
#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

class Deposit : public TradeTest {
 protected:
  // Runs one frame before handing back the script, so the tests see the window as opening left it.
  // windowRef is kept so that a test can close the window by destroying it.
  DepositScript* open() {
    rd::Entity* w = engine->instantiate("depo_deposit", rd::Vec3(0, 0, 0));
    windowRef = w;
    runFrames(1);
    return w->get<DepositScript>();
  }
  // Looks only at whether the file exists, so a test that wants to see a second write must remove
  // the file first.
  bool saved() const { return std::filesystem::exists(dataDir() + "/Saves/deposave.kvf"); }
  rd::EntityRef windowRef;
};

TEST_F(Deposit, OpeningShowsTheBackpackWithCellZeroSelected) {
  inventory::backpack[0] = plainItem("food", "It's an ordinary apple.");
  inventory::backpack[2] = plainItem("armor", "Old Vest");
  auto* r = inventory::backpack[2]->add<rd::SpriteRenderer>();
  r->setMainTexture(engine->assets.texture("qelmSprites/Items/armor/vest"));
  // Wearing an item is a second reference to the entity in the backpack, so the mark of slot 0 has
  // to land on cell 2.
  inventory::inv[0] = inventory::backpack[2];
  // The selection is static and outlives a window, so opening has to put this 7 back to 0.
  DepositScript::selectedItem = 7;
  DepositScript* d = open();
  EXPECT_EQ(DepositScript::selectedItem, 0);
  EXPECT_EQ(d->itemdescriptor->text, "It's an ordinary apple.");
  EXPECT_EQ(d->tabofitems[2]->texture, r->mainTexture());
  EXPECT_EQ(d->tabofitems[1]->texture, d->empty_item);
  auto* mark = d->equipmentMarks[0]->get<rd::RectTransform>();
  auto* cell = d->tabofitems[2]->entity().get<rd::RectTransform>();
  EXPECT_EQ(mark->anchoredPosition, cell->anchoredPosition + d->markOffset) << "the worn armour is marked";
  EXPECT_EQ(d->equipmentMarks[1]->get<rd::RectTransform>()->anchoredPosition, rd::Vec2(2000, 2000));
}

TEST_F(Deposit, AnItemGoesIntoTheFirstFreeCellOfTheChest) {
  // Cells 0 to 4 are taken, which makes 5 the first free one.
  for (int j = 0; j < 5; ++j) inventory::depo[static_cast<size_t>(j)] = plainItem("food");
  rd::Entity* rope = plainItem("townscroll", "A rope.");
  inventory::backpack[3] = rope;
  DepositScript* d = open();
  d->highlightitem(3);
  EXPECT_EQ(d->itemdescriptor->text, "A rope.");
  d->depositItem();
  EXPECT_EQ(inventory::depo[5].get(), rope);
  EXPECT_FALSE(inventory::backpack[3]);
  EXPECT_EQ(lastBox(), "You have put an item in the chest.");
  EXPECT_TRUE(saved()) << "the chest, the statistics and the backpack are written at once";
  EXPECT_EQ(d->itemdescriptor->text, "");
  runFrames(2);
  EXPECT_TRUE(rope->persistent());
}

TEST_F(Deposit, TheWornWeaponLeavesADullOneInTheHand) {
  rd::Entity* sword = plainItem("weapon", "Sharp Blade");
  inventory::backpack[0] = sword;
  inventory::inv[2] = sword;
  inventory::weaponequipped = true;
  DepositScript* d = open();
  d->depositItem();
  EXPECT_EQ(inventory::depo[0].get(), sword);
  // Slot 2 gets a dullweapon instance in place of the sword while weaponequipped turns false, so a
  // filled slot does not by itself mean that a weapon is worn.
  ASSERT_TRUE(inventory::inv[2]);
  EXPECT_EQ(inventory::inv[2]->name, "dullweapon(Clone)");
  EXPECT_FALSE(inventory::weaponequipped);
  EXPECT_FALSE(hero->find("weaponsprite")->get<rd::SpriteRenderer>()->enabled);
  EXPECT_EQ(d->equipmentMarks[2]->get<rd::RectTransform>()->anchoredPosition, rd::Vec2(2000, 2000));
}

TEST_F(Deposit, AFullChestTakesNothing) {
  for (auto& cell : inventory::depo) cell = plainItem("food");
  inventory::backpack[0] = plainItem("bomb");
  DepositScript* d = open();
  d->depositItem();
  EXPECT_EQ(lastBox(), "Your chest is full.");
  EXPECT_TRUE(inventory::backpack[0]);
}

// An empty cell once "went into the chest" with the success message.
TEST_F(Deposit, AnEmptyCellMovesNothingAndSaysSo) {
  inventory::depo[0] = plainItem("food");
  inventory::backpack[0] = plainItem("bomb");
  DepositScript* d = open();
  // Cell 0 holds an item in both arrays, so a deposit that took the wrong cell would show up in
  // backpack[0] or depo[1].
  d->highlightitem(4);
  d->depositItem();
  EXPECT_EQ(lastBox(), "");
  EXPECT_EQ(lastNotice(), "Choose an item first");
  EXPECT_TRUE(inventory::backpack[0]);
  EXPECT_FALSE(inventory::depo[1]);
  EXPECT_FALSE(saved()) << "nothing changed, nothing written";
}

TEST_F(Deposit, HelpAndClosing) {
  DepositScript* d = open();
  d->displayHelp();
  EXPECT_EQ(lastBox(),
            "Deposit allows you to store items.\n\nTo leave an item in deposit, just select it, and press 'OK' "
            "button. \n\nThe item will stay safe in deposit chest until you take it out.");
  d->saveDepo();
  EXPECT_TRUE(saved());
  // Without this removal the file written by saveDepo would satisfy the next check, and the write
  // on closing would go untested.
  std::filesystem::remove(dataDir() + "/Saves/deposave.kvf");
  engine->destroy(windowRef.get());
  runFrames(1);
  EXPECT_TRUE(saved()) << "closing writes the chest again";
  EXPECT_EQ(count("autoSave(Clone)"), 1);
}

TEST_F(Deposit, ACellPressedOrReachedByKeysIsSelected) {
  inventory::backpack[8] = plainItem("food", "Eight");
  DepositScript* d = open();
  ASSERT_TRUE(pressEntity(*engine, "depo_deposit(Clone)/item8"));
  runFrames(1);
  EXPECT_EQ(DepositScript::selectedItem, 8);
  EXPECT_EQ(d->itemdescriptor->text, "Eight");
  // The cells lie in rows of seven: right goes from 8 to 9, the first down to 16, and the other
  // two change nothing, since 23 would be past the last cell, 20.
  for (const char* key : {"right", "down", "down", "down"}) {
    // Press and release get a frame each, so the window sees separate presses and not one key held
    // down.
    engine->input.pressKey(key);
    runFrames(1);
    engine->input.releaseKey(key);
    runFrames(1);
  }
  EXPECT_EQ(DepositScript::selectedItem, 16) << "down to the last row and no further";
  // The cell is filled after it was selected: the deposit goes by what the backpack holds when E
  // is pressed.
  inventory::backpack[16] = plainItem("bomb");
  engine->input.pressKey("e");
  engine->input.releaseKey("e");
  runFrames(1);
  EXPECT_TRUE(inventory::depo[0]);
}

// The chest outlives the run of the app: what went in is there on a continue.
TEST_F(Deposit, TheChestComesBackWithAContinue) {
  inventory::backpack[0] = plainItem("weapon", "Sharp Blade");
  inventory::backpack[1] = plainItem("townscroll", "A rope.");
  inventory::backpack[2] = plainItem("food", "It's an ordinary bread.");
  DepositScript* d = open();
  // Depositing cell 1 and then cell 2 puts the rope in chest cell 0 and the bread in cell 1, the
  // order expected after loading.
  d->highlightitem(1);
  d->depositItem();
  d->highlightitem(2);
  d->depositItem();
  ASSERT_TRUE(inventory::depo[1]);
  engine->destroy(windowRef.get());
  runFrames(2);  // closed, and its autosave written

  // A new run of the app over the same data folder.
  for (auto& e : engine->allEntities()) engine->destroy(e.get());
  runFrames(1);
  // The inventory is static and survives the destroyed entities, so it is cleared by hand; what is
  // found below can then only come from the save.
  inventory::resetToDefaults();
  ASSERT_TRUE(loadSavedGame());
  ASSERT_TRUE(inventory::depo[0]);
  ASSERT_TRUE(inventory::depo[1]);
  EXPECT_FALSE(inventory::depo[2]);
  EXPECT_EQ(inventory::depo[0]->get<itemstats>()->description, "A rope.");
  EXPECT_EQ(inventory::depo[1]->get<itemstats>()->typeOfItem, "food");
  EXPECT_TRUE(inventory::backpack[0]);
  EXPECT_FALSE(inventory::backpack[1]) << "the backpack of the same save: without them";
}

}  // namespace
