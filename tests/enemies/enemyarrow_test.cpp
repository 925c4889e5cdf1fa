/*
 * Launches enemy projectiles into a small physics scene and checks what they hit, what they ignore
 * and how they steer. Straight shots aim at the hero unless shootAtPlayer is off and a target
 * point is given. The seeker starts with a random push that fades before its slow pursuit shows.
 * The hero's health and effect flags are shared state, so they are reset between bullets.
 */
#include "enemies/enemyarrow.h"

#include <cmath>

#include "enemies/aimed_enemy_bullet.h"
#include "enemies/monster_fixture.h"
#include "platform/components/physics_components.h"
#include "player/player_damage.h"
#include "state/data.h"

namespace {

class EnemyShotTest : public MonsterTest {
 protected:
  rd::Entity* shot(const char* name, float x, float z) {
    return engine->instantiate(name, rd::Vec3(x, 2, z), rd::Quat(1, 0, 0, 0));
  }
};

TEST_F(EnemyShotTest, AShotThatReachesTheHeroHitsOnceWithItsEffectsAndGoes) {
  struct Case {
    const char* bullet;
    bool poisoned, burning;
  };
  // The inner division is on integers: 25 / 10 is 2, so a hit costs 50 and takes the hero from 500
  // to 450.
  data::dungeondifficulty = 25;  // 25 x (25 / 10) = 50
  for (const Case& c : {Case{"enemy_bullet", false, false}, Case{"enemy_bullet_poison", true, false},
                        Case{"enemy_bullet_fire", false, true}}) {
    SCOPED_TRACE(c.bullet);
    heroAt(0, 0);
    data::totalhp = data::currenthp = 500;
    auto* hurt = hero->get<player_damage>();
    hurt->ispoisoned = hurt->isburning = false;
    rd::Entity* s = shot(c.bullet, 0, 3);
    runSeconds(1.5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(count(std::string(c.bullet) + "(Clone)"), 0) << "it is gone";
    EXPECT_EQ(data::currenthp, 450);
    EXPECT_EQ(hurt->ispoisoned, c.poisoned);
    EXPECT_EQ(hurt->isburning, c.burning);
  }
}

TEST_F(EnemyShotTest, ShotsPassThroughMonstersAndEachOtherButEndOnAWall) {
  heroAt(0, -30);
  rd::Entity* m = bareMonster(1, 50, 0, 0);
  m->transform.setPosition(rd::Vec3(0, 2, 4));
  m->add<rd::Rigidbody>();
  // The body spans z 3.25 to 4.75, right across the path of the shots.
  m->add<rd::CircleCollider>()->radius = 0.75f;
  rd::Entity* w = wall(0, 10, 2, 2);
  w->tag = "wall";
  std::vector<rd::Entity*> shots;
  // Three shots start at the same point, so they would disturb one another at once if they could
  // collide.
  for (int i = 0; i < 3; ++i) {
    rd::Entity* s = shot("enemy_bullet", 0, 0);
    // The hero stands behind them at z -30, so the aim is fixed by hand at a point beyond the
    // wall.
    s->get<enemyarrow>()->shootAtPlayer = false;
    s->get<enemyarrow>()->playerposition = rd::Vec3(0, 2, 20);
    shots.push_back(s);
  }
  runSeconds(1.6);  // about 5.6 units: through the monster (its body ends at 4.75)
  for (rd::Entity* s : shots) EXPECT_GT(s->transform.position().z, 5.1f);
  EXPECT_FLOAT_EQ(pos(m).z, 4) << "the monster was not pushed";
  runSeconds(1.3);  // without the wall they would be at about 10.8, a second short of their end
  EXPECT_EQ(count("enemy_bullet(Clone)"), 0) << "the wall from 9 to 11 ended them";
}

TEST_F(EnemyShotTest, TheSeekerIsKickedThenCreepsTowardTheHeroSpinningAtHeightTwo) {
  heroAt(0, 0);
  // The two draws become the x and z velocity of the kick.
  engine->random.script({-5, 4});
  rd::Entity* s = shot("enemy_seeker", 10, 0);
  runFrames(2);  // the kick is given at creation and takes effect at the next physics step
  auto* rb = s->get<rd::Rigidbody>();
  EXPECT_NEAR(rb->velocity.x, -5, 0.3f);
  EXPECT_NEAR(rb->velocity.z, 4, 0.3f);
  runSeconds(3);  // the kick is spent
  rd::Vec3 a = pos(s);
  runFrames(10);
  rd::Vec3 b = pos(s);
  // Averaged over ten frames, measured on the ground plane only.
  float step = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z)) / 10;
  EXPECT_NEAR(step, 0.025f, 0.003f);
  EXPECT_LT(b.x * b.x + b.z * b.z, a.x * a.x + a.z * a.z) << "closer to the hero";
  EXPECT_FLOAT_EQ(b.y, 2);
  const int turn = s->get<aimed_enemy_bullet>()->rotation;
  runFrames(1);
  // The angle wraps at a full circle: from 355 the next value is 2.
  EXPECT_EQ(s->get<aimed_enemy_bullet>()->rotation, (turn + 7) % 360);
}

}  // namespace
