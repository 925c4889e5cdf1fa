/*
 * Follows the possessed spider through its fight: as its health falls, ChangeTactics turns on
 * components that are present but disabled from the start, and a random draw in the same call may
 * trap the hero. The tests mostly set endurance and call ChangeTactics themselves instead of
 * waiting for its timer. Each such call takes a draw, so they script that draw first to decide
 * whether a trap appears.
 */
#include "enemies/uboss_possessedspiderAI.h"

#include <climits>
#include <set>

#include "enemies/bulletHellShooter.h"
#include "enemies/enemy_teleporting.h"
#include "enemies/monster_fixture.h"
#include "enemies/randomshooting.h"
#include "platform/entity_ref.h"
#include "state/data.h"

namespace {

class PossessedSpiderTest : public MonsterTest {
 protected:
  rd::Entity* spider() {
    heroAt(0, 0);
    rd::Entity* m = spawn("enemy_uboss_possessedspider", 8, 0);
    return m;
  }
  // Which of the five phases are on: the two shooters, the two pattern shooters, the jumps.
  static std::vector<bool> phases(rd::Entity* m) {
    // The entries stand in the order in which the phases switch on, not in index order: bhells[1]
    // comes third and bhells[0] last.
    auto* ai = m->get<uboss_possessedspiderAI>();
    return {ai->shooters[0]->enabled, ai->shooters[1]->enabled, ai->bhells[1]->enabled,
            m->get<enemy_teleporting>()->enabled, ai->bhells[0]->enabled};
  }
};

TEST_F(PossessedSpiderTest, HealthIsCountedInWholePercentWithoutOverflowAndNoFullHealthCountsAsNone) {
  struct Case {
    int endurance, full, percent;
  };
  // The percentage is cut, not rounded: 949 of 1000 is 94.9 and counts as 94. That decides on
  // which side of a threshold a value falls.
  for (const Case& c : {Case{95, 100, 95}, Case{949, 1000, 94}, Case{0, 100, 0}, Case{-50, 100, -50},
                        // 100 x endurance passes the int range long before endurance does.
                        Case{INT_MAX, INT_MAX, 100}, Case{INT_MAX / 2, INT_MAX, 49}, Case{30000000, 40000000, 75},
                        Case{100, 0, 0}, Case{0, 0, 0}})
    EXPECT_EQ(uboss_possessedspiderAI::healthPercent(c.endurance, c.full), c.percent)
        << c.endurance << " of " << c.full;
}

TEST_F(PossessedSpiderTest, AtFullHealthItFiresNothingOfItsOwn) {
  rd::Entity* m = spider();
  auto* ai = m->get<uboss_possessedspiderAI>();
  // fullHP has to be the scaled endurance; taken from the base value, the percentage would start
  // above 100 at greater depth and the phases would come late.
  EXPECT_EQ(ai->fullHP, m->get<npc_data>()->endurance) << "read after the depth scaling";
  ASSERT_EQ(ai->shooters.size(), 2u);
  ASSERT_EQ(ai->bhells.size(), 2u);
  runSeconds(8);
  EXPECT_EQ(phases(m), std::vector<bool>(5, false));
  EXPECT_EQ(count("enemy_bullet(Clone)") + count("enemy_bullet_poison(Clone)") + count("enemy_bullet_paralyze(Clone)"),
            0);
}

TEST_F(PossessedSpiderTest, EachPhaseSwitchesOnAtItsThresholdAndStaysOn) {
  rd::Entity* m = spider();
  auto* ai = m->get<uboss_possessedspiderAI>();
  auto* n = m->get<npc_data>();
  // With 1000 as full health one point is a tenth of a percent, so 950 is still 95 % and switches
  // nothing on, while 949 counts as 94 % and starts the first shooter.
  ai->fullHP = 1000;
  struct Case {
    int endurance;
    std::vector<bool> on;
  };
  const std::vector<Case> cases = {
      {950, {false, false, false, false, false}}, {949, {true, false, false, false, false}},
      {899, {true, true, false, false, false}},   {849, {true, true, true, false, false}},
      {799, {true, true, true, true, false}},     {699, {true, true, true, true, true}},
      {1000, {true, true, true, true, true}},  // healed: nothing goes off again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endurance);
    n->endurance = c.endurance;
    engine->random.script({3});  // no trap
    ai->ChangeTactics();
    EXPECT_EQ(phases(m), c.on);
  }
  EXPECT_FLOAT_EQ(n->agility, 1) << "it slowed at 79 %";
}

TEST_F(PossessedSpiderTest, OneHeavyHitFromFullToSixtySwitchesOnAllFivePhasesAtOnce) {
  rd::Entity* m = spider();
  auto* n = m->get<npc_data>();
  // Multiplying before dividing keeps the integer result near 60 %, which lies below the last
  // threshold, so a single call has to pass through all the phases.
  n->endurance = n->endurance * 6 / 10;
  engine->random.script({3});
  m->get<uboss_possessedspiderAI>()->ChangeTactics();
  EXPECT_EQ(phases(m), std::vector<bool>(5, true));
  // Switched on, the shooters start their own clocks.
  runSeconds(3.1);
  EXPECT_GT(count("enemy_bullet(Clone)"), 0) << "a pattern volley";
}

TEST_F(PossessedSpiderTest, OneTimeInSevenItTrapsTheHeroInARingOfTwelveBlocksForFiveSeconds) {
  rd::Entity* m = spider();
  heroAt(10, 20);
  engine->random.script({0});
  m->get<uboss_possessedspiderAI>()->ChangeTactics();
  std::set<std::pair<float, float>> at;
  std::vector<rd::EntityRef> blocks;
  for (auto& e : engine->allEntities())
    if (e->name == "uboss_trapblock(Clone)") {
      // An EntityRef turns false when its entity is gone, which the last loop relies on; a raw
      // pointer could not tell.
      blocks.push_back(e.get());
      // The offsets are taken from the hero's place at (10, 20). They are halves, which floats
      // hold exactly, so the two sets can be compared without a tolerance.
      at.insert({e->transform.position().x - 10, e->transform.position().z - 20});
    }
  ASSERT_EQ(blocks.size(), 12u);
  std::set<std::pair<float, float>> ring;
  // A 4 x 4 grid has 16 places; leaving out the inner 2 x 2, where neither offset is 1.5, gives
  // the 12 of the ring.
  for (float i : {-1.5f, -0.5f, 0.5f, 1.5f})
    for (float j : {-1.5f, -0.5f, 0.5f, 1.5f})
      if (std::abs(i) == 1.5f || std::abs(j) == 1.5f) ring.insert({i, j});
  EXPECT_EQ(at, ring);
  // The blocks carry npc_data too, so their endurance is scaled only once a frame has run.
  runFrames(1);
  EXPECT_EQ(blocks[0]->get<npc_data>()->endurance, 2 * 3 * data::dungeondifficulty) << "three times as hard";
  m->get<uboss_possessedspiderAI>()->cancelInvoke();  // no second trap meanwhile
  runSeconds(1);
  EXPECT_NEAR(hero->transform.position().x, 10, 0.6f) << "held in the ring";
  // Together with the second above this makes 5.1 s, just past the blocks' lifetime.
  runSeconds(4.1);
  for (const rd::EntityRef& b : blocks) EXPECT_FALSE(b) << "gone after 5 s";
}

}  // namespace
