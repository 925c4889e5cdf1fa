/*
 * Checks a trigger area that removes itself when the hero steps in and sometimes leaves a boss
 * behind. The tests start the hero outside, run a frame, script the random draws and only then
 * move him onto the spawner. The last test asks directly for the boss names.
 */
#include "enemies/bossSpawner.h"

#include "enemies/monster_fixture.h"
#include "platform/components/physics_components.h"
#include "state/data.h"

namespace {

class BossSpawnerTest : public MonsterTest {};

TEST_F(BossSpawnerTest, TheHerosBodyBringsABossOneTimeInFiveAndTheSpawnerGoesEitherWay) {
  // Of the five possible draws only 2 brings a boss; the others must still use up the spawner.
  for (double draw : {2.0, 0.0, 1.0, 3.0, 4.0}) {
    SCOPED_TRACE(draw);
    heroAt(0, -30);
    rd::Entity* spawner = engine->createEntity("bossSpawner");
    spawner->tag = "enemy";
    spawner->transform.setPosition(rd::Vec3(0, 2, 0));
    spawner->add<rd::BoxCollider>()->isTrigger = true;
    // The box reaches 6 units from its centre, so a hero waiting at z = -30 does not touch it
    // early.
    spawner->get<rd::BoxCollider>()->size = rd::Vec3(12, 1, 12);
    spawner->add<bossSpawner>();
    runFrames(1);
    engine->random.script({draw, 1});  // the chance, then which boss
    heroAt(0, 0);
    runFrames(2);
    EXPECT_EQ(count("bossSpawner"), 0);
    EXPECT_EQ(count("enemy_boss_skullshaman(Clone)"), draw == 2 ? 1 : 0);
    for (auto& e : engine->allEntities())
      if (e->name.rfind("enemy_boss", 0) == 0) engine->destroy(e.get());
    // Keeps a leftover draw from being read as the next spawner's chance.
    engine->random.clearScript();
    runFrames(1);
  }
}

TEST_F(BossSpawnerTest, ABossFromASpawnerComesInWithTheBossTune) {
  // Another tune plays first, so that the change to the boss music can be seen.
  engine->audio().playMusic("floors", true, 0);
  heroAt(0, -30);
  rd::Entity* spawner = engine->createEntity("bossSpawner");
  spawner->transform.setPosition(rd::Vec3(0, 2, 0));
  spawner->add<rd::BoxCollider>()->isTrigger = true;
  spawner->get<rd::BoxCollider>()->size = rd::Vec3(12, 1, 12);
  spawner->add<bossSpawner>();
  runFrames(1);
  engine->random.script({2, 0});
  heroAt(0, 0);
  runFrames(2);
  ASSERT_EQ(count("enemy_boss_evileye(Clone)"), 1);
  EXPECT_EQ(engine->audio().playCounts().at("boss_appears"), 1);
  EXPECT_EQ(engine->audio().music(), "boss");
}

TEST_F(BossSpawnerTest, SpawnBossNamesEachBossOfTheList) {
  for (int i = 0; i < 3; ++i) {
    // One draw is the index into the boss list; the name comes back with its folder in front.
    engine->random.script({static_cast<double>(i)});
    EXPECT_EQ(general_functions::SpawnBoss(), std::string("enemies/") + data::bossess[static_cast<size_t>(i)]);
  }
}

}  // namespace
