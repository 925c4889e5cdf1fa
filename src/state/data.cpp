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
  X(totalluck) X(gold) X(diamonds) X(dungeondifficulty) X(monsterskilled) X(mapAvailable) X(levelName)    \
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
