/*
 * Checks how experience becomes levels and what a reset restores. The state lives in globals of
 * data, so a test sets exp, calls checkforlvlup and reads level, expgate and remainingsp back. The
 * fixture resets those globals around each LevelUp test; the plain test at the end calls the reset
 * itself.
 */
#include "state/data.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/game_services.h"
#include "support/game_fixture.h"

namespace {

class LevelUp : public GameTest {};

// The gate at a level is 5 * level * (level + 1), for example 5 * 3 * 4 = 60 at level 3.
TEST_F(LevelUp, GatesFollowFiveTimesLevelTimesNextLevel) {
  struct Case {
    int level, gate;
  };
  for (Case c : {Case{1, 10}, Case{2, 30}, Case{3, 60}, Case{4, 100}, Case{5, 150}, Case{10, 550}}) {
    data::resetToDefaults();
    // Walk up level by level with exactly the gate each time.
    while (data::level < c.level) {
      // Experience equal to the gate is already enough, and the gate is used up, which leaves exp
      // at 0 for the next round.
      data::exp = data::expgate;
      data::checkforlvlup();
    }
    EXPECT_EQ(data::expgate, c.gate) << "level " << c.level;
    EXPECT_EQ(data::exp, 0);
  }
}

// Past level 20723 the gate no longer fits an int; it stays at the largest
// one instead of turning negative (which let every gain level up again).
TEST_F(LevelUp, TheGateOfAHugeLevelStaysPositive) {
  for (int level : {20723, 20724, 100000}) {
    data::resetToDefaults();
    // Starting one level below with a gate of 1 makes a single point give exactly one level, so
    // the new gate is computed for the level under test.
    data::level = level - 1;
    data::expgate = 1;
    data::exp = 1;
    data::checkforlvlup();
    EXPECT_EQ(data::level, level);
    // 5 * 20723 * 20724 is 2147317260 and still fits; one level more gives 2147524500, past the
    // int maximum of 2147483647. The condition keeps the test from computing that product itself.
    EXPECT_EQ(data::expgate, level <= 20723 ? 5 * level * (level + 1) : std::numeric_limits<int>::max());
  }
}

TEST_F(LevelUp, OneLargeGainGivesSeveralLevelsAndSubmitsEach) {
  loadScene("village");  // no hero needed for the rule itself
  auto& services = *engine->services;
  services.initialize();
  services.signIn(nullptr);
  engine->step();  // sign-in completes
  ASSERT_TRUE(services.isSignedIn());

  // 100 pays the gates 10, 30 and 60 in turn, leading from level 1 to 4 with nothing left and 20
  // remainingsp for each level.
  data::exp = 100;
  data::checkforlvlup();
  EXPECT_EQ(data::level, 4);
  EXPECT_EQ(data::exp, 0);
  EXPECT_EQ(data::expgate, 100);
  EXPECT_EQ(data::remainingsp, 60);
  engine->step();  // submissions complete
  auto* local = dynamic_cast<rd::LocalGameServices*>(&services);
  ASSERT_NE(local, nullptr);
  // Three submissions arrive, and each carries the final level 4, not 2, 3 and 4.
  EXPECT_EQ(local->scores(data::experienceLeaderboard), (std::vector<long long>{4, 4, 4}));
}

TEST_F(LevelUp, EachLevelShowsItsNotice) {
  loadScene("village");
  engine->instantiate("player", rd::Vec3(0, 3, 0));
  data::exp = 100;
  data::checkforlvlup();
  int notices = 0;
  for (auto* e : engine->rootEntities()) notices += e->name == "OSmessage(Clone)";
  EXPECT_EQ(notices, 3);
}

TEST_F(LevelUp, TooLittleExperienceChangesNothing) {
  // One point short of the first gate of 10.
  data::exp = 9;
  data::checkforlvlup();
  EXPECT_EQ(data::level, 1);
  EXPECT_EQ(data::exp, 9);
  EXPECT_EQ(data::remainingsp, 0);
}

TEST(PlayerStateDefaults, AFreshRunStartsFromTheDefaults) {
  // Values away from the defaults are set first, so the checks can't pass on untouched globals.
  data::gold = 5;
  data::levelName = "village";
  data::resetToDefaults();
  EXPECT_EQ(data::gold, 1000);
  EXPECT_EQ(data::level, 1);
  EXPECT_EQ(data::diamonds, 0);
  for (int attribute : {data::strength, data::endurance, data::agility, data::luck}) EXPECT_EQ(attribute, 5);
  EXPECT_EQ(data::hp, 100);
  EXPECT_EQ(data::expgate, 10);
  EXPECT_EQ(data::dungeondifficulty, 1);
  EXPECT_EQ(data::currenthp, 100);
  EXPECT_EQ(data::currentmp, 50);
  EXPECT_EQ(data::totalmp, 100);
  EXPECT_FALSE(data::levelName.has_value());
  EXPECT_EQ(data::monsters.size(), 45u);
  EXPECT_STREQ(data::monsters[44], "enemy_boss_armedskeleton");
}

}  // namespace
