/*
 * Runs two small components on fresh entities: one picks its picture from a texture folder by a
 * random draw, the other keeps its entity at the hero's position and removes it after about a
 * second.
 */
#include "enemies/enemyWeaponSprite.h"

#include "enemies/burnerscript.h"
#include "enemies/monster_fixture.h"
#include "platform/components/sprite_renderer.h"

namespace {

class SmallPartsTest : public MonsterTest {};

TEST_F(SmallPartsTest, AHeldWeaponIsADrawnWeaponPicture) {
  auto pictures = engine->assets.textureFolder("qelmSprites/Items/weapon");
  ASSERT_GE(pictures.size(), 2u);
  rd::Entity* e = engine->createEntity("weapon");
  // Queued before the component is added, so its draw finds the 1 and takes the second picture.
  engine->random.script({1});
  e->add<enemyWeaponSprite>();
  runFrames(1);
  auto* r = e->get<rd::SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->texture, pictures[1]);
  EXPECT_EQ(r->rect, glm::ivec4(0, 0, 16, 16));
}

TEST_F(SmallPartsTest, ABurningOverlayRidesOnTheHeroForASecond) {
  heroAt(3, 4);
  rd::Entity* e = engine->createEntity("flames");
  e->add<burnerscript>();
  runFrames(1);
  heroAt(5, 6);
  runFrames(1);
  EXPECT_FLOAT_EQ(pos(e).x, 5);
  EXPECT_FLOAT_EQ(pos(e).z, 6);
  runSeconds(1.0);
  EXPECT_EQ(count("flames"), 0);
}

}  // namespace
