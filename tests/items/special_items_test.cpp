// The two unique items some monsters drop.
#include "items/special_items.h"

#include <gtest/gtest.h>

#include "platform/components/sprite_renderer.h"
#include "player/hero_fixture.h"

namespace {

class UniqueItems : public HeroTest {};

// At level 7 the mask's strength and endurance are 10 x 7 = 70 and the rod's strength is 20 x 7 =
// 140. The frame run before the checks matters: randomized is set, so generation leaves these
// values alone.
TEST_F(UniqueItems, TheSpiderMaskAndTheSilkRodAreMadeFromTheHerosLevel) {
  data::level = 7;
  rd::Entity* mask = general_functions::DropSpecialItem("spidermask", 1, 2, 3);
  rd::Entity* rod = general_functions::DropSpecialItem("silkwand", 0, 2, 0);
  runFrames(1);
  ASSERT_TRUE(mask && rod);
  const itemstats& m = *mask->get<itemstats>();
  EXPECT_EQ(mask->transform.position(), rd::Vec3(1, 2, 3));
  EXPECT_EQ(m.typeOfItem, "helmet");
  EXPECT_EQ(m.itemName, "Spider Mask");
  EXPECT_TRUE(m.isEpic && m.randomized && m.isVanilla && m.isDPreducer);
  EXPECT_EQ(m.itemstrength, 70);
  EXPECT_EQ(m.itemendurance, 70);
  EXPECT_EQ(m.itemagility, 40);
  EXPECT_EQ(m.itemluck, 20);
  EXPECT_EQ(
      m.description,
      "Spider Mask\nStrength:  +70\nEndurance: +70\nAgility:   +40\nLuck:      +20\n+No death penalties\n\nUnique "
      "item");
  EXPECT_EQ(mask->get<rd::SpriteRenderer>()->mainTexture()->name, "spidermask");
  const itemstats& r = *rod->get<itemstats>();
  EXPECT_EQ(r.typeOfItem, "weapon_wand");
  EXPECT_EQ(r.itemName, "Silk Rod");
  EXPECT_EQ(r.itemstrength, 140);
  EXPECT_EQ(r.bonusMana, 1000);
  // The rod's text has a tab after the strength label where the mask's has spaces, and the
  // comparison is exact.
  EXPECT_EQ(r.description, "Silk Rod\nStrength:\t+140\n+1000 mana\n\nUnique item");
  EXPECT_EQ(rod->get<rd::SpriteRenderer>()->mainTexture()->name, "silkwand");
  EXPECT_EQ(count("ItemEvaluation(Clone)"), 0u) << "no marker on a unique item";
}

// An unknown name is no error: the item keeps its epic template and rolls itself in the next
// frame. Epic kind draws do not include wands, so the kind also shows that the silk rod was not
// made.
TEST_F(UniqueItems, AnyOtherCodeNameLeavesARandomEpicItem) {
  rd::Entity* e = general_functions::DropSpecialItem("dragonscale", 0, 2, 0);
  runFrames(1);
  ASSERT_NE(e, nullptr);
  const itemstats& s = *e->get<itemstats>();
  EXPECT_TRUE(s.randomized) << "generated itself";
  EXPECT_TRUE(s.isEpic);
  EXPECT_NE(s.typeOfItem, "weapon_wand");
  EXPECT_FALSE(s.itemName.empty());
}

}  // namespace
