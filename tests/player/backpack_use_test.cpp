// Using a backpack item by its kind: the equipping rules, food, the rope, skill
// potions and totems.
#include "player/backpack_use.h"

#include <gtest/gtest.h>

#include "platform/components/sprite_renderer.h"
#include "player/hero_fixture.h"
#include "presentation/messagebox.h"
#include "presentation/notice_components.h"

namespace {

using general_functions::BackpackUse;
using general_functions::UseBackpackItem;

class BackpackUseTest : public HeroTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first. The level is then a dungeon, so a test about the village
    // has to say so itself.
    HeroTest::SetUp();
    data::levelName = "dungeon";
  }
  // An item of a kind in a backpack slot, with a picture and a name.
  rd::Entity* carry(int slot, const char* kind, const char* picture = "qelmSprites/Items/default/dullweapon") {
    rd::Entity* e = engine->createEntity(std::string(kind) + std::to_string(slot));
    e->add<rd::SpriteRenderer>()->texture = engine->assets.texture(picture);
    auto* s = e->add<itemstats>();
    s->typeOfItem = kind;
    s->itemName = std::string("Test ") + kind;
    // The strength of 3 is what the totals are checked against: four worn pieces add 12.
    s->itemstrength = 3;
    // Whatever the slot held before is replaced here, so a test can fill the same slot again.
    inventory::backpack[slot] = e;
    return e;
  }
  std::string kindIn(int slot) const {
    // An empty slot gives an empty string instead of reading through null.
    rd::Entity* e = inventory::inv[slot].get();
    return e ? e->get<itemstats>()->typeOfItem : "";
  }
  std::string lastNotice() const {
    // Later entities overwrite earlier ones, so the last live notice in the engine's order wins.
    // Removed ones are skipped, and with none left the result is empty.
    std::string text;
    for (auto& e : engine->allEntities())
      if (auto* n = e->get<OSmessageScript>(); n && !e->isRemoved()) text = n->messageStr;
    return text;
  }
  std::string lastMessage() const {
    std::string text;
    for (auto& e : engine->allEntities())
      if (auto* box = e->get<messageboxscript>(); box && !e->isRemoved()) text = box->messagetext;
    return text;
  }
  // The hero must have a child of this name with a sprite renderer, since neither lookup is
  // checked for null.
  bool shown(const char* child) const { return hero->find(child)->get<rd::SpriteRenderer>()->enabled; }
};

TEST_F(BackpackUseTest, EachEquipmentKindGoesIntoItsSlotAndIsAnnounced) {
  struct Case {
    const char* kind;
    int slot;
  };
  // The items sit in backpack slots 4 to 7 and go to worn slots 0 to 3. They stay on from one
  // round to the next, so the checks after the loop see all four together.
  for (const Case& c : {Case{"armor", 0}, Case{"helmet", 1}, Case{"weapon", 2}, Case{"shield", 3}}) {
    SCOPED_TRACE(c.kind);
    rd::Entity* item = carry(4 + c.slot, c.kind);
    EXPECT_EQ(UseBackpackItem(4 + c.slot), BackpackUse::equipped);
    EXPECT_EQ(inventory::inv[c.slot].get(), item);
    EXPECT_EQ(inventory::backpack[4 + c.slot].get(), item) << "a worn item keeps its backpack slot";
    EXPECT_EQ(lastNotice(), std::string("The Test ") + c.kind + " equipped");
  }
  EXPECT_TRUE(inventory::weaponequipped && inventory::shieldequipped);
  EXPECT_TRUE(shown("weaponsprite") && shown("shieldsprite"));
  EXPECT_EQ(data::totalstrength, data::strength + 12) << "the totals are derived again";
}

TEST_F(BackpackUseTest, ABowAndAShieldAreNeverWornTogetherWhateverTheOrder) {
  rd::Entity* shield = carry(0, "shield");
  rd::Entity* bow = carry(1, "weapon_bow");
  UseBackpackItem(0);
  UseBackpackItem(1);
  EXPECT_EQ(inventory::inv[2].get(), bow);
  EXPECT_EQ(kindIn(3), "shield");
  EXPECT_EQ(inventory::inv[3]->name, "dullshield(Clone)");
  EXPECT_TRUE(inventory::weapon_bowequipped);
  EXPECT_FALSE(inventory::shieldequipped || inventory::weaponequipped || inventory::weapon_wandequipped);
  EXPECT_FALSE(shown("shieldsprite") || shown("weaponsprite"));
  EXPECT_EQ(controller->currentArrow.name, "arrow-attackp");
  // The bow in the hero's hand is a child with its own renderer, which must take over the picture
  // of the item worn.
  EXPECT_EQ(hero->find("bow")->get<rd::SpriteRenderer>()->mainTexture(), bow->get<rd::SpriteRenderer>()->mainTexture());
  // The shield after the bow puts the dull sword in the bow's place.
  UseBackpackItem(0);
  EXPECT_EQ(inventory::inv[3].get(), shield);
  EXPECT_EQ(inventory::inv[2]->name, "dullweapon(Clone)");
  EXPECT_EQ(inventory::backpack[1].get(), bow) << "the bow keeps its slot";
  // The dull sword now fills the weapon slot, yet it does not count as a weapon, so both flags are
  // off.
  EXPECT_FALSE(inventory::weapon_bowequipped || inventory::weaponequipped);
  EXPECT_TRUE(inventory::shieldequipped);
  EXPECT_TRUE(shown("shieldsprite"));
}

TEST_F(BackpackUseTest, AWandKeepsTheWornShieldAndFiresFireballs) {
  carry(0, "shield");
  rd::Entity* wand = carry(1, "weapon_wand");
  carry(2, "weapon");
  // Sword and shield are put on before the wand, so the wand has a real weapon to push out and a
  // real shield to leave alone.
  UseBackpackItem(2);
  UseBackpackItem(0);
  UseBackpackItem(1);
  EXPECT_EQ(inventory::inv[2].get(), wand);
  EXPECT_EQ(kindIn(3), "shield");
  EXPECT_TRUE(inventory::weapon_wandequipped && inventory::shieldequipped);
  EXPECT_FALSE(inventory::weaponequipped || inventory::weapon_bowequipped);
  EXPECT_TRUE(shown("shieldsprite"));
  EXPECT_FALSE(shown("weaponsprite"));
  EXPECT_EQ(controller->currentArrow.name, "fireball-attackp");
}

// After a bow the shield slot holds the stand-in; a wand then showed it in the
// hero's hand as if it were a shield.
TEST_F(BackpackUseTest, AWandAfterABowShowsNoShield) {
  carry(0, "weapon_bow");
  carry(1, "weapon_wand");
  UseBackpackItem(0);
  UseBackpackItem(1);
  // The slot still holds the dull shield the bow put there, so the wand must go by whether a real
  // one is worn when it decides what to show.
  EXPECT_FALSE(inventory::shieldequipped);
  EXPECT_FALSE(shown("shieldsprite"));
}

TEST_F(BackpackUseTest, FoodRefillsBothBarsCuresPoisonAndIsEaten) {
  // Derives the totals before any item is worn. The asserts fix the upper limits of 125 and 100 on
  // which the numbers in the notices rest.
  inventory::applyitem();
  ASSERT_EQ(data::totalhp, 125);
  ASSERT_EQ(data::totalmp, 100);
  struct Case {
    int hp, mp;
    const char* notice;
  };
  // The notice names what was really gained: 125 - 105 = 20 and 100 - 40 = 60. With both bars full
  // it says 0 and 0, and the food is eaten all the same.
  for (const Case& c : {Case{105, 40, "apple: 20HP + 60 mana"}, Case{125, 100, "apple: 0HP + 0 mana"}}) {
    SCOPED_TRACE(c.notice);
    data::currenthp = c.hp;
    data::currentmp = c.mp;
    // Poisoned again in each round, so the cure is also checked when there is nothing to refill.
    damage->ispoisoned = true;
    body()->color = player_damage::green();
    rd::Entity* food = carry(3, "food", "qelmSprites/Items/food/apple");
    EXPECT_EQ(UseBackpackItem(3), BackpackUse::usedUp);
    EXPECT_EQ(lastNotice(), c.notice);
    EXPECT_EQ(data::currenthp, 125);
    EXPECT_EQ(data::currentmp, 100);
    EXPECT_FALSE(damage->ispoisoned);
    EXPECT_EQ(body()->color, player_damage::white());
    EXPECT_FALSE(inventory::backpack[3]);
    // No frame has run since the item was used, so the entity can still be asked whether it was
    // removed.
    EXPECT_TRUE(food->isRemoved());
  }
}

TEST_F(BackpackUseTest, TheRopeLeadsHomeFromADungeonButNotFromTheVillage) {
  carry(0, "townscroll");
  data::levelName = "village";
  // A refused rope is kept, so the same item in the same slot can be tried again below.
  EXPECT_EQ(UseBackpackItem(0), BackpackUse::kept);
  EXPECT_EQ(lastNotice(), "You are in the village!");
  EXPECT_TRUE(inventory::backpack[0]);
  EXPECT_FALSE(engine->sceneChangePending());
  data::levelName = "dungeon";
  EXPECT_EQ(UseBackpackItem(0), BackpackUse::usedUp);
  EXPECT_FALSE(inventory::backpack[0]);
  // The scene change is only requested by the use; it takes a frame for the new scene to be in
  // place.
  runFrames(1);
  EXPECT_EQ(engine->sceneName(), "village");
}

TEST_F(BackpackUseTest, ASkillPotionGivesTwentyPoints) {
  data::remainingsp = 3;
  carry(5, "skillpotion", "qelmSprites/Items/skillpotion");
  EXPECT_EQ(UseBackpackItem(5), BackpackUse::usedUp);
  // The potion adds to the points already there, 3 + 20 = 23, and does not replace them.
  EXPECT_EQ(data::remainingsp, 23);
  EXPECT_EQ(lastMessage(),
            "What a taste! You feel this extremely tasty fluid empowering your body like... like leveling? \n\nYou "
            "gained 20 skill points.");
  EXPECT_FALSE(inventory::backpack[5]);
}

TEST_F(BackpackUseTest, TheTotemOpensTheWayOnlyFromLevelOneHundred) {
  carry(0, "totem");
  // 99 and 100 are the two sides of the limit. The refusal keeps the totem, so one item serves for
  // both tries.
  data::level = 99;
  EXPECT_EQ(UseBackpackItem(0), BackpackUse::kept);
  EXPECT_NE(lastMessage().find("The letters form phrase 'You are too weak'"), std::string::npos);
  EXPECT_TRUE(inventory::backpack[0]);
  data::level = 100;
  EXPECT_EQ(UseBackpackItem(0), BackpackUse::usedUp);
  EXPECT_FALSE(inventory::backpack[0]);
  // Checked without running a frame: the change has been asked for but has not happened yet.
  EXPECT_TRUE(engine->sceneChangePending());
}

TEST_F(BackpackUseTest, KeysBombsAndEmptySlotsDoNothing) {
  EXPECT_EQ(UseBackpackItem(7), BackpackUse::nothing);
  // A slot number outside the backpack must be answered like an empty slot, without reading the
  // array at that index.
  EXPECT_EQ(UseBackpackItem(-1), BackpackUse::nothing);
  EXPECT_EQ(UseBackpackItem(21), BackpackUse::nothing);
  carry(0, "key");
  carry(1, "bomb");
  // Keys and bombs give the same answer as worn items although nothing happens to them: they stay
  // in the backpack and no notice appears. The result alone therefore does not prove that
  // something was put on.
  EXPECT_EQ(UseBackpackItem(0), BackpackUse::equipped);
  EXPECT_EQ(UseBackpackItem(1), BackpackUse::equipped);
  EXPECT_TRUE(inventory::backpack[0] && inventory::backpack[1]);
  EXPECT_EQ(lastNotice(), "");
}

}  // namespace
