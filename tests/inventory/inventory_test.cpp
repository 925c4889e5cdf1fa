/*
 * Worn items are entities placed by hand in inventory::inv, always in the order armour, helmet,
 * weapon, shield, and inventory::applyitem() turns them and the base attributes in data into
 * totals, walk speed and fire rate. The tests write those globals directly, call one inventory
 * function and read the result from data, from the hero's movement component or from the HUD
 * texts. Later tests cover taking a weapon off, which puts a default item in its slot, and the
 * default items themselves.
 */
#include "inventory/inventory.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/components/character_movement.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "support/game_fixture.h"

namespace {

// The order of the fields matters, because the cases fill them by position: {0, 5} is five
// endurance, {0, 0, 100} is a hundred agility, and mana is the fifth value.
struct Bonus {
  int str = 0, end = 0, agi = 0, luck = 0, mana = 0;
};

class InventoryTest : public GameTest {
 protected:
  // The two child sprites start enabled, so a test that expects the weapon sprite to be off really
  // sees it being switched off.
  void SetUp() override {
    GameTest::SetUp();
    hero = engine->createEntity("player");
    hero->tag = "Player";
    move = hero->add<rd::CharacterMovement>();
    for (const char* name : {"weaponsprite", "shieldsprite"}) {
      rd::Entity* s = engine->createEntity(name, hero);
      s->add<rd::SpriteRenderer>()->enabled = true;
    }
  }

  // The entity is named after its kind, without the "(Clone)" ending, which is how the unequip
  // test tells a worn item from the default one that replaces it.
  rd::Entity* item(const std::string& kind, Bonus b = {}) {
    rd::Entity* e = engine->createEntity(kind);
    auto* s = e->add<itemstats>();
    s->typeOfItem = kind;
    s->itemstrength = b.str;
    s->itemendurance = b.end;
    s->itemagility = b.agi;
    s->itemluck = b.luck;
    s->bonusMana = b.mana;
    e->add<rd::SpriteRenderer>()->texture = engine->assets.texture("itemicons/null_weapon");
    return e;
  }

  // An empty slot and an entity without itemstats both give "", so a comparison fails with a
  // readable message instead of dereferencing null.
  std::string kindIn(int slot) {
    rd::Entity* e = inventory::inv[slot].get();
    return e && e->get<itemstats>() ? e->get<itemstats>()->typeOfItem : "";
  }

  rd::Entity* hero = nullptr;
  rd::CharacterMovement* move = nullptr;
};

TEST_F(InventoryTest, ApplyitemDerivesTotalsSpeedAndFireRate) {
  struct Case {
    const char* what;
    int baseAgility;
    Bonus armor, helmet, weapon, shield;
    int totalagility, totalhp, totalendurance, totalmpOverBase;
    float walkSpeed, fireRate;
  };
  // Worked example for the second case: 5 + 100 + 100 + 95 + 100 is 400 agility, shown as 350
  // after the cap, while the speed is 400 / 70 + 5, about 10.71. In the third, 5 + 4 + 3 is 12
  // endurance, which lifts the hp from 125 to 137.
  const Case cases[] = {
      {"fresh hero", 5, {}, {}, {}, {}, 5, 125, 0, 0, 5 + 5 / 70.0f, 0.495f},
      // Speed from the uncapped 400; the fire rate from the cap.
      {"agility over the cap",
       5,
       {0, 0, 100},
       {0, 0, 100},
       {0, 0, 95},
       {0, 0, 100},
       350,
       125,
       0,
       0,
       400 / 70.0f + 5,
       0.15f},
      {"endurance on items", 5, {0, 5}, {0, 4}, {0, 0}, {0, 3}, 5, 137, 12, 0, 5 + 5 / 70.0f, 0.495f},
      // Armour and shield carry no mana to the hero.
      {"mana from helmet only",
       5,
       {0, 0, 0, 0, 50},
       {0, 0, 0, 0, 20},
       {},
       {0, 0, 0, 0, 30},
       5,
       125,
       0,
       20,
       5 + 5 / 70.0f,
       0.495f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The base attribute and the four slots are global and survive from one case to the next, so
    // both are set again before applyitem() runs.
    data::agility = c.baseAgility;
    inventory::inv = {item("armor", c.armor), item("helmet", c.helmet), item("weapon", c.weapon),
                      item("shield", c.shield)};
    inventory::applyitem();
    EXPECT_EQ(data::totalagility, c.totalagility);
    EXPECT_EQ(data::totalhp, c.totalhp);
    EXPECT_EQ(data::totalendurance, c.totalendurance);
    // Mana is compared relative to data::mp, so the table holds just what the items add.
    EXPECT_EQ(data::totalmp, data::mp + c.totalmpOverBase);
    EXPECT_NEAR(move->walkSpeed, c.walkSpeed, 1e-4);
    EXPECT_FLOAT_EQ(data::fireRate, c.fireRate);
  }
  // The last case has base agility 5 and no agility on its items, so the speed is back at 5 + 5 /
  // 70, about 5.07: nothing from the 400 agility case has accumulated.
  EXPECT_NEAR(move->walkSpeed, 5.07f, 0.01f);
}

// The sum is 60 + 30 + 30 = 120, and only then is it cut to 100. These items carry no strength, so
// that total must equal the base.
TEST_F(InventoryTest, LuckIsCappedAfterTheTotal) {
  data::luck = 60;
  inventory::inv = {item("armor", {0, 0, 0, 30}), item("helmet", {0, 0, 0, 30}), item("weapon"), item("shield")};
  inventory::applyitem();
  EXPECT_EQ(data::totalluck, 100);
  EXPECT_EQ(data::totalstrength, data::strength);
}

TEST_F(InventoryTest, TheDisplayShowsTheCappedTotals) {
  rd::Entity* canvas = engine->instantiate("UI/hud", rd::Vec3(0, 0, 0));
  ASSERT_NE(canvas, nullptr);
  // The HUD gets its plain scene name before the frame runs and before applyitem() has totals to
  // show.
  canvas->name = "Canvas";
  runFrames(1);
  data::agility = 400;
  data::luck = 60;
  // Agility adds up to 405 and luck to 60 + 30 + 115 = 205, so both pass their caps and the texts
  // must read 350 and 100.
  inventory::inv = {item("armor", {0, 0, 5, 30}), item("helmet", {0, 0, 0, 115}), item("weapon"), item("shield")};
  inventory::applyitem();
  EXPECT_NEAR(move->walkSpeed, 405 / 70.0f + 5, 1e-4) << "the speed still reads the agility before its cap";
  EXPECT_EQ(canvas->find("background/AgilityText")->get<rd::Text>()->text, "350");
  EXPECT_EQ(canvas->find("background/LuckText")->get<rd::Text>()->text, "100");
}

// Four items of extreme bonuses add up beyond int: the totals stop at the
// ends of the int range instead of wrapping around.
TEST_F(InventoryTest, ExtremeBonusesSaturateTheTotals) {
  const int hi = std::numeric_limits<int>::max(), lo = std::numeric_limits<int>::min();
  struct Case {
    int bonus, strength, endurance, mana;
  };
  data::hp = hi;
  data::endurance = hi;
  // The negative case uses -hi, which always fits in an int. Endurance then is hi - 4 * hi, far
  // below lo, so it must stop at lo. The hp stays at hi in both rounds: hi + 5 * hi - 4 * hi is
  // still 2 * hi.
  for (Case c : {Case{hi, hi, hi, hi}, Case{-hi, lo, lo, lo}}) {
    SCOPED_TRACE(c.bonus);
    Bonus b{c.bonus, c.bonus, 0, 0, c.bonus};
    inventory::inv = {item("armor", b), item("helmet", b), item("weapon", b), item("shield", b)};
    inventory::applyitem();
    EXPECT_EQ(data::totalstrength, c.strength);
    EXPECT_EQ(data::totalendurance, c.endurance);
    EXPECT_EQ(data::totalmp, c.mana);
    EXPECT_EQ(data::totalhp, hi) << "hp and five times the endurance outweigh the items";
  }
}

TEST_F(InventoryTest, UnequippingTheWornRangedWeaponLeavesNoAttack) {
  struct Case {
    const char* kind;
    bool* flag;
  };
  for (Case c :
       {Case{"weapon_bow", &inventory::weapon_bowequipped}, Case{"weapon_wand", &inventory::weapon_wandequipped}}) {
    SCOPED_TRACE(c.kind);
    rd::Entity* worn = item(c.kind);
    inventory::inv = {item("armor"), item("helmet"), worn, item("shield")};
    // The same entity sits in the backpack and in weapon slot 2, so wearing an item does not take
    // it out of the backpack here.
    inventory::backpack[3] = worn;
    *c.flag = true;
    general_functions::ChangeWeapon(true);
    // The sprite has to be on at this point, or the check that it is off after unequip() would
    // prove nothing.
    ASSERT_TRUE(hero->find("weaponsprite")->get<rd::SpriteRenderer>()->enabled);

    inventory::unequip(worn);

    EXPECT_EQ(inventory::inv[2]->name, "dullweapon(Clone)");
    // The replacement has the plain kind "weapon", yet weaponequipped must be false too: a default
    // weapon does not count as an equipped one.
    EXPECT_EQ(kindIn(2), "weapon");
    EXPECT_FALSE(inventory::weaponequipped || inventory::weapon_bowequipped || inventory::weapon_wandequipped);
    EXPECT_FALSE(hero->find("weaponsprite")->get<rd::SpriteRenderer>()->enabled);
    // The other slots keep what they wore.
    EXPECT_EQ(kindIn(3), "shield");
    EXPECT_NE(inventory::inv[3]->name, "dullshield(Clone)");
  }
}

TEST_F(InventoryTest, UnequippingAnItemNotWornChangesNothing) {
  rd::Entity* sword = item("weapon");
  inventory::inv = {item("armor"), item("helmet"), sword, item("shield")};
  inventory::weaponequipped = true;
  // The argument is a second entity of the same kind as the worn sword, so unequip() has to match
  // by identity and not by typeOfItem.
  inventory::unequip(item("weapon"));
  EXPECT_EQ(inventory::inv[2].get(), sword);
  EXPECT_TRUE(inventory::weaponequipped);
}

// The index given to makeDefaultItem() follows the slot order of inventory::inv. The items must
// stay persistent, have a picture and add nothing to the totals.
TEST_F(InventoryTest, DefaultItemsAreWornOutOfSightAndOutliveScenes) {
  const char* kinds[4] = {"armor", "helmet", "weapon", "shield"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kinds[i]);
    rd::Entity* e = inventory::makeDefaultItem(i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->get<itemstats>()->typeOfItem, kinds[i]);
    EXPECT_NE(e->tag, "Item");
    EXPECT_TRUE(e->persistent());
    EXPECT_EQ(e->transform.position(), rd::Vec3(0, 100, 0));
    ASSERT_NE(e->get<rd::SpriteRenderer>()->mainTexture(), nullptr);
    const itemstats& s = *e->get<itemstats>();
    EXPECT_EQ(s.itemstrength + s.itemendurance + s.itemagility + s.itemluck + s.bonusMana, 0);
  }
}

}  // namespace
