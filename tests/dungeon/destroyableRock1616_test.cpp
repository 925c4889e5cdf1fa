// Breakable walls: pickaxe hits, explosions, breaking, rubble and diamonds.
#include "dungeon/destroyableRock1616.h"

#include <gtest/gtest.h>

#include <set>

#include "dungeon/dungeon_functions.h"
#include "dungeon/dungeon_layout.h"
#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "support/game_fixture.h"

namespace {

using dungeon_layout::fill;

// Fixture for single walls on a bare grid. Tests call the walls' collision and trigger handlers
// directly with a stand-alone bullet or blast, so no physics has to bring them together.
class BreakableWall : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    data::currentWall = rd::TemplateRef{"destroyableRock1616"};
    data::currentFloor = rd::TemplateRef{"ground1616"};
    data::listOfBorderColors = {rd::Color::fromBytes(20, 12, 28), rd::Color::fromBytes(68, 36, 52)};
    // All floor to begin with, so a breaking wall uncovers no rock unless a test puts some there.
    fill(data::currentmap, 50, 50, dungeon_layout::floorCode);
    bullet = engine->createEntity("arrow");
    bullet->tag = "Bullet";
    blast = engine->createEntity("blast");
    blast->tag = "explosion";
    wear(true);
  }
  // Slot 2 of the worn items is where a wall looks for the pickaxe. Each call puts a new weapon
  // there in place of the last one.
  void wear(bool pickaxe) {
    rd::Entity* weapon = engine->createEntity("weapon");
    weapon->add<itemstats>()->isPickaxe = pickaxe;
    inventory::inv[2] = weapon;
  }
  // A wall on (r, c) of the current grid.
  destroyableRock1616& wallAt(int r, int c) {
    // The wall's position, its own xPos and yPos, and the grid code must agree, since breaking
    // uses them to change the grid and place new pieces. Cell (7, 8) stands at x 14 and z 16.
    rd::Entity* e = engine->instantiate("destroyableRock1616", rd::Vec3(2.0f * r, 2, 2.0f * c));
    auto* rock = e->get<destroyableRock1616>();
    rock->xPos = r;
    rock->yPos = c;
    data::currentmap[r][c] = dungeon_layout::wallCode;
    return *rock;
  }
  void hit(destroyableRock1616& w, int times = 1) {
    for (int i = 0; i < times; ++i) w.onCollisionEnter(*bullet);
  }
  std::vector<rd::Entity*> placed(const std::string& name) const {
    std::vector<rd::Entity*> out;
    // An entity that has been destroyed can still be listed until the engine clears it away, so
    // removed ones are skipped.
    for (rd::Entity* e : engine->rootEntities())
      if (e->name == name && !e->isRemoved()) out.push_back(e);
    return out;
  }
  rd::Entity* bullet = nullptr;
  rd::Entity* blast = nullptr;
};

TEST_F(BreakableWall, GivesWayAfterItsHitsOrAnExplosionAndOneHit) {
  struct breakCase {
    const char* what;
    int endurance;
    bool blastFirst;
    int hits;
    bool broken;
  };
  // Each pickaxe hit takes one from the endurance: 5 outlasts four hits and breaks on the fifth.
  // An explosion breaks nothing by itself, but afterwards even a wall of 999 falls to one hit.
  const breakCase cases[] = {
      {"four pickaxe hits", 5, false, 4, false},
      {"five pickaxe hits", 5, false, 5, true},
      {"labyrinth wall, 998 hits", 999, false, 998, false},
      {"labyrinth wall, 999 hits", 999, false, 999, true},
      {"explosion, then one hit", 999, true, 1, true},
      {"explosion alone", 5, true, 0, false},
  };
  int row = 5;
  for (const auto& t : cases) {
    destroyableRock1616& w = wallAt(row, 5);
    w.endurance = t.endurance;
    if (t.blastFirst) w.onTriggerEnter(*blast);
    hit(w, t.hits);
    // The wall can still be asked after it broke, because no engine step has run since the hit.
    EXPECT_EQ(w.entity().isRemoved(), t.broken) << t.what;
    EXPECT_EQ(data::currentmap[row][5], t.broken ? 0 : 1) << t.what;
    if (t.blastFirst) {
      EXPECT_TRUE(w.firsthit) << t.what << ": an explosion prepares the cracked copy too";
    }
    // Rows 5, 9, 13 and so on keep the walls apart, so no case touches the cells around another.
    row += 4;
  }
  // Three of the six cases break their wall, and each leaves one heap of rubble and one piece of
  // ground.
  EXPECT_EQ(placed("destroyableRockRocks(Clone)").size(), 3u);
  EXPECT_EQ(placed("ground1616(Clone)").size(), 3u);
}

TEST_F(BreakableWall, BrokenWallLeavesGroundAndRubbleWhereItStood) {
  destroyableRock1616& w = wallAt(7, 8);
  w.onTriggerEnter(*blast);
  hit(w);
  ASSERT_EQ(placed("ground1616(Clone)").size(), 1u);
  // The ground lies at height 1 and the rubble at 2, the wall's own height, both in the middle of
  // cell (7, 8).
  EXPECT_EQ(placed("ground1616(Clone)")[0]->transform.position(), rd::Vec3(14, 1, 16));
  EXPECT_EQ(rd::screenAngleDegrees(placed("ground1616(Clone)")[0]->transform.rotation()), 0);
  ASSERT_EQ(placed("destroyableRockRocks(Clone)").size(), 1u);
  EXPECT_EQ(placed("destroyableRockRocks(Clone)")[0]->transform.position(), rd::Vec3(14, 2, 16));
}

TEST_F(BreakableWall, OtherWeaponsLeaveWallsAsTheyWere) {
  wear(false);
  destroyableRock1616& w = wallAt(5, 5);
  // Holds the texture itself, not its pixels, so the later check also fails if the wall merely
  // swapped in an identical copy.
  auto picture = w.entity().get<rd::SpriteRenderer>()->texture;
  hit(w, 10);
  EXPECT_EQ(w.endurance, 5);
  EXPECT_FALSE(w.firsthit);
  EXPECT_EQ(w.entity().get<rd::SpriteRenderer>()->texture, picture);
  // An empty slot must be handled like a weapon that is no pickaxe: the hit does nothing.
  inventory::inv[2] = nullptr;
  hit(w);
  EXPECT_EQ(w.endurance, 5) << "nothing worn";
}

TEST_F(BreakableWall, CracksAreBorderColouredSpecksOnAPrivateCopy) {
  destroyableRock1616& w = wallAt(5, 5);
  auto original = w.entity().get<rd::SpriteRenderer>()->texture;
  // A copy of the pixels from before the hit, needed to show later that the cracks were not drawn
  // into the original.
  std::vector<rd::Color> before = original->getPixels();
  hit(w);
  ASSERT_TRUE(w.firsthit);
  EXPECT_EQ(w.originaltexture, original);
  auto cracked = w.entity().get<rd::SpriteRenderer>()->texture;
  ASSERT_EQ(cracked, w.detorioratedtexture);
  ASSERT_NE(cracked, original);
  EXPECT_EQ(original->getPixels(), before) << "the shared theme picture is never written";
  int changed = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      rd::Color c = cracked->getPixel(x, y);
      // A speck of the same colour as the pixel beneath it cannot be seen here, and two specks on
      // one pixel count once. The count is therefore only held between 1 and 11, not to an exact
      // number.
      if (c == original->getPixel(x, y)) continue;
      ++changed;
      EXPECT_TRUE(c == data::listOfBorderColors[0] || c == data::listOfBorderColors[1]);
    }
  EXPECT_GT(changed, 0);
  EXPECT_LE(changed, 11);
}

TEST_F(BreakableWall, ExposedRockBecomesNewWalls) {
  // Rock all round: eight new walls, in the cells around.
  fill(data::currentmap, 50, 50, dungeon_layout::rockCode);
  // Writes the wall code over the rock in the middle, so only the eight cells around it are still
  // rock.
  destroyableRock1616& w = wallAt(20, 20);
  w.endurance = 1;
  hit(w);
  EXPECT_TRUE(w.entity().isRemoved());
  auto walls = placed("destroyableRock1616(Clone)");
  std::set<std::pair<int, int>> cells;
  for (rd::Entity* e : walls) {
    auto* rock = e->get<destroyableRock1616>();
    EXPECT_EQ(e->transform.position(), rd::Vec3(2.0f * rock->xPos, 2, 2.0f * rock->yPos));
    EXPECT_LE(std::abs(rock->xPos - 20), 1);
    EXPECT_LE(std::abs(rock->yPos - 20), 1);
    EXPECT_EQ(rock->endurance, 5);
    EXPECT_EQ(data::currentmap[rock->xPos][rock->yPos], dungeon_layout::wallCode);
    // Eight distinct cells within one step of (20, 20) must be the eight neighbours: the middle is
    // ruled out, as each listed cell holds the wall code and the middle ends up as floor.
    cells.insert({rock->xPos, rock->yPos});
  }
  EXPECT_EQ(cells.size(), 8u);
  EXPECT_EQ(data::currentmap[20][20], dungeon_layout::floorCode);

  // Floor and wall all round: none.
  fill(data::currentmap, 50, 50, dungeon_layout::floorCode);
  // A neighbour that is already marked as a wall must not get a second wall entity.
  data::currentmap[29][30] = dungeon_layout::wallCode;
  destroyableRock1616& v = wallAt(30, 30);
  v.endurance = 1;
  hit(v);
  EXPECT_TRUE(v.entity().isRemoved());
  // The eight are those of the first half; the wall just broken is removed and so is not counted.
  EXPECT_EQ(placed("destroyableRock1616(Clone)").size(), 8u) << "no new walls";
}

TEST_F(BreakableWall, LuckyPlayersFindDiamonds) {
  // Too little luck for even one diamond, and the next value allows up to three.
  data::luck = 9;
  destroyableRock1616& w = wallAt(5, 5);
  w.endurance = 1;
  hit(w);
  EXPECT_TRUE(placed("diamond(Clone)").empty());

  data::luck = 35;
  int most = 0;
  for (int i = 0; i < 40; ++i) {
    // Clears the last round's diamonds, and the step lets the engine finish removing them, so each
    // count belongs to one wall.
    for (rd::Entity* d : placed("diamond(Clone)")) engine->destroy(d);
    engine->step();
    // Rows run from 10 to 39 and then start over: round 30 uses row 10 again, where wallAt puts a
    // wall back on the floor left by round 0.
    destroyableRock1616& x = wallAt(10 + i % 30, 10);
    x.endurance = 1;
    hit(x);
    auto diamonds = placed("diamond(Clone)");
    EXPECT_LE(diamonds.size(), 3u);
    most = std::max(most, static_cast<int>(diamonds.size()));
    rd::Vec3 at = x.entity().transform.position();
    for (rd::Entity* d : diamonds) {
      rd::Vec3 off = d->transform.position() - at;
      // Each diamond lies on the wall's position or one unit lower along x or z, which is half a
      // cell, so several can lie side by side.
      EXPECT_TRUE(off.x == 0 || off.x == -1);
      EXPECT_TRUE(off.z == 0 || off.z == -1);
      EXPECT_EQ(off.y, 0);
    }
  }
  // The number varies from wall to wall; over forty walls the best must reach three, though no
  // single wall has to.
  EXPECT_EQ(most, 3);
}

TEST_F(BreakableWall, WallsOnTheGridsEdgeHold) {
  // A labyrinth's border after an explosion, a cave dug out to its last row:
  // behind them there is no floor to walk on.
  struct edgeCase {
    int size, r, c;
  };
  // Covers the first row, first column, last row, last column and a corner, in both grid sizes;
  // the last index is 24 in a grid of 25 and 49 in one of 50.
  for (edgeCase t : {edgeCase{25, 0, 7}, {25, 24, 24}, {25, 12, 0}, {50, 49, 10}, {50, 10, 49}}) {
    fill(data::currentmap, t.size, t.size, dungeon_layout::rockCode);
    destroyableRock1616& w = wallAt(t.r, t.c);
    w.endurance = 999;
    // After an explosion one hit would bring down a wall further in, so three hits without effect
    // show that the edge itself holds.
    w.onTriggerEnter(*blast);
    hit(w, 3);
    EXPECT_FALSE(w.entity().isRemoved()) << t.r << "," << t.c;
    EXPECT_EQ(data::currentmap[t.r][t.c], dungeon_layout::wallCode);
    EXPECT_EQ(static_cast<int>(data::currentmap.size()), t.size);
  }
  EXPECT_TRUE(placed("ground1616(Clone)").empty());
  // A wall one cell in breaks, and finds rock only inside the grid.
  fill(data::currentmap, 25, 25, dungeon_layout::rockCode);
  destroyableRock1616& inner = wallAt(1, 1);
  inner.endurance = 1;
  hit(inner);
  EXPECT_TRUE(inner.entity().isRemoved());
  // The corner turned from rock to wall: edge cells may receive new walls even though walls there
  // cannot be broken.
  EXPECT_EQ(data::currentmap[0][0], dungeon_layout::wallCode);
}

TEST_F(BreakableWall, NewWallsOutsideTheGridAreNotMade) {
  fill(data::currentmap, 25, 25, dungeon_layout::rockCode);
  general_functions::spawnNewWall(-1, 3);
  // Column 25 is one past the last, 24, just as row -1 above is one before the first. Both calls
  // must leave without touching the grid.
  general_functions::spawnNewWall(3, 25);
  EXPECT_TRUE(placed("destroyableRock1616(Clone)").empty());
  general_functions::spawnNewWall(3, 24);
  ASSERT_EQ(placed("destroyableRock1616(Clone)").size(), 1u);
  EXPECT_EQ(placed("destroyableRock1616(Clone)")[0]->transform.position(), rd::Vec3(6, 2, 48));
  EXPECT_EQ(data::currentmap[3][24], dungeon_layout::wallCode);
}

}  // namespace
