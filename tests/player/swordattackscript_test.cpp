// A sword swing: the worn blade's own picture, its height, its short life, and
// a pickaxe's swing digging through the real physics.
#include <gtest/gtest.h>

#include "dungeon/destroyableRock1616.h"
#include "dungeon/dungeon_layout.h"
#include "player/hero_fixture.h"

namespace {

class Swing : public AttackTest {};

TEST_F(Swing, WearsTheWeaponsOwnPictureAndKeepsIt) {
  wear(Kind::sword, "qelmSprites/Items/default/dullweapon");
  attackToward(0, 1);
  // The pointer is good only while the swing stands, so its id is saved further down and looked up
  // with byId() once its time is over.
  rd::Entity* swing = lastPlaced("sword-attackp(Clone)");
  ASSERT_NE(swing, nullptr);
  // Read before the second wear(), so that the expected picture is the first blade's and not that
  // of the sword put on afterwards.
  auto picture = inventory::inv[2]->get<rd::SpriteRenderer>()->mainTexture();
  wear(Kind::sword, "qelmSprites/Items/default/dullshield");  // changed right after the swing
  runFrames(1);
  EXPECT_EQ(swing->get<rd::SpriteRenderer>()->mainTexture(), picture);
  EXPECT_FLOAT_EQ(swing->transform.position().y, 2) << "it travels at height 2";
  uint64_t id = swing->id();
  runSeconds(0.1);
  EXPECT_EQ(engine->byId(id), nullptr) << "a tenth of a second";
}

TEST_F(Swing, OfAPickaxeDigsAndAnyOtherLeavesTheWall) {
  destroyableRock1616& wall = wallAt(1, 5);
  // Taken while the wall stands: the fifth hit removes the entity, and `wall` must not be read
  // after that.
  const uint64_t wallId = wall.entity().id();
  itemstats& sword = wear(Kind::sword);
  attackToward(1, 0);
  runFrames(3);
  EXPECT_EQ(wall.endurance, 5) << "not a pickaxe";
  sword.isPickaxe = true;
  // Four hits take the endurance from 5 to 4, 3, 2 and 1. The fifth stays outside the loop because
  // it leaves no wall to ask.
  for (int hit = 1; hit <= 4; ++hit) {
    attackToward(1, 0);
    runFrames(3);
    EXPECT_EQ(wall.endurance, 5 - hit) << "one hit a swing";
  }
  attackToward(1, 0);
  runFrames(3);
  EXPECT_EQ(engine->byId(wallId), nullptr) << "the fifth gives way";
  EXPECT_EQ(data::currentmap[1][5], dungeon_layout::floorCode);
}

}  // namespace
