// Arrows through the real physics: they stick into walls and moving bodies,
// go with what they struck, and hit nothing more.
#include "player/arrowscript.h"

#include <gtest/gtest.h>

#include "dungeon/destroyableRock1616.h"
#include "dungeon/dungeon_layout.h"
#include "platform/components/physics_components.h"
#include "player/hero_fixture.h"

namespace {

class Arrow : public AttackTest {};

TEST_F(Arrow, SticksInAWallAndStays) {
  destroyableRock1616& wall = wallAt(3, 5);
  wear(Kind::bow);
  inventory::arrows = 3;
  attackToward(1, 0);
  // Instances carry the prefab's name with "(Clone)" added, so the arrow is looked up under that
  // name.
  rd::Entity* arrow = lastPlaced("arrow-attackp(Clone)");
  ASSERT_NE(arrow, nullptr);
  runSeconds(1);
  auto* script = arrow->get<arrowscript>();
  ASSERT_TRUE(script->struck());
  // Being a descendant of the wall is what makes the arrow go wherever, and whenever, the wall
  // goes.
  EXPECT_TRUE(arrow->isDescendantOf(&wall.entity()));
  // Kinematic, the body is no longer driven by physics, and with its collider off it cannot strike
  // again; the test needs both for the arrow to stay put.
  EXPECT_TRUE(arrow->get<rd::Rigidbody>()->isKinematic);
  EXPECT_FALSE(arrow->get<rd::BoxCollider>()->enabled);
  EXPECT_EQ(arrow->get<rd::SpriteRenderer>()->mainTexture()->name, "arrowStuck");
  rd::Vec3 at = arrow->transform.position();
  EXPECT_NEAR(at.x, 5, 0.5f) << "at the wall's face";
  EXPECT_NEAR(at.z, kLane, 1e-3f);
  // Flight along +x is a yaw of 90, and the picture's diagonal adds 135, which makes 225.
  EXPECT_NEAR(arrow->transform.eulerAngles().y, 225, 0.01f) << "as it flew";
  runSeconds(3);
  EXPECT_EQ(arrow->transform.position(), at);
  EXPECT_EQ(wall.endurance, 5) << "a bow that is no pickaxe leaves the wall";
}

TEST_F(Arrow, InAMovingBodyGoesWithIt) {
  wear(Kind::bow);
  inventory::arrows = 3;
  // The target starts 1.5 short of the arrow's lane and moves along it at 3 units a second, so it
  // crosses the lane after about half a second.
  rd::Entity* target = mover(rd::Vec3(4, 3, kLane - 1.5f), rd::Vec3(0, 0, 3), 0.8f);
  target->transform.setLocalScale(rd::Vec3(2, 2, 2));
  attackToward(1, 0);
  rd::Entity* arrow = lastPlaced("arrow-attackp(Clone)");
  ASSERT_NE(arrow, nullptr);
  // Stops at the first frame in which the arrow has struck, so the offset below is taken right
  // after the hit. The limit of 120 frames turns a miss into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 120 && !arrow->get<arrowscript>()->struck(); ++i) runFrames(1);
  ASSERT_TRUE(arrow->get<arrowscript>()->struck());
  ASSERT_TRUE(arrow->isDescendantOf(target));
  EXPECT_EQ(arrow->transform.lossyScale(), rd::Vec3(1, 1, 1)) << "the target's scale is not taken on";
  // Comparing offsets from the target, not positions, checks that the two travel together while
  // the target keeps moving.
  rd::Vec3 offset = arrow->transform.position() - target->transform.position();
  runSeconds(0.5);
  rd::Vec3 moved = arrow->transform.position() - target->transform.position();
  EXPECT_NEAR(moved.x, offset.x, 1e-3f);
  EXPECT_NEAR(moved.z, offset.z, 1e-3f);
  engine->destroy(target);
  runFrames(1);
  // Counted by name, because the arrow pointer must not be used once the arrow has been destroyed
  // along with its target.
  EXPECT_EQ(count("arrow-attackp(Clone)"), 0u) << "gone with what it struck";
}

TEST_F(Arrow, OnceStruckHitsNothingMore) {
  wallAt(3, 5);
  wear(Kind::bow);
  inventory::arrows = 3;
  attackToward(1, 0);
  runSeconds(1);
  rd::Entity* arrow = lastPlaced("arrow-attackp(Clone)");
  ASSERT_TRUE(arrow && arrow->get<arrowscript>()->struck());
  rd::Vec3 at = arrow->transform.position();
  // The walker starts 3 units before the arrow; at 4 a second for 1.5 seconds it covers 6 and ends
  // well past it unless something stops it.
  rd::Entity* walker = mover(at + rd::Vec3(-0.3f, 0, -3), rd::Vec3(0, 0, 4), 0.4f);
  runSeconds(1.5);
  EXPECT_GT(walker->transform.position().z, at.z + 1) << "it walked through";
  for (const std::string& hit : walker->get<CollisionLog>()->hits) EXPECT_NE(hit, arrow->name);
  EXPECT_EQ(arrow->transform.position(), at);
}

TEST_F(Arrow, ASlowingOneLeavesWallsAlone) {
  destroyableRock1616& wall = wallAt(3, 5);
  // The bow is made a pickaxe on purpose: with that ruled out as the reason, the wall can be
  // spared only because of the kind of arrow.
  wear(Kind::bow).isPickaxe = true;
  inventory::arrows = 3;
  controller->currentArrow = {"arrow-attackpSlow"};
  attackToward(1, 0);
  runSeconds(1);
  rd::Entity* arrow = lastPlaced("arrow-attackpSlow(Clone)");
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->tag, "BulletSlow");
  EXPECT_TRUE(arrow->get<arrowscript>()->struck());
  EXPECT_EQ(wall.endurance, 5);
  // Same bow and same wall, with just the arrow changed, so the drop from 5 to 4 is down to the
  // plain arrow.
  controller->currentArrow = {"arrow-attackp"};
  attackToward(1, 0);
  runSeconds(1);
  EXPECT_EQ(wall.endurance, 4) << "a pickaxe bow's plain arrow digs";
}

TEST_F(Arrow, StoppedByAWallThatGaveWayDropsWhereItIs) {
  destroyableRock1616& wall = wallAt(3, 5);
  // With one point left, a single digging hit brings the wall down in the same impact that stops
  // the arrow.
  wall.endurance = 1;
  wear(Kind::bow).isPickaxe = true;
  inventory::arrows = 3;
  attackToward(1, 0);
  runSeconds(1);
  EXPECT_EQ(data::currentmap[3][5], dungeon_layout::floorCode);
  rd::Entity* arrow = lastPlaced("arrow-attackp(Clone)");
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->get<arrowscript>()->struck());
  // There is no wall left to hang on to, so the arrow stays at the top level, but it must still
  // count as struck and lose its collider.
  EXPECT_EQ(arrow->parent(), nullptr) << "the wall went before the arrow heard of it";
  EXPECT_FALSE(arrow->get<rd::BoxCollider>()->enabled) << "no arrow left hanging to hit the next comer";
}

}  // namespace
