#include "state/data.h"

#include "platform/engine.h"
#include "presentation/notices.h"

const std::array<const char*, 3> data::bossess = {"enemy_boss_evileye", "enemy_boss_skullshaman",
                                                  "enemy_boss_bigzombie"};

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
  auto& services = rd::Engine::current().services;
  for (int i = 0; i < gained; ++i)
    if (level >= 1 && services && services->isSignedIn())
      services->submitScore(experienceLeaderboard, level, [](bool) {});
}

void data::resetToDefaults() {
  defaultSkin = true;
  sprite1.reset();
  sprite2.reset();
  spritespersecond = 0;
  divProtState = 1;
  fireRate = 0.05f;
  hp = 100;
  mp = 100;
  currenthp = 100;
  currentmp = 50;
  totalhp = 0;
  totalmp = 100;
  exp = 0;
  level = 1;
  remainingsp = 0;
  expgate = 10;
  strength = endurance = agility = luck = 5;
  totalstrength = totalendurance = totalagility = totalluck = 5;
  gold = 1000;
  diamonds = 0;
  dungeondifficulty = 1;
  monsterskilled = 0;
  mapAvailable = true;
  levelName.reset();
  clearedArenaWaves = 0;
  startNewGame = false;
  startLoadedGame = false;
  hasActiveQuest = false;
  questItemAmount = 0;
  questItemReqAmount = 0;
  currQuestDescription.clear();
  listOfAllColors.clear();
  listOfBorderColors.clear();
  currentDungeonTheme.clear();
  currentmap.clear();
  currentWall = {};
  currentFloor = {};
}
