// The floor map: one pixel a cell, the hero, fixed pictures.
#include "dungeon/map_generate.h"

#include <gtest/gtest.h>

#include "dungeon/dungeon_functions.h"
#include "dungeon/dungeon_layout.h"
#include "dungeon/initiateDungeon2.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class FloorMap : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
  }
  // Makes a new map on each call and steps the engine once, so that the picture is painted from
  // the data as it stands then. Set the level name, the grid and the hero's place before calling;
  // an earlier map is not removed here.
  rd::Entity& open() {
    rd::Entity* m = engine->instantiate("map", rd::Vec3(0, 0, 0));
    EXPECT_NE(m, nullptr);
    engine->step();
    return *m->find("mapimage");
  }
  // The grid's row is the picture's x and its column is y, so pixel (1, 2) shows currentmap[1][2].
  static rd::Color pixel(rd::Entity& map, int x, int y) { return map.get<rd::Image>()->texture->getPixel(x, y); }
  rd::Entity* hero = nullptr;
};

TEST_F(FloorMap, PaintsEveryCellAndTheHero) {
  data::levelName = "dungeon";
  // Five rows of four cells give a picture 5 wide and 4 high. The uneven shape exposes swapped
  // axes. In this grid 9 is rock, 1 a wall, 0 floor, 10 the start and 99 an exit.
  data::currentmap = {{9, 1, 1, 9}, {1, 0, 10, 1}, {1, 99, 0, 1}, {9, 1, 1, 9}, {9, 9, 9, 9}};
  hero->transform.setPosition(rd::Vec3(4.4f, 3, 4.6f));  // cell (2, 2)
  rd::Entity& map = open();
  auto* rect = map.get<rd::RectTransform>();
  // Each cell takes 8 units on screen: 5 x 8 = 40 and 4 x 8 = 32.
  EXPECT_EQ(rect->sizeDelta, rd::Vec2(40, 32));
  EXPECT_EQ(rect->anchoredPosition, rd::Vec2(0, 0));
  auto picture = map.get<rd::Image>()->texture;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 5);
  EXPECT_EQ(picture->height(), 4);
  EXPECT_EQ(pixel(map, 0, 0), map_generate::clear);
  EXPECT_EQ(pixel(map, 0, 1), map_generate::black);
  EXPECT_EQ(pixel(map, 1, 1), map_generate::grey);
  EXPECT_EQ(pixel(map, 1, 2), map_generate::grey) << "the start cell";
  EXPECT_EQ(pixel(map, 2, 1), map_generate::red) << "an exit";
  EXPECT_EQ(pixel(map, 2, 2), map_generate::green) << "the hero";
  EXPECT_EQ(pixel(map, 4, 3), map_generate::clear);
  EXPECT_TRUE(picture->pointFilter);
  // The world must not show through the clear rock pixels.
  rd::Entity* backdrop = map.parent()->find("backdrop");
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(backdrop->activeSelf());
  // The backdrop reaches 8 units past the picture on each side: 40 + 16 = 56 and 32 + 16 = 48.
  EXPECT_EQ(backdrop->get<rd::RectTransform>()->sizeDelta, rd::Vec2(56, 48));
  EXPECT_EQ(backdrop->get<rd::Image>()->color.a, 1);
  // Less than half as bright as floor grey, so open cells stand out against it.
  EXPECT_LT(backdrop->get<rd::Image>()->color.r, map_generate::grey.r / 2);
}

// The seed a player can share: shown on a floor that has one, nowhere else.
TEST_F(FloorMap, ShowsTheFloorsSeedOnFloorsOnly) {
  struct Case {
    const char* level;
    int seed;
    bool shown;
  };
  data::currentmap = {{0, 1}, {1, 0}};
  // The last two cases separate the two conditions: a village hides even a seed that is set, and
  // seed 0 on a dungeon floor counts as having none.
  for (const Case& c : {Case{"dungeon", 1912424973, true}, Case{"labirynth", 7, true}, Case{"village", 7, false},
                        Case{"dungeon", 0, false}}) {
    data::levelName = c.level;
    data::floorSeed = c.seed;
    rd::Entity& map = open();
    rd::Entity* label = map.parent()->find("backdrop/seed");
    ASSERT_NE(label, nullptr);
    // The label exists in every case and is only switched off. The whole hierarchy is asked
    // because a hidden backdrop hides the label as well.
    EXPECT_EQ(label->activeInHierarchy(), c.shown) << c.level << " " << c.seed;
    if (c.shown) {
      EXPECT_EQ(label->get<rd::Text>()->text, "Floor seed " + std::to_string(c.seed));
    }
    // The image's parent is destroyed so that the backdrop and label go too, and the step
    // completes the removal before the next case opens its own map.
    engine->destroy(map.parent());
    engine->step();
  }
}

TEST_F(FloorMap, HalfwayPositionsRoundToEven) {
  data::levelName = "dungeon";
  dungeon_layout::fill(data::currentmap, 4, 4, 0);
  // Cutting off the fraction instead would turn 3.5 into 3, and halving that would put the hero in
  // column 1.
  hero->transform.setPosition(rd::Vec3(2.5f, 3, 3.5f));  // 2 and 4: cell (1, 2)
  rd::Entity& map = open();
  EXPECT_EQ(pixel(map, 1, 2), map_generate::green);
}

TEST_F(FloorMap, AHeroParkedOffTheFloorIsLeftOut) {
  data::levelName = "dungeon";
  dungeon_layout::fill(data::currentmap, 50, 50, 0);
  // x = 100 gives row 50, one past the last row of a 50 x 50 grid; -30 gives a negative row beside
  // a valid column; the last lies far beyond both edges.
  for (rd::Vec3 away : {rd::Vec3(100, 100, 100), rd::Vec3(-30, 3, 5), rd::Vec3(1e9f, 3, 1e9f)}) {
    hero->transform.setPosition(away);
    rd::Entity& map = open();
    // The grid is floor throughout, so a hero marker drawn anywhere would break the even grey.
    for (int x = 0; x < 50; ++x)
      for (int y = 0; y < 50; ++y) ASSERT_EQ(pixel(map, x, y), map_generate::grey);
  }
}

TEST_F(FloorMap, LabyrinthsShowTheirFixedPictureAndTheVillageNothing) {
  // A grid of nothing but walls, so that a picture painted from the cells could not pass for the
  // fixed one. At 8 units a cell, 25 cells give the 200 expected below.
  dungeon_layout::fill(data::currentmap, 25, 25, 1);
  data::levelName = "labirynth";
  rd::Entity& map = open();
  EXPECT_EQ(map.get<rd::Image>()->texture, map.get<map_generate>()->labirynthMap);
  EXPECT_NE(map.get<map_generate>()->labirynthMap, nullptr);
  EXPECT_EQ(map.get<rd::RectTransform>()->sizeDelta, rd::Vec2(200, 200));
  EXPECT_TRUE(map.parent()->find("backdrop")->activeSelf());

  data::levelName = "village";
  rd::Entity& none = open();
  EXPECT_EQ(none.get<rd::Image>()->texture, nullptr);
  EXPECT_FALSE(none.parent()->find("backdrop")->activeSelf());
}

TEST_F(FloorMap, ShowsCellsOpenedByDigging) {
  // The scene can come up as another kind of level, so it is loaded again until it is a dungeon.
  loadScene("dungeon2");
  while (data::levelName != "dungeon") loadScene("dungeon2");
  // Dig out the first wall that has a wall neighbour beyond it.
  auto& grid = data::currentmap;
  // -1 means not found yet, and both loops stop at the first hit. Rows start at 1 so that r - 1
  // stays inside the grid. The match is a wall (1) with rock (9) one row before it.
  int wr = -1, wc = -1;
  for (int r = 1; r < 49 && wr < 0; ++r)
    for (int c = 1; c < 49 && wr < 0; ++c)
      if (grid[r][c] == 1 && grid[r - 1][c] == 9) wr = r, wc = c;
  ASSERT_GE(wr, 0);
  // Digging takes two changes: the rock behind becomes a wall, then the old wall becomes floor.
  // The map opened afterwards must show both.
  general_functions::spawnNewWall(wr - 1, wc);
  grid[wr][wc] = 0;
  rd::Entity& map = open();
  EXPECT_EQ(pixel(map, wr, wc), map_generate::grey);
  EXPECT_EQ(pixel(map, wr - 1, wc), map_generate::black);
  // Counting red over the whole picture checks that digging neither hid an exit nor added one.
  int reds = 0;
  for (int x = 0; x < 50; ++x)
    for (int y = 0; y < 50; ++y) reds += pixel(map, x, y) == map_generate::red;
  EXPECT_EQ(reds, 3);
}

}  // namespace
