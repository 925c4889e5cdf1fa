#include "state/data.h"

#include "platform/engine.h"
#include "presentation/notices.h"

// The monster tables stay in code, not content: the spawning rules index them by a draw
// from the hero's level (repeats weight a kind), so their order is part of the rules.
const std::array<const char*, 3> data::bossess = {"enemy_boss_evileye", "enemy_boss_skullshaman",
                                                  "enemy_boss_bigzombie"};

// clang-format off
const std::array<const char*, 45> data::monsters = {
    "enemy_weakspider",        "enemy_weakBat",          "enemy_weakBat",         "enemy_spider_hive",
    "enemy_slime",             "enemy_slime",            "enemy_skeleton",        "enemy_skeleton",
    "enemy_skeleton",          "enemy_armedSkeleton",    "enemy_armedSkeleton",   "enemy_orc",
    "enemy_orc",               "enemy_orcNaked",         "enemy_orcNaked",        "enemy_orcNaked",
    "enemy_cyclops",           "enemy_cyclops",          "enemy_cyclops",         "enemy_hipman",
    "enemy_hipman",            "enemy_hipman",           "enemy_karateman",       "enemy_karateman",
    "enemy_littleDevil",       "enemy_littleDevil",      "enemy_littleDevil",     "enemy_mummy",
    "enemy_mummy",             "enemy_mummy",            "enemy_snail",           "enemy_boss_bigzombie",
    "enemy_boss_skullshaman",  "enemy_boss_evileye",     "enemy_boss_oldmage",    "enemy_boss_fireman",
    "enemy_bigeye",            "enemy_snail",            "enemy_blackskull",      "enemy_hoodlum",
    "enemy_viper",             "enemy_twohead",          "enemy_boss_jelly",      "enemy_boss_armedskeleton",
    "enemy_boss_armedskeleton"};
// clang-format on

const std::array<const char*, 2> data::dungeonThemes = {"brickWallDark", "forestGreen"};

namespace {

using patternGrid = std::vector<std::vector<int>>;

patternGrid marked(int size, std::initializer_list<std::pair<int, int>> cells) {
  patternGrid g(static_cast<size_t>(size), std::vector<int>(static_cast<size_t>(size), 0));
  for (auto [r, c] : cells) g[static_cast<size_t>(r)][static_cast<size_t>(c)] = 1;
  return g;
}

// The border of the 17 x 17 grid at every second cell.
patternGrid everySecondBorderCell() {
  patternGrid g = marked(17, {});
  for (size_t k = 0; k < 17; k += 2) g[0][k] = g[16][k] = g[k][0] = g[k][16] = 1;
  return g;
}

}  // namespace

// clang-format off
const std::vector<patternGrid> data::particlePatterns = {
    marked(17, {{6, 8}, {8, 6}, {8, 10}, {10, 8}}),
    marked(17, {{6, 8}, {7, 7}, {7, 9}, {8, 6}, {8, 10}, {9, 7}, {9, 9}, {10, 8}}),
    marked(17, {{0, 6}, {0, 10}, {6, 0}, {6, 8}, {6, 16}, {8, 6}, {8, 10}, {10, 0}, {10, 8}, {10, 16}, {16, 6},
                {16, 10}}),
    marked(17, {{0, 0}, {0, 2}, {0, 14}, {0, 16}, {2, 0}, {2, 16}, {14, 0}, {14, 16}, {16, 0}, {16, 2}, {16, 14},
                {16, 16}}),
    // The top and bottom rows are marked at column 13, the sides at row 12.
    marked(17, {{0, 0}, {0, 4}, {0, 8}, {0, 13}, {0, 16}, {4, 0}, {4, 16}, {8, 0}, {8, 16}, {12, 0}, {12, 16},
                {16, 0}, {16, 4}, {16, 8}, {16, 13}, {16, 16}}),
    everySecondBorderCell(),
};

const std::vector<patternGrid> data::particlePatternsBursts = {
    marked(7, {{0, 0}, {0, 6}, {2, 3}, {3, 1}, {3, 5}, {4, 3}, {6, 0}, {6, 6}}),
    marked(7, {{0, 1}, {0, 5}, {1, 2}, {1, 4}, {2, 3}, {4, 3}, {5, 2}, {5, 4}, {6, 1}, {6, 5}}),
    // A diamond lattice.
    marked(7, {{0, 0}, {0, 1}, {0, 5}, {0, 6}, {1, 0}, {1, 2}, {1, 4}, {1, 6}, {2, 1}, {2, 3}, {2, 5}, {3, 2},
               {3, 4}, {4, 1}, {4, 3}, {4, 5}, {5, 0}, {5, 2}, {5, 4}, {5, 6}, {6, 0}, {6, 1}, {6, 5}, {6, 6}}),
    // A four-armed swirl.
    marked(7, {{0, 0}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {1, 0}, {1, 3}, {2, 0}, {2, 3}, {3, 0}, {3, 1}, {3, 2},
               {3, 4}, {3, 5}, {3, 6}, {4, 3}, {4, 6}, {5, 3}, {5, 6}, {6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 6}}),
};
// clang-format on

void data::checkforlvlup() {
  int gained = 0;
  while (exp >= expgate) {
    ++level;
    general_functions::showOSmessage("Level!");
    remainingsp += 20;
    exp -= expgate;
    expgate = rd::saturatingInt(5 * std::int64_t{level} * (level + 1));
    ++gained;
  }
  // One submission per level gained, each with the final level.
  if (!rd::Engine::exists()) return;
  if (gained > 0) rd::Engine::current().audio().play("levelup");
  auto& services = rd::Engine::current().services;
  for (int i = 0; i < gained; ++i)
    if (level >= 1 && services && services->isSignedIn())
      services->submitScore(experienceLeaderboard, level, [](bool) {});
}

namespace {

// Every field a run can change, once: the defaults live only in data.h.
// clang-format off
#define RD_DATA_STATE(X)                                                                                   \
  X(defaultSkin) X(sprite1) X(sprite2) X(spritespersecond) X(divProtState) X(rageActive) X(fireRate)                     \
  X(hp) X(mp) X(currenthp) X(currentmp) X(totalhp) X(totalmp) X(exp) X(level) X(remainingsp) X(expgate)  \
  X(strength) X(endurance) X(agility) X(luck) X(totalstrength) X(totalendurance) X(totalagility)          \
  X(totalluck) X(gold) X(diamonds) X(dungeondifficulty) X(monsterskilled) X(mapAvailable) X(levelName) X(floorSeed) \
  X(clearedArenaWaves) X(startNewGame) X(startLoadedGame) X(hasActiveQuest) X(questItemAmount)            \
  X(questItemReqAmount) X(currQuestDescription) X(listOfAllColors) X(listOfBorderColors)                  \
  X(currentDungeonTheme) X(currentmap) X(currentWall) X(currentFloor)
// clang-format on

struct snapshot {
#define RD_DATA_TAKE(name) decltype(data::name) name = data::name;
  RD_DATA_STATE(RD_DATA_TAKE)
#undef RD_DATA_TAKE
};

// Taken before main, from the fields' own initialisers (data.h, included above).
const snapshot initialState;

}  // namespace

void data::resetToDefaults() {
#define RD_DATA_RESTORE(name) name = initialState.name;
  RD_DATA_STATE(RD_DATA_RESTORE)
#undef RD_DATA_RESTORE
}
