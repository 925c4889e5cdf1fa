#include "enemies/BulletHellBursts.h"

#include "enemies/enemyarrow.h"
#include "enemies/monster_fixture.h"
#include "state/data.h"

namespace {

class BurstTest : public MonsterTest {
 protected:
  BulletHellBursts* shooter(std::vector<int> base, int shootTime, float delay) {
    rd::Entity* e = engine->createEntity("turret");
    e->transform.setPosition(rd::Vec3(0, 2, 20));
    auto* s = e->add<BulletHellBursts>();
    s->bullet = {"enemy_bullet"};
    s->patternsBase = std::move(base);
    s->shootTime = shootTime;
    s->shootDelay = delay;
    return s;
  }
  int shots() const { return count("enemy_bullet(Clone)"); }
};

TEST_F(BurstTest, ABurstFiresItsThreeRingsShootDelayApartEachMarkedCellOnce) {
  struct Case {
    int pattern;
    int rings[3];
  };
  // The centre 3 x 3, then the ring to 5 x 5, then the outer ring.
  for (const Case& c : {Case{2, {4, 8, 12}}, Case{0, {2, 2, 4}}, Case{3, {4, 4, 16}}, Case{1, {2, 4, 4}}}) {
    SCOPED_TRACE(c.pattern);
    BulletHellBursts* s = shooter({c.pattern}, 10, 0.5f);
    runFrames(1);
    s->Shoot();
    runSeconds(0.25);
    EXPECT_EQ(shots(), 0) << "the first ring waits one delay";
    int total = 0;
    for (int ring = 0; ring < 3; ++ring) {
      runSeconds(0.5);
      total += c.rings[ring];
      EXPECT_EQ(shots(), total) << "ring " << ring;
    }
    runSeconds(2);
    EXPECT_EQ(shots(), total) << "nothing more";
    for (auto& row : s->bulletWorkingArray)
      for (int v : row) EXPECT_EQ(v, 0) << "every marked cell fired";
    engine->destroy(&s->entity());
    for (auto& e : engine->allEntities())
      if (e->name == "enemy_bullet(Clone)") engine->destroy(e.get());
    runFrames(1);
  }
}

TEST_F(BurstTest, ShotsAimAtTheirCellsOffsetFromTheShootersCurrentPlace) {
  BulletHellBursts* s = shooter({0}, 10, 0.5f);
  runFrames(1);
  s->Shoot();
  s->entity().transform.setPosition(rd::Vec3(4, 2, 20));  // it moved before the first ring
  runSeconds(0.55);
  std::vector<rd::Vec3> targets;
  for (auto& e : engine->allEntities())
    if (e->name == "enemy_bullet(Clone)") targets.push_back(e->get<enemyarrow>()->playerposition);
  // Burst pattern 0's centre cells (2, 3) and (4, 3): one row either side.
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], rd::Vec3(3, 2, 20));
  EXPECT_EQ(targets[1], rd::Vec3(5, 2, 20));
}

TEST_F(BurstTest, OverlappingBurstsShareTheWorkingCopyAndTheFirstToFinishEndsTheOthers) {
  // A burst every second, each 3 x 0.4 s long: the second starts before the first ends.
  shooter({2}, 1, 0.4f);
  runSeconds(2.05);  // rings at 1.4 and 1.8; the second burst starts at 2.0
  EXPECT_EQ(shots(), 4 + 8);
  // The second burst copied the whole pattern back, so the first one's last square
  // (all of 7 x 7) fires every marked cell again at 2.2; then it ends both.
  runSeconds(0.3);
  EXPECT_EQ(shots(), 4 + 8 + 24);
  runSeconds(0.55);  // the second burst's first ring would have come at 2.4
  EXPECT_EQ(shots(), 4 + 8 + 24);
}

}  // namespace
