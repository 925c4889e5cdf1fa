#include "enemies/enemy_teleporting.h"

#include "enemies/monster_fixture.h"
#include "state/data.h"

namespace {

class JumperTest : public MonsterTest {
 protected:
  // A 10 x 10 floor with a wall cell at (3, 3).
  void floor() {
    data::currentmap.assign(10, std::vector<int>(10, 0));
    data::currentmap[3][3] = 1;
  }
};

TEST_F(JumperTest, JumpsOnlyOntoFloorCellsNearWhereTheHeroWas) {
  struct Case {
    bool grid;
    rd::Vec3 heroWas;
    double x, z;  // the two draws
    bool jumps;
  };
  const Case cases[] = {
      {true, {6, 3, 6}, 4, 4, true},       // cell (2, 2)
      {true, {6, 3, 6}, 6, 7, false},      // cell (3, 3): a wall
      {true, {6, 3, 6}, 1, 1, true},       // cell (0, 0)
      {true, {0, 3, 0}, -5, 0, false},     // cell -2: off the grid
      {true, {18, 3, 18}, 22, 18, false},  // cell 11: past it
      {false, {6, 3, 6}, 4, 4, false},     // no floor grid at all (the village)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
    data::currentmap.clear();
    if (c.grid) floor();
    heroAt(c.heroWas.x, c.heroWas.z);
    rd::Entity* m = spawn("enemy_hipman", 30, 30);
    rd::Vec3 before = pos(m);
    heroAt(-50, -50);  // where he is now does not matter
    engine->random.script({c.x, c.z});
    m->get<enemy_teleporting>()->Teleport();
    runFrames(1);
    if (c.jumps) {
      EXPECT_FLOAT_EQ(pos(m).x, static_cast<float>(c.x));
      EXPECT_FLOAT_EQ(pos(m).z, static_cast<float>(c.z));
      EXPECT_EQ(count("teleport_puff(Clone)"), 1);
    } else {
      EXPECT_FLOAT_EQ(pos(m).x, before.x);
      EXPECT_EQ(count("teleport_puff(Clone)"), 0);
    }
    engine->destroy(m);
    runSeconds(0.7);
  }
}

}  // namespace
