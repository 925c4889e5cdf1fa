// The Restore window: what a row says, the empty list, and Back before a restore.
#include "flow/restorewindow.h"

#include <gtest/gtest.h>

#include "app/input_script.h"
#include "persistence/records/save_files.h"
#include "persistence/save_operations.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

// The tests reach the window in two ways: through the main menu's button, or through open(), which
// needs no menu press.
class RestoreWindow : public GameTest {
 protected:
  // The frame after instantiate lets the new window set itself up before a test reads it. The
  // result is null when the template or its component is absent, so callers assert on it first.
  restorewindow* open() {
    rd::Entity* e = engine->instantiate("UI/restore", rd::Vec3(0, 0, 0));
    runFrames(1);
    return e ? e->get<restorewindow>() : nullptr;
  }
  // The path starts below the window's root, whose name carries the "(Clone)" suffix of an
  // instantiated template. An absent entity counts as inactive too.
  bool active(const char* path) {
    rd::Entity* e = engine->find(std::string("restore(Clone)/") + path);
    return e && e->activeInHierarchy();
  }
};

TEST_F(RestoreWindow, ARowTellsDateLevelGoldAndWhereTheHeroWas) {
  rd::records::BackupSet b;
  b.stats.emplace();
  b.stats->level = 12;
  b.stats->gold = 3400;
  // A save without a level name reads as the village, and the depth is told for both dungeon and
  // labirynth but not for the village or the arena.
  const struct {
    std::optional<std::string> levelName;
    int depth;
    const char* where;
  } cases[] = {{"village", 1, "the village"},
               {std::nullopt, 1, "the village"},
               {"dungeon", 5, "the dungeon, depth 5"},
               {"labirynth", 7, "the dungeon, depth 7"},
               {"gladiatorArena", 1, "the arena"}};
  for (const auto& c : cases) {
    b.stats->levelName = c.levelName;
    b.stats->dungeondifficulty = c.depth;
    const std::string text = restorewindow::describe(b);
    EXPECT_NE(text.find("Level 12, 3400 gold, " + std::string(c.where)), std::string::npos) << text;
  }
  // rfind with position 0 matches at the very start or not at all, so the row has to begin with
  // these words.
  b.saved = 0;
  EXPECT_EQ(restorewindow::describe(b).rfind("an earlier day", 0), 0u) << "a save from before dates were kept";
}

TEST_F(RestoreWindow, NothingToRestoreSaysSo) {
  loadScene("mainmenu");
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/restore"));
  runFrames(1);
  auto* w = engine->findWithTag("restorewindow")->get<restorewindow>();
  EXPECT_EQ(w->listed, 0);
  EXPECT_TRUE(active("panel/list/empty"));
  EXPECT_FALSE(active("panel/list/row0"));
  w->choose(0);  // no such row
  EXPECT_FALSE(active("panel/confirm"));
}

TEST_F(RestoreWindow, BackLeavesTheSavesAsTheyAre) {
  loadScene("mainmenu");
  // Three saves give two rows: the newest, with 300 gold, is what Continue loads and is not
  // listed. The last row, row1, holds the oldest, with 100.
  for (int gold : {100, 200, 300}) {
    data::gold = gold;
    ASSERT_TRUE(general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack));
  }
  auto* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->listed, 2);
  EXPECT_TRUE(active("panel/list/row1"));
  EXPECT_FALSE(active("panel/list/row2"));
  pressEntity(*engine, "restore(Clone)/panel/list/row1");
  EXPECT_TRUE(active("panel/confirm"));
  EXPECT_FALSE(active("panel/list"));
  pressEntity(*engine, "restore(Clone)/panel/confirm/no");
  EXPECT_TRUE(active("panel/list"));
  EXPECT_EQ(w->restored, 0);
  // Clearing the gold in memory means the 300 below can come from nothing but the loaded file.
  data::gold = 0;
  ASSERT_TRUE(loadSavedGame());
  EXPECT_EQ(data::gold, 300);
  // And a restore, confirmed, is what Continue then loads.
  pressEntity(*engine, "restore(Clone)/panel/list/row1");
  pressEntity(*engine, "restore(Clone)/panel/confirm/yes");
  EXPECT_GT(w->restored, 0);
  ASSERT_TRUE(loadSavedGame());
  EXPECT_EQ(data::gold, 100);
}

}  // namespace
