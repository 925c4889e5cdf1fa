/*
 * Checks the window where the hero sells items from his backpack. Highlighting a cell writes the
 * item's description and an offer into the descriptor, and selling pays that price, shows a notice
 * and empties the cell. The selected cell is static and so outlives a window, which is why opening
 * has to set it back to zero. Selling a worn item also has to clear its equipment slot and mark,
 * and closing the window saves the game.
 */
#include "village/greedShop.h"

#include "inventory/inventory.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

const char* const kGreeting =
    "Good day to you partner! I'm Gh.. Gh.. Greed! and I can already tell that I'll be your best friend in this "
    "forsaken village! I will buy Your useless crap - You'll make fortune on things You don't need anymore!";

class BuyBack : public TradeTest {
 protected:
  // The frame after instantiate lets the window finish starting before a test reads its texts or
  // sells.
  greedShop* open() {
    rd::Entity* w = engine->instantiate("greedShop", rd::Vec3(0, 0, 0));
    windowRef = w;
    runFrames(1);
    return w->get<greedShop>();
  }
  rd::EntityRef windowRef;
};

TEST_F(BuyBack, PricesFollowTheKindAndEpicItemsTheirUniqueness) {
  struct Case {
    const char* kind;
    bool epic;
    const char* description;
    int price;
    const char* offer;
  };
  // For an epic item the description decides the price: "Unique item" brings 3000 and other epic
  // text 1000, whatever the kind. Without the epic flag the same words change nothing, as the last
  // row shows.
  const Case cases[] = {
      {"armor", false, "Vest", 50, "\n\nI will pay 50g for this armor."},
      {"helmet", false, "Cap", 40, "\n\nI will pay 40g for this helmet."},
      {"shield", false, "Guard", 60, "\n\nI will pay 60g for this shield."},
      {"weapon", false, "Blade", 70, "\n\nI will pay 70g for this weapon."},
      {"food", false, "Apple", 5, "\n\nIs this a joke? 5g is all I pay for this."},
      {"bomb", false, "Bomb", 100, "\n\nWell, 100g. Deal?"},
      {"weapon_bow", false, "Bow", 50, "\n\nI will pay 50g for this bow."},
      {"weapon_wand", false, "Wand", 120, "\n\nThis fancy thing'll be 120g."},
      {"townscroll", false, "Rope", 20, "\n\nAhh, these are always useful! 20g?"},
      {"skillpotion", false, "Potion", 350, "\n I certainly need this more than you! 350!"},
      {"key", false, "A key.", 0, ""},
      {"totem", false, "Strange Totem", 0, ""},
      {"food", true, "Spider Mask\n\nUnique item", 3000, "\n\nFor this one I'll give you 3000g. Masterpiece."},
      {"helmet", true, "Crown\n10 lvl Epic item", 1000, "\n\nEpic item? I'll pay 1000g for this one."},
      {"armor", false, "Fake\n\nUnique item", 50, "\n\nI will pay 50g for this armor."},  // not epic: its kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.epic ? " epic" : ""));
    clearTexts();
    inventory::backpack = {};
    inventory::backpack[0] = plainItem(c.kind, c.description, c.epic);
    data::gold = 100;
    greedShop* g = open();
    // Highlighting must come before the sale, since it selects the cell and puts the offer behind
    // the description.
    g->highlightitem(0);
    EXPECT_EQ(g->itemdescriptor->text, std::string(c.description) + c.offer);
    g->sellItem();
    EXPECT_EQ(data::gold, 100 + c.price);
    EXPECT_EQ(lastNotice(), "+" + std::to_string(c.price) + "g");
    EXPECT_FALSE(inventory::backpack[0]) << "every item can be sold, even for nothing";
    // The window goes before the next row opens its own, and the frame lets the removal finish.
    engine->destroy(windowRef.get());
    runFrames(1);
  }
}

TEST_F(BuyBack, OpeningGreetsAndSellingAtOnceSellsCellZero) {
  inventory::backpack[0] = plainItem("weapon", "Blade");
  inventory::backpack[1] = plainItem("bomb", "Bomb");
  // A leftover selection from an earlier window; cell 9 is empty, so a sale there would pay
  // nothing.
  greedShop::selectedItem = 9;
  data::gold = 0;
  greedShop* g = open();
  EXPECT_EQ(lastBox(), kGreeting);
  EXPECT_EQ(greedShop::selectedItem, 0);
  EXPECT_EQ(g->itemdescriptor->text, "Please show me an item, and I will name the price.");
  g->sellItem();
  EXPECT_EQ(data::gold, 70);
  EXPECT_FALSE(inventory::backpack[0]);
  EXPECT_TRUE(inventory::backpack[1]);
  g->sellItem();  // the cell is empty now: nothing happens
  EXPECT_EQ(data::gold, 70);
  EXPECT_EQ(g->tabofitems[0]->texture, g->empty_item);
}

TEST_F(BuyBack, SellingTheWornWeaponPutsADullOneInTheHand) {
  rd::Entity* sword = plainItem("weapon", "Blade");
  inventory::backpack[4] = sword;
  // A worn item stays in its backpack cell, so both places hold the same entity and the sale has
  // to deal with both.
  inventory::inv[2] = sword;
  inventory::weaponequipped = true;
  greedShop* g = open();
  auto* mark = g->equipmentMarks[2]->get<rd::RectTransform>();
  EXPECT_NE(mark->anchoredPosition, rd::Vec2(2000, 2000));
  // The starting gold is not set by this test, so the gain of 70 is measured against what was
  // there.
  const int gold = data::gold;
  g->highlightitem(4);
  g->sellItem();
  EXPECT_EQ(data::gold, gold + 70);
  ASSERT_TRUE(inventory::inv[2]);
  EXPECT_EQ(inventory::inv[2]->name, "dullweapon(Clone)");
  EXPECT_FALSE(inventory::weaponequipped);
  // A mark with nothing to show is parked at (2000, 2000), the position it was checked against
  // before the sale.
  EXPECT_EQ(mark->anchoredPosition, rd::Vec2(2000, 2000));
  // The sold entity is counted only after a frame, when its removal is complete.
  runFrames(1);
  EXPECT_EQ(count("Item(Clone)"), 0) << "the sold item is gone";
}

TEST_F(BuyBack, ClosingTheWindowSavesTheGame) {
  open();
  engine->destroy(windowRef.get());
  runFrames(1);
  EXPECT_EQ(count("autoSave(Clone)"), 1);
}

}  // namespace
