/*
 * Wakes a dormant monster by passing tagged entities straight to its collision handler. Until then
 * its melee component and animation are disabled and it shows a dormant picture. A matching tag
 * enables both and swaps the picture, after which the melee component walks as usual.
 */
#include "enemies/monster_activate.h"

#include "enemies/enemy_skeleton_behaviour.h"
#include "enemies/monster_fixture.h"
#include "platform/components/sprite_renderer.h"
#include "presentation/animatespriteobject.h"

namespace {

class DormantTest : public MonsterTest {};

TEST_F(DormantTest, ASkeletonLiesStillUntilAProjectileWakesIt) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_skeleton", 5, 0);
  auto* melee = m->get<enemy_skeleton_behaviour>();
  auto* picture = m->child(0)->get<rd::SpriteRenderer>();
  EXPECT_EQ(picture->texture->name, "enemy_skeleton_dormant");
  runFrames(30);
  EXPECT_FLOAT_EQ(pos(m).x, 5) << "asleep, though the hero is near";
  rd::Entity* slow = engine->createEntity("slow");
  slow->tag = "BulletSlow";
  m->get<monster_activate>()->onCollisionEnter(*slow);
  EXPECT_FALSE(melee->enabled) << "only a \"Bullet\" wakes it";
  rd::Entity* shot = engine->createEntity("shot");
  shot->tag = "Bullet";
  m->get<monster_activate>()->onCollisionEnter(*shot);
  EXPECT_TRUE(melee->enabled);
  EXPECT_TRUE(m->child(0)->get<animatespriteobject>()->enabled);
  EXPECT_EQ(picture->texture->name, "enemy_skeleton");
  // The disabled component still recorded the hero's arrival, so the monster moves without him
  // having to re-enter the zone.
  EXPECT_TRUE(melee->active) << "it heard the hero arrive while asleep";
  runFrames(10);
  EXPECT_LT(pos(m).x, 5);
}

}  // namespace
