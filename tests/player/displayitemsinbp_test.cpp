// The backpack screen: what it shows when it opens, selecting by pointer and by
// keys, equipping, using and dropping through it, its marks and evaluation, and
// the ways on to the floor map and the character screen.
#include "player/displayitemsinbp.h"

#include <gtest/gtest.h>

#include "app/input_script.h"
#include "inventory/itemSelectBP.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/stick_control.h"
#include "platform/components/ui.h"
#include "platform/physics/physics_system.h"
#include "platform/ui_input.h"
#include "player/hero_fixture.h"
#include "presentation/messagebox.h"
#include "presentation/notice_components.h"

namespace {

// Drives the backpack window over a live hero: carry fills slots, open brings the window up
// through the controller, and then keys, taps or direct calls on the screen act on it. The
// selection, the backpack and the worn items are static state shared by the window, the hero and
// the tests, so results are checked both there and in the widgets. The helpers slotPicture, at and
// text read through the window pointer, so open has to come before them. Selecting a slot comes
// before equipping or dropping, because both act on the current selection.
class BackpackScreen : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    controls = engine->instantiate("UI/MobileSingleStickControl", rd::Vec3(0, 0, 0));
    // Instantiated copies get a "(Clone)" suffix; this gives the controls their plain name.
    controls->name = "MobileSingleStickControl";
    data::levelName = "dungeon";
    runFrames(1);
  }
  // Puts a hand-made item in a backpack slot without wearing it, so inv and the totals stay as
  // they were until it is equipped. Whatever the slot held is simply replaced.
  rd::Entity* carry(int slot, const char* kind, const char* name, int strength = 0, int endurance = 0) {
    rd::Entity* e = engine->instantiate("Item", rd::Vec3(0, 25, 0));
    auto* s = e->get<itemstats>();
    s->randomized = true;  // made by hand
    s->typeOfItem = kind;
    s->itemName = name;
    s->description = std::string(name) + "\nStrength:  +" + std::to_string(strength);
    s->itemstrength = strength;
    s->itemendurance = endurance;
    e->get<rd::SpriteRenderer>()->texture = engine->assets.texture("qelmSprites/Items/default/dullweapon");
    e->setPersistent(true);
    inventory::backpack[slot] = e;
    return e;
  }
  // Opens the window with the backpack button and lets it start.
  displayitemsinbp& open() {
    controller->OpenBackpack();
    runFrames(1);
    window = engine->find("bpui(Clone)");
    EXPECT_NE(window, nullptr);
    return *window->get<displayitemsinbp>();
  }
  rd::Image* slotPicture(int k) const { return window->find("item" + std::to_string(k))->get<rd::Image>(); }
  rd::Vec2 at(const char* path) const { return window->find(path)->get<rd::RectTransform>()->anchoredPosition; }
  std::string text(const char* path) const { return window->find(path)->get<rd::Text>()->text; }
  // The key is down for one frame and up for the next, so pressing the same key twice in a row
  // counts as two presses.
  void key(const char* k) {
    engine->input.pressKey(k);
    runFrames(1);
    engine->input.releaseKey(k);
    runFrames(1);
  }
  // A press and release of the pointer over a widget, through the hit test.
  void tap(rd::Entity* widget) {
    rd::Vec2 p;
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without a
    // tap.
    ASSERT_TRUE(rd::widgetWindowCenter(*engine, *widget->get<rd::RectTransform>(), p));
    engine->input.pointerPress(p);
    runFrames(1);
    engine->input.pointerRelease(p);
    runFrames(1);
  }
  // Later entities overwrite earlier ones, so the last live notice in engine order wins; with none
  // the result is empty, which a test can use to show that nothing was said.
  std::string lastNotice() const {
    std::string t;
    for (auto& e : engine->allEntities())
      if (auto* n = e->get<OSmessageScript>(); n && !e->isRemoved()) t = n->messageStr;
    return t;
  }
  std::string lastMessage() const {
    std::string t;
    for (auto& e : engine->allEntities())
      if (auto* box = e->get<messageboxscript>(); box && !e->isRemoved()) t = box->messagetext;
    return t;
  }

  rd::Entity* controls = nullptr;
  rd::Entity* window = nullptr;
};

TEST_F(BackpackScreen, OpeningShowsTheBackpackTheWornItemsAndTheTotals) {
  rd::Entity* sword = carry(0, "weapon", "Old Blade", 4);
  carry(3, "food", "Bread");
  inventory::potions = 3;
  inventory::arrows = 12;
  data::gold = 250;
  data::diamonds = 4;
  // A stale selection from an earlier opening; the window must go back to slot 0.
  displayitemsinbp::selectedItem = 9;
  displayitemsinbp& screen = open();
  EXPECT_EQ(displayitemsinbp::selectindex, 0);
  EXPECT_EQ(displayitemsinbp::selectedItem, 0);
  EXPECT_EQ(text("itemdescriptor"), "Old Blade\nStrength:  +4");
  EXPECT_EQ(at("selector"), at("item0"));
  EXPECT_EQ(slotPicture(0)->texture, sword->get<rd::SpriteRenderer>()->mainTexture());
  EXPECT_EQ(slotPicture(1)->texture, screen.empty_item);
  EXPECT_NE(slotPicture(3)->texture, screen.empty_item);
  EXPECT_EQ(screen.tabofitems.size(), 21u);
  EXPECT_EQ(text("potions"), "x3");
  EXPECT_EQ(text("arrows"), "x12");
  EXPECT_EQ(text("gold"), "x250");
  EXPECT_EQ(text("diamonds"), "x4");
  EXPECT_EQ(text("strength"), std::to_string(data::totalstrength));
  EXPECT_EQ(text("hp"), std::to_string(data::totalhp)) << "the endurance line shows the hit points";
  // The worn picture follows inv[2], not the Old Blade, which is only carried in slot 0.
  EXPECT_EQ(screen.ItemImageWeapon->texture, inventory::inv[2]->get<rd::SpriteRenderer>()->mainTexture());
  EXPECT_FALSE(screen.questBox->activeSelf()) << "no quest runs";
}

TEST_F(BackpackScreen, TheQuestPanelShowsTheRunningQuest) {
  data::hasActiveQuest = true;
  data::currQuestDescription = {"enemies/enemy_weakBat", "qi_batwing", "Bring me wings"};
  data::questItemAmount = 2;
  data::questItemReqAmount = 5;
  displayitemsinbp& screen = open();
  EXPECT_TRUE(screen.questBox->activeSelf());
  EXPECT_EQ(screen.questItemPicture->texture->name, "qi_batwing");
  EXPECT_EQ(screen.goalCompletion->text, "2/5");
}

TEST_F(BackpackScreen, APointerOnASlotSelectsItAndShowsItsDescription) {
  carry(5, "armor", "Iron Vest", 8);
  open();
  tap(window->find("item5"));
  EXPECT_EQ(displayitemsinbp::selectedItem, 5);
  EXPECT_EQ(at("selector"), at("item5"));
  EXPECT_EQ(text("itemdescriptor"), "Iron Vest\nStrength:  +8");
  tap(window->find("item6"));
  EXPECT_EQ(text("itemdescriptor"), "") << "an empty slot has nothing to say";
  // A slot picture that takes the click itself.
  rd::Entity* clickable = engine->createEntity("item5", window);
  clickable->add<ClickableObject>()->onPointerClick();
  // The tap before left slot 6 selected, so 5 can only come from this click.
  EXPECT_EQ(displayitemsinbp::selectedItem, 5);
}

TEST_F(BackpackScreen, ArrowsAndWasdMoveTheSelectionInsteadOfTheHero) {
  open();
  struct Step {
    const char* key;
    int selected;
  };
  // The slots form three rows of seven, so up and down move by 7 and left and right by 1. Moves
  // that would leave the grid do nothing: down from 16 would be 23, past the last slot 20, and
  // left from 14 would leave the bottom row.
  const Step steps[] = {{"right", 1}, {"d", 2},  {"down", 9}, {"s", 16}, {"down", 16}, {"left", 15},
                        {"a", 14},    {"a", 14}, {"up", 7},   {"w", 0},  {"w", 0},     {"left", 0}};
  const rd::Vec3 stood = heroAt();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    key(s.key);
    EXPECT_EQ(displayitemsinbp::selectedItem, s.selected);
  }
  engine->input.pressKey("d");
  runFrames(20);
  EXPECT_EQ(engine->input.axis("Horizontal"), 0) << "the keys are the window's";
  EXPECT_EQ(heroAt(), stood);
  EXPECT_EQ(displayitemsinbp::selectedItem, 1) << "a held key moves once";
  engine->input.releaseKey("d");
  runFrames(1);
  key("escape");
  EXPECT_EQ(engine->find("bpui(Clone)"), nullptr);
  // Closed, the keys walk the hero again.
  engine->input.pressKey("d");
  runFrames(10);
  EXPECT_GT(heroAt().x, stood.x);
  engine->input.releaseKey("d");
}

TEST_F(BackpackScreen, EUsesTheSelectedItemAndPressesNoUseButton) {
  carry(0, "weapon", "Old Blade");
  carry(1, "shield", "Round Shield");
  open();
  key("right");
  // The pulse counter belongs to no window, so presses are compared with the count taken here
  // rather than with zero.
  const uint64_t presses = rd::usePulse().count();
  key("e");
  // Equipping leaves the item in its backpack slot: both places refer to the same entity.
  EXPECT_EQ(inventory::inv[3].get(), inventory::backpack[1].get());
  EXPECT_EQ(lastNotice(), "The Round Shield equipped");
  // A press reaches the counter only at a later physics phase, so without this frame the check
  // could pass before a stray press was counted.
  runFrames(1);
  EXPECT_EQ(rd::usePulse().count(), presses) << "E is the window's, not the use button's";
  key("escape");
  key("e");
  runFrames(1);  // a press goes live at the next physics phase
  EXPECT_EQ(rd::usePulse().count(), presses + 1) << "closed, E presses the use button again";
}

TEST_F(BackpackScreen, TheMarksFollowTheWornItems) {
  rd::Entity* armour = carry(4, "armor", "Iron Vest");
  carry(9, "weapon_bow", "Long Shooter");
  carry(2, "shield", "Round Shield");
  displayitemsinbp& screen = open();
  // The marks use the same indexes as inv: 0 for armour, 2 for the weapon, 3 for the shield.
  rd::RectTransform* armourMark = screen.equipmentMarks[0]->get<rd::RectTransform>();
  // At (2000, 2000) a mark is parked away from the slots, which is how it is hidden.
  EXPECT_EQ(armourMark->anchoredPosition, rd::Vec2(2000, 2000)) << "a worn default is in no slot";
  screen.highlightitem(4);
  screen.equipitem();
  EXPECT_EQ(inventory::inv[0].get(), armour);
  EXPECT_EQ(armourMark->anchoredPosition, at("item4") + screen.markOffset);
  // A bow, then a shield: the dull sword takes the bow's place and its mark goes.
  screen.highlightitem(9);
  screen.equipitem();
  rd::RectTransform* weaponMark = screen.equipmentMarks[2]->get<rd::RectTransform>();
  EXPECT_EQ(weaponMark->anchoredPosition, at("item9") + screen.markOffset);
  screen.highlightitem(2);
  screen.equipitem();
  EXPECT_EQ(inventory::inv[2]->name, "dullweapon(Clone)");
  EXPECT_TRUE(inventory::backpack[9]) << "the bow keeps its slot";
  EXPECT_EQ(weaponMark->anchoredPosition, rd::Vec2(2000, 2000));
  EXPECT_EQ(screen.equipmentMarks[3]->get<rd::RectTransform>()->anchoredPosition, at("item2") + screen.markOffset);
}

TEST_F(BackpackScreen, DroppingTheWornArmourPutsItOnTheFloorAndTheDullOneOn) {
  rd::Entity* armour = carry(4, "armor", "Iron Vest", 10, 10);
  displayitemsinbp& screen = open();
  screen.highlightitem(4);
  screen.equipitem();
  // Taken with the vest on, so the later loss of exactly 10 shows that the dull armour adds no
  // strength of its own.
  const int strong = data::totalstrength;
  screen.dropitem();
  EXPECT_FALSE(inventory::backpack[4]);
  EXPECT_EQ(inventory::inv[0]->name, "dullarmor(Clone)");
  EXPECT_EQ(data::totalstrength, strong - 10);
  EXPECT_EQ(slotPicture(4)->texture, screen.empty_item);
  EXPECT_EQ(screen.equipmentMarks[0]->get<rd::RectTransform>()->anchoredPosition, rd::Vec2(2000, 2000));
  EXPECT_EQ(lastNotice(), "Item dropped");
  EXPECT_TRUE(armour->isRemoved());
  runFrames(1);
  // Its copy lies at the hero's feet, and the use button takes it back.
  rd::Entity* copy = nullptr;
  // The copy is found by its item name, and the removed check skips the original, which may still
  // be listed.
  for (auto& e : engine->allEntities())
    if (auto* s = e->get<itemstats>(); s && !e->isRemoved() && s->itemName == "Iron Vest") copy = e.get();
  ASSERT_NE(copy, nullptr);
  // Only x and z are compared; the height at which the copy lies is left open.
  EXPECT_EQ(copy->transform.position().x, heroAt().x);
  EXPECT_EQ(copy->transform.position().z, heroAt().z);
  EXPECT_FALSE(copy->persistent());
  controller->ActivatevUSE();
  runFrames(2);
  // The copy goes to the first free slot, 0, and not back to slot 4 where the vest was.
  EXPECT_EQ(inventory::backpack[0].get(), copy);
}

TEST_F(BackpackScreen, AnEmptySlotSelectedEquipsAndDropsNothing) {
  displayitemsinbp& screen = open();
  screen.highlightitem(6);
  const int strength = data::totalstrength;
  screen.equipitem();
  screen.dropitem();
  EXPECT_EQ(data::totalstrength, strength);
  // No notice at all, not even a refusal.
  EXPECT_EQ(lastNotice(), "");
}

TEST_F(BackpackScreen, FoodAtFullHealthIsStillEatenAndTheSlotEmpties) {
  carry(0, "food", "Bread");
  displayitemsinbp& screen = open();
  // No slot is highlighted first: opening the window has already selected slot 0.
  screen.equipitem();
  EXPECT_FALSE(inventory::backpack[0]);
  EXPECT_EQ(slotPicture(0)->texture, screen.empty_item);
  // At full health the bread restores nothing, and the notice says so with zeros.
  EXPECT_NE(lastNotice().find(": 0HP + 0 mana"), std::string::npos);
}

TEST_F(BackpackScreen, TheEvaluationComparesWithTheItemWornInItsPlace) {
  rd::Entity* worn = carry(0, "weapon", "Old Blade", 10, 5);
  carry(1, "weapon", "Sharp Edge", 20, 1);
  carry(2, "weapon_bow", "Little Thrower", 4, 0);
  carry(3, "weapon_wand", "Even Rod", 10, 5);
  carry(4, "food", "Bread");
  carry(5, "helmet", "Magic Cap", 0, 0)->get<itemstats>()->bonusMana = 50;
  displayitemsinbp& screen = open();
  // Wears the Old Blade, since slot 0 is selected on opening; the weapon cases below are measured
  // against its 10 strength and 5 endurance.
  screen.equipitem();
  ASSERT_EQ(inventory::inv[2].get(), worn);
  struct Case {
    int slot;
    const char* text;
    rd::Color color;
  };
  const rd::Color green{0.35f, 1, 0.35f, 1}, red{1, 0.35f, 0.3f, 1}, yellow{1, 0.92f, 0.016f, 1},
      plain{0.85f, 0.85f, 0.85f, 1};
  // Figures are the candidate's less the worn item's: Sharp Edge gives 20 - 10 = +10 and 1 - 5 =
  // -4, and still counts as better. Bow and wand compare with the sword because they share its
  // place. The Magic Cap ties on both figures but carries 50 bonus mana, and is yellow where the
  // plain tie in slot 3 is green.
  const Case cases[] = {
      {0, "Worn now", plain},
      {1, "+ Better than Old Blade\nStrength +10  Endurance -4", green},
      {2, "- Weaker than Old Blade\nStrength -6  Endurance -5", red},
      {3, "+ As good as Old Blade\nThe same bonuses", green},
      {4, "", plain},
      {5, "+ As good as Dull helmet\nThe same bonuses", yellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    screen.highlightitem(c.slot);
    EXPECT_EQ(screen.evaluation->text, c.text);
    // Food has no evaluation text, so its colour is not checked.
    if (*c.text) {
      EXPECT_EQ(screen.evaluation->color, c.color);
    }
  }
  screen.highlightitem(4);
  EXPECT_EQ(screen.useLabel->text, "Eat");
  screen.highlightitem(1);
  EXPECT_EQ(screen.useLabel->text, "Equip");
}

TEST_F(BackpackScreen, TheMapNeedsAMapAndTheCharacterScreenTakesTheWindowsPlace) {
  displayitemsinbp& screen = open();
  data::mapAvailable = false;
  screen.openMap();
  runFrames(1);
  EXPECT_EQ(lastMessage(), "You don't have a map!");
  EXPECT_EQ(engine->find("map(Clone)"), nullptr);
  data::mapAvailable = true;
  // This time the map is opened through the window's button instead of by calling openMap.
  pressEntity(*engine, "bpui(Clone)/mapbutton");
  runFrames(1);
  ASSERT_NE(engine->find("map(Clone)"), nullptr);
  // Over the map, Escape closes the map only.
  for (auto& e : engine->allEntities())
    if (e->get<messageboxscript>()) engine->destroy(e.get());
  // The box from the refused map is cleared first, so the Escape below meets the map and not a
  // leftover message.
  runFrames(1);
  key("escape");
  EXPECT_EQ(engine->find("map(Clone)"), nullptr);
  EXPECT_NE(engine->find("bpui(Clone)"), nullptr);
  // Unlike the map, which opens over the backpack, the character screen closes it.
  pressEntity(*engine, "bpui(Clone)/character");
  runFrames(1);
  EXPECT_EQ(engine->find("bpui(Clone)"), nullptr);
  EXPECT_NE(engine->find("character_screen(Clone)"), nullptr);
}

}  // namespace
