// Monster choice and floor themes.
#include "dungeon/dungeon_functions.h"

#include <gtest/gtest.h>

#include "platform/components/sprite_renderer.h"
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
  // The list's last index is 44. At level 100 a first draw of 45 lies past it, so a second is made
  // from 0 to 43, where the scripted 99 is held to 43. At level 10 the top is 9, so 99 gives 9 in
  // one draw.
  const monsterCase cases[] = {
      {1, {0}, 0, 1},         {10, {9}, 9, 1}, {10, {99}, 9, 1},  // the first draw stays within the level
      {100, {44}, 44, 1},                                         // inside the list: kept, even the last entry
      {100, {45, 99}, 43, 2},                                     // beyond it: drawn again from all but the last
      {100, {70, 0}, 0, 2},
  };
  for (const auto& t : cases) {
    data::level = t.level;
    // Drops scripted numbers a case did not use, which would otherwise feed the next one.
    engine->random.clearScript();
    engine->random.script(t.draws);
    // The counter runs on across cases, so only the difference tells how many draws this call
    // made.
    uint64_t before = engine->random.drawCount();
    EXPECT_EQ(general_functions::SpawnMonster(), std::string("enemies/") + data::monsters[t.entry]) << t.level;
    EXPECT_EQ(engine->random.drawCount() - before, t.drawsMade) << t.level;
  }
  // Far above the list's length and with free draws, so many entries come up; each name must have
  // a template that can be loaded.
  data::level = 500;
  for (int i = 0; i < 200; ++i) {
    std::string name = general_functions::SpawnMonster();
    EXPECT_TRUE(engine->assets.templateDocument(name)) << name;
  }
}

TEST_F(DungeonFunctions, ThemesLoadTheirTwentySixPiecesInOrder) {
  general_functions::ChangeDungeonTheme(1);
  // A reference to the shared list, so it shows each later theme change without being fetched
  // again.
  auto& theme = data::currentDungeonTheme;
  ASSERT_EQ(theme.size(), 26u);
  for (auto& t : theme) ASSERT_NE(t, nullptr);
  EXPECT_EQ(theme[0]->name, "forestGreen00");
  EXPECT_EQ(theme[6]->name, "forestGreen22");
  EXPECT_EQ(theme[9]->name, "forestGreenT02");
  EXPECT_EQ(theme[10]->name, "forestGreen00");
  EXPECT_EQ(theme[19]->name, "forestGreenH1");
  EXPECT_EQ(theme[25]->name, "forestGreenP");
  // Pieces 0 and 10 share a name but come from different folders: the first is a wall picture, the
  // second a ground picture.
  EXPECT_EQ(engine->assets.texture("qelmSprites/Objects/Wall/forestGreen00"), theme[0]);
  EXPECT_EQ(engine->assets.texture("qelmSprites/Objects/Ground/forestGreen00"), theme[10]);
  // A real copy, unlike the reference above; without it the next comparison would set the list
  // against itself.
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
  // With no theme loaded, the first draw picks one; then comes the percent draw, where 29 changes
  // the theme and 30 keeps it, and only a change draws again for the new one. So 1, 29, 0 starts
  // with theme 1 and ends with theme 0.
  const themeCase cases[] = {
      {"first floor, no change", -1, {1, 30}, "forestGreen00"},
      {"first floor, change", -1, {1, 29, 0}, "brickWallDark00"},
      {"kept", 0, {30}, "brickWallDark00"},
      {"changed", 0, {0, 1}, "forestGreen00"},
      {"changed to itself", 1, {29, 1}, "forestGreen00"},
  };
  for (const auto& t : cases) {
    // Emptied for each case, because the theme outlives a floor and would turn a first floor into
    // a later one.
    data::currentDungeonTheme.clear();
    if (t.loaded >= 0) general_functions::ChangeDungeonTheme(t.loaded);
    engine->random.clearScript();
    // The seed is drawn before the theme, so its value must be queued ahead of the case's own
    // draws.
    engine->random.scriptValue(1);  // the floor's seed
    engine->random.script(t.draws);
    loadScene("dungeon2");
    // Nothing left over proves the number of draws as well as the result. It is what tells
    // "changed to itself" from a theme that was simply kept, as both end on the same pictures.
    EXPECT_EQ(engine->random.scriptedLeft(), 0u) << t.what;
    ASSERT_EQ(data::currentDungeonTheme.size(), 26u);
    EXPECT_EQ(data::currentDungeonTheme[0]->name, t.after) << t.what;
  }
}

}  // namespace
