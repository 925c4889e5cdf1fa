// Slot pictures pass their index to the window they belong to.
#include "inventory/itemSelectBP.h"

#include <gtest/gtest.h>

#include "platform/component_registry.h"
#include "support/game_fixture.h"

namespace {

// Stands for a window's screen component: remembers the slot it was given.
class slotProbe : public rd::Component {
 public:
  // -1 is no slot index, so it means that no press has arrived.
  int got = -1;
  void highlightitem(int k) { got = k; }
};

}  // namespace

// Registering the method under its name lets highlightIn() reach it from a component name and a
// slot number, without knowing the probe's type.
RD_COMPONENT(slotProbe, "slotProbe") { d.op("highlightitem", &slotProbe::highlightitem); }

namespace {

class SlotSelection : public GameTest {};

// The accepted names are "item" and a plain decimal number up to 20. The match is case sensitive,
// and a leading zero, a sign, a missing number or 21 gives -1.
TEST(ItemSelectBP, ASlotsNameTellsItsIndex) {
  struct Case {
    const char* name;
    int slot;
  };
  const Case cases[] = {{"item0", 0},   {"item7", 7},  {"item20", 20}, {"item21", -1}, {"item", -1},
                        {"item07", -1}, {"itemx", -1}, {"item-1", -1}, {"Item3", -1},  {"item123", -1}};
  for (const Case& c : cases) EXPECT_EQ(itemSelectBP::slotOf(c.name), c.slot) << c.name;
}

// The lookup compares the whole window name, "(Clone)" included, so "bpui" alone finds nothing.
// Callers must expect null for a window that is not in the table.
TEST(ItemSelectBP, EachItemWindowHasItsReceiver) {
  struct Case {
    const char* window;
    const char* component;
  };
  const Case cases[] = {{"bpui(Clone)", "displayitemsinbp"},
                        {"depo_deposit(Clone)", "DepositScript"},
                        {"depo_withdraw(Clone)", "WithdrawScript"},
                        {"greedShop(Clone)", "greedShop"}};
  for (const Case& c : cases) {
    const itemSelectBP::Receiver* r = itemSelectBP::receiverFor(c.window);
    ASSERT_NE(r, nullptr) << c.window;
    EXPECT_STREQ(r->component, c.component);
  }
  EXPECT_EQ(itemSelectBP::receiverFor("bpui"), nullptr);
  EXPECT_EQ(itemSelectBP::receiverFor("character_screen(Clone)"), nullptr);
}

// The two halves take different routes. highlightIn() is given the component's name and delivers
// 13 directly, while select() must first find a receiver for the parent's name, and "anywindow"
// has none, so the probe stays at -1.
TEST_F(SlotSelection, APressPassesTheSlotToItsWindow) {
  rd::Entity* window = engine->createEntity("anywindow");
  auto* probe = window->add<slotProbe>();
  rd::Entity* slot = engine->createEntity("item13", window);
  slot->add<itemSelectBP>();
  EXPECT_TRUE(general_functions::highlightIn(*window, "slotProbe", 13));
  EXPECT_EQ(probe->got, 13);
  // A window the table does not know receives nothing from its pictures.
  probe->got = -1;
  slot->get<itemSelectBP>()->select();
  EXPECT_EQ(probe->got, -1);
}

// The window's name is in the table but its DepositScript has not been added, so highlightIn()
// reports false instead of failing. A picture without a parent has no window to look up, and
// select() must return quietly there as well.
TEST_F(SlotSelection, AWindowWithoutItsScreenYetTakesNothingAndNothingBreaks) {
  rd::Entity* window = engine->createEntity("depo_deposit(Clone)");
  rd::Entity* slot = engine->createEntity("item2", window);
  slot->add<itemSelectBP>()->select();
  EXPECT_FALSE(general_functions::highlightIn(*window, "DepositScript", 2));
  rd::Entity* orphan = engine->createEntity("item4");
  orphan->add<itemSelectBP>()->select();  // no parent at all
}

}  // namespace
