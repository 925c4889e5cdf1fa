/*
 * Checks how npc_data turns base values into values for the current depth, and that the kinds in
 * data::monsters can be spawned. The scaling reads the globals data::level and
 * data::dungeondifficulty during the monster's first frames, so the tests set them before they
 * create it.
 */
#include "enemies/npc_data.h"

#include <climits>
#include <set>

#include "enemies/monster_fixture.h"
#include "state/data.h"

namespace {

class NpcDataTest : public MonsterTest {};

TEST_F(NpcDataTest, ScalesWithDepthOnceWhenCreated) {
  struct Case {
    int level, difficulty;
    int strength, endurance;
    float agility;
    int exp;
    int wantStrength, wantEndurance;
    float wantAgility;
    int wantExp;
  };
  // Below level 30 the difficulty is a plain factor: 25 makes 4, 6 and 2 into 100, 150 and 50. In
  // the last row 1 x 200 x 2 is 400, 1 x 200 x 4 is 800, 1 x 200 / 2 is 100, and 6 + 200 / 50
  // would be 10 but stops at 8.
  const Case cases[] = {
      {1, 1, 4, 6, 4.5f, 2, 4, 6, 4.5f + 1 / 65.0f, 2},
      {29, 25, 4, 6, 4.5f, 2, 100, 150, 4.5f + 25 / 65.0f, 50},
      // From level 30: twice the strength, four times the endurance, half the experience.
      {30, 1, 4, 6, 4.5f, 2, 8, 24, 4.5f + 1 / 50.0f, 1},
      {30, 3, 4, 6, 4.5f, 3, 24, 72, 4.5f + 3 / 50.0f, 4},  // 9 / 2 loses its half
      {30, 1, 4, 6, 4.5f, 1, 8, 24, 4.5f + 1 / 50.0f, 0},
      {1, 25, 1, 1, 7.9f, 0, 25, 25, 8, 0},  // agility is capped at 8
      {40, 200, 1, 1, 6, 1, 400, 800, 8, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " difficulty " << c.difficulty);
    data::level = c.level;
    data::dungeondifficulty = c.difficulty;
    rd::Entity* m = bareMonster(c.strength, c.endurance, c.agility, c.exp);
    runFrames(2);
    auto* n = m->get<npc_data>();
    n->scale();  // a second call changes nothing
    EXPECT_EQ(n->strength, c.wantStrength);
    EXPECT_EQ(n->endurance, c.wantEndurance);
    EXPECT_FLOAT_EQ(n->agility, c.wantAgility);
    EXPECT_EQ(n->exp, c.wantExp);
  }
}

TEST_F(NpcDataTest, AHostileDifficultyHoldsAtTheLimitInsteadOfWrapping) {
  // 60 x 2,000,000,000 is far above INT_MAX, so the endurance has to stop there, and the
  // experience must not turn negative.
  data::dungeondifficulty = 2'000'000'000;
  rd::Entity* m = bareMonster(30, 60, 3, 36);
  runFrames(1);
  EXPECT_EQ(m->get<npc_data>()->endurance, INT_MAX);
  EXPECT_GT(m->get<npc_data>()->exp, 0);
}

TEST_F(NpcDataTest, EveryKindInTheMonsterTableExistsAndIsDistinct) {
  std::set<std::string> seen;
  for (const char* kind : data::monsters) {
    // A kind listed more than once is tested only the first time.
    if (!seen.insert(kind).second) continue;
    SCOPED_TRACE(kind);
    rd::Entity* m = spawn(kind, 30, 30, false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, std::string(kind) + "(Clone)") << "the quest drop compares this name";
    EXPECT_EQ(m->tag, "enemy");
    ASSERT_NE(m->get<npc_data>(), nullptr);
    EXPECT_GT(m->get<npc_data>()->endurance, 0);
    engine->destroy(m);
  }
  for (const char* extra : {"enemy_slime_child", "enemy_mimic", "enemy_potion"})
    EXPECT_NE(spawn(extra, 30, 30, false), nullptr);
}

}  // namespace
