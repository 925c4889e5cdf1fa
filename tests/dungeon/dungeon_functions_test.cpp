// Monster choice, themes, the floor map and small scenery.
#include <gtest/gtest.h>

#include "dungeon/dungeon_functions.h"
#include "dungeon/dungeon_layout.h"
#include "dungeon/initiateDungeon2.h"
#include "dungeon/join_meshes.h"
#include "dungeon/map_generate.h"
#include "dungeon/scenery.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class DungeonFunctions : public GameTest {};

TEST_F(DungeonFunctions, SpawnMonsterDrawsFromTheHerosLevel) {
  struct monsterCase {
    int level;
    std::initializer_list<double> draws;
    int entry;
    uint64_t drawsMade;
  };
  const monsterCase cases[] = {
      {1, {0}, 0, 1},
      {10, {9}, 9, 1},
      {10, {99}, 9, 1},       // the first draw stays within the level
      {100, {44}, 44, 1},     // inside the list: kept, even the last entry
      {100, {45, 99}, 43, 2}, // beyond it: drawn again from all but the last
      {100, {70, 0}, 0, 2},
  };
  for (const auto& t : cases) {
    data::level = t.level;
    engine->random.clearScript();
    engine->random.script(t.draws);
    uint64_t before = engine->random.drawCount();
    EXPECT_EQ(general_functions::SpawnMonster(), std::string("enemies/") + data::monsters[t.entry]) << t.level;
    EXPECT_EQ(engine->random.drawCount() - before, t.drawsMade) << t.level;
  }
  data::level = 500;
  for (int i = 0; i < 200; ++i) {
    std::string name = general_functions::SpawnMonster();
    EXPECT_TRUE(engine->assets.templateDocument(name)) << name;
  }
}

TEST_F(DungeonFunctions, ThemesLoadTheirTwentySixPiecesInOrder) {
  general_functions::ChangeDungeonTheme(1);
  auto& theme = data::currentDungeonTheme;
  ASSERT_EQ(theme.size(), 26u);
  for (auto& t : theme) ASSERT_NE(t, nullptr);
  EXPECT_EQ(theme[0]->name, "forestGreen00");
  EXPECT_EQ(theme[6]->name, "forestGreen22");
  EXPECT_EQ(theme[9]->name, "forestGreenT02");
  EXPECT_EQ(theme[10]->name, "forestGreen00");
  EXPECT_EQ(theme[19]->name, "forestGreenH1");
  EXPECT_EQ(theme[25]->name, "forestGreenP");
  EXPECT_EQ(engine->assets.texture("qelmSprites/Objects/Wall/forestGreen00"), theme[0]);
  EXPECT_EQ(engine->assets.texture("qelmSprites/Objects/Ground/forestGreen00"), theme[10]);
  auto before = theme;
  general_functions::ChangeDungeonTheme(1);
  EXPECT_EQ(theme, before) << "reloading the loaded theme gives the same pictures";
  general_functions::ChangeDungeonTheme(0);
  EXPECT_EQ(theme[25]->name, "brickWallDarkP");
}

TEST_F(DungeonFunctions, AFloorKeepsItsThemeUnlessTheThirtyPercentDrawHits) {
  struct themeCase {
    const char* what;
    int loaded;  // -1: none yet
    std::initializer_list<double> draws;
    const char* after;
  };
  const themeCase cases[] = {
      {"first floor, no change", -1, {1, 30}, "forestGreen00"},
      {"first floor, change", -1, {1, 29, 0}, "brickWallDark00"},
      {"kept", 0, {30}, "brickWallDark00"},
      {"changed", 0, {0, 1}, "forestGreen00"},
      {"changed to itself", 1, {29, 1}, "forestGreen00"},
  };
  for (const auto& t : cases) {
    data::currentDungeonTheme.clear();
    if (t.loaded >= 0) general_functions::ChangeDungeonTheme(t.loaded);
    engine->random.clearScript();
    engine->random.script(t.draws);
    loadScene("dungeon2");
    EXPECT_EQ(engine->random.scriptedLeft(), 0u) << t.what;
    ASSERT_EQ(data::currentDungeonTheme.size(), 26u);
    EXPECT_EQ(data::currentDungeonTheme[0]->name, t.after) << t.what;
  }
}

class FloorMap : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
  }
  rd::Entity& open() {
    rd::Entity* m = engine->instantiate("map", rd::Vec3(0, 0, 0));
    EXPECT_NE(m, nullptr);
    engine->step();
    return *m->find("mapimage");
  }
  static rd::Color pixel(rd::Entity& map, int x, int y) { return map.get<rd::Image>()->texture->getPixel(x, y); }
  rd::Entity* hero = nullptr;
};

TEST_F(FloorMap, PaintsEveryCellAndTheHero) {
  data::levelName = "dungeon";
  data::currentmap = {{9, 1, 1, 9}, {1, 0, 10, 1}, {1, 99, 0, 1}, {9, 1, 1, 9}, {9, 9, 9, 9}};
  hero->transform.setPosition(rd::Vec3(4.4f, 3, 4.6f));  // cell (2, 2)
  rd::Entity& map = open();
  auto* rect = map.get<rd::RectTransform>();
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
}

TEST_F(FloorMap, HalfwayPositionsRoundToEven) {
  data::levelName = "dungeon";
  dungeon_layout::fill(data::currentmap, 4, 4, 0);
  hero->transform.setPosition(rd::Vec3(2.5f, 3, 3.5f));  // 2 and 4: cell (1, 2)
  rd::Entity& map = open();
  EXPECT_EQ(pixel(map, 1, 2), map_generate::green);
}

TEST_F(FloorMap, AHeroParkedOffTheFloorIsLeftOut) {
  data::levelName = "dungeon";
  dungeon_layout::fill(data::currentmap, 50, 50, 0);
  for (rd::Vec3 away : {rd::Vec3(100, 100, 100), rd::Vec3(-30, 3, 5), rd::Vec3(1e9f, 3, 1e9f)}) {
    hero->transform.setPosition(away);
    rd::Entity& map = open();
    for (int x = 0; x < 50; ++x)
      for (int y = 0; y < 50; ++y) ASSERT_EQ(pixel(map, x, y), map_generate::grey);
  }
}

TEST_F(FloorMap, LabyrinthsShowTheirFixedPictureAndTheVillageNothing) {
  dungeon_layout::fill(data::currentmap, 25, 25, 1);
  data::levelName = "labirynth";
  rd::Entity& map = open();
  EXPECT_EQ(map.get<rd::Image>()->texture, map.get<map_generate>()->labirynthMap);
  EXPECT_NE(map.get<map_generate>()->labirynthMap, nullptr);
  EXPECT_EQ(map.get<rd::RectTransform>()->sizeDelta, rd::Vec2(200, 200));

  data::levelName = "village";
  rd::Entity& none = open();
  EXPECT_EQ(none.get<rd::Image>()->texture, nullptr);
}

TEST_F(FloorMap, ShowsCellsOpenedByDigging) {
  loadScene("dungeon2");
  while (data::levelName != "dungeon") loadScene("dungeon2");
  // Dig out the first wall that has a wall neighbour beyond it.
  auto& grid = data::currentmap;
  int wr = -1, wc = -1;
  for (int r = 1; r < 49 && wr < 0; ++r)
    for (int c = 1; c < 49 && wr < 0; ++c)
      if (grid[r][c] == 1 && grid[r - 1][c] == 9) wr = r, wc = c;
  ASSERT_GE(wr, 0);
  general_functions::spawnNewWall(wr - 1, wc);
  grid[wr][wc] = 0;
  rd::Entity& map = open();
  EXPECT_EQ(pixel(map, wr, wc), map_generate::grey);
  EXPECT_EQ(pixel(map, wr - 1, wc), map_generate::black);
  int reds = 0;
  for (int x = 0; x < 50; ++x)
    for (int y = 0; y < 50; ++y) reds += pixel(map, x, y) == map_generate::red;
  EXPECT_EQ(reds, 3);
}

TEST_F(DungeonFunctions, DebrisPiecesTakeASmallPictureAndATurn) {
  std::set<std::string> pictures;
  for (int i = 0; i < 30; ++i) {
    rd::Entity* e = engine->createEntity("debris");
    e->add<debrisGenerator>();
    engine->step();
    auto* sprite = e->get<rd::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect, glm::ivec4(0, 0, 8, 8));
    EXPECT_EQ(sprite->texture->width(), 8);
    pictures.insert(sprite->texture->name);
    // Laid flat, turned by a whole number of degrees.
    rd::Quat q = e->transform.rotation();
    bool flat = false;
    for (int d = 0; d < 360 && !flat; ++d)
      flat = std::abs(glm::dot(q, rd::eulerDegrees(rd::Vec3(90, static_cast<float>(d), 0)))) > 0.99999f;
    EXPECT_TRUE(flat);
  }
  EXPECT_GT(pictures.size(), 3u);
}

TEST_F(DungeonFunctions, TheCeilingHidesThenHoversOverTheHero) {
  rd::Entity* hero = engine->instantiate("player", rd::Vec3(4, 3, 6));
  rd::Entity* ceiling = engine->createEntity("ceiling");
  ceiling->add<CeilingScript>();
  engine->step();
  EXPECT_FALSE(ceiling->activeSelf());
  hero->transform.setPosition(rd::Vec3(10, 3, -2));
  runSeconds(1.05);
  EXPECT_EQ(ceiling->transform.position(), rd::Vec3(10, 3.1f, -2));
  EXPECT_FALSE(ceiling->activeSelf());
  runSeconds(4);
  EXPECT_TRUE(ceiling->activeSelf());
}

TEST_F(DungeonFunctions, JoinedPiecesDrawAndCollideAsOne) {
  // Two 16 x 16 tiles side by side along x, under a parent standing at (10, 0, 4).
  rd::Entity* set = engine->createEntity("set");
  set->transform.setPosition(rd::Vec3(10, 0, 4));
  auto tile = rd::Texture::create(16, 16);
  tile->fill(rd::Color{1, 0, 0, 1});
  for (float x : {0.0f, 2.0f}) {
    rd::Entity* piece = engine->createEntity("piece", set);
    piece->transform.localPosition = rd::Vec3(x, 0, 0);
    piece->add<rd::SpriteRenderer>()->texture = tile;
  }
  set->add<join_meshes>();
  engine->step();
  EXPECT_EQ(set->transform.position(), rd::Vec3(10, 0, 4));
  for (rd::Entity* piece : set->children()) EXPECT_FALSE(piece->activeSelf());
  auto* sprite = set->get<rd::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture->width(), 32);
  EXPECT_EQ(sprite->texture->height(), 16);
  EXPECT_EQ(sprite->texture->getPixel(31, 15), (rd::Color{1, 0, 0, 1}));
  auto* box = set->get<rd::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size.x, 4);
  EXPECT_EQ(box->size.z, 2);
}

}  // namespace
