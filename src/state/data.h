#pragma once
// The player state record: one process-wide set of fields read and written
// directly by every component. Defaults hold from the start of the run.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/field_codec.h"
#include "platform/math.h"
#include "platform/texture.h"

struct data {
  // Hero skin and editor scratch values.
  static inline bool defaultSkin = true;
  static inline std::shared_ptr<rd::Texture> sprite1;
  static inline std::shared_ptr<rd::Texture> sprite2;
  static inline int spritespersecond = 0;

  // Combat state.
  static inline int divProtState = 1;
  // The rage attack is on: the totals are derived with doubled strength.
  static inline bool rageActive = false;
  static inline float fireRate = 0.05f;

  // Vitals.
  static inline int hp = 100;
  static inline int mp = 100;
  static inline int currenthp = 100;
  static inline int currentmp = 50;
  static inline int totalhp = 0;
  static inline int totalmp = 100;

  // Progression.
  static inline int exp = 0;
  static inline int level = 1;
  static inline int remainingsp = 0;
  static inline int expgate = 10;

  // Attributes.
  static inline int strength = 5;
  static inline int endurance = 5;
  static inline int agility = 5;
  static inline int luck = 5;
  static inline int totalstrength = 5;
  static inline int totalendurance = 5;
  static inline int totalagility = 5;
  static inline int totalluck = 5;

  // Wealth and world.
  static inline int gold = 1000;
  static inline int diamonds = 0;
  static inline int dungeondifficulty = 1;
  static inline int monsterskilled = 0;
  static inline bool mapAvailable = true;
  static inline std::optional<std::string> levelName;  // none until a level's start-up sets it
  static inline int floorSeed = 0;                     // the current floor's seed (0: none yet)
  static inline int clearedArenaWaves = 0;
  static inline bool startNewGame = false;
  static inline bool startLoadedGame = false;

  // Quest progress.
  static inline bool hasActiveQuest = false;
  static inline int questItemAmount = 0;
  static inline int questItemReqAmount = 0;
  static inline std::vector<std::string> currQuestDescription;

  // Static tables.
  static inline std::vector<rd::Color> listOfAllColors;
  static inline std::vector<rd::Color> listOfBorderColors;
  static const std::array<const char*, 3> bossess;
  static const std::array<const char*, 45> monsters;
  // Bullet patterns: a cell holding 1 fires a shot along its offset from the centre.
  static const std::vector<std::vector<std::vector<int>>> particlePatterns;        // 6 grids of 17 x 17
  static const std::vector<std::vector<std::vector<int>>> particlePatternsBursts;  // 4 grids of 7 x 7
  static const std::array<const char*, 2> dungeonThemes;
  static inline std::vector<std::shared_ptr<rd::Texture>> currentDungeonTheme;

  // Current floor: cell (r, c) lies at world (2r, y, 2c).
  static inline std::vector<std::vector<int>> currentmap;
  static inline rd::TemplateRef currentWall;
  static inline rd::TemplateRef currentFloor;

  // Leaderboard identifiers (configuration values of the game-services console).
  static inline std::string experienceLeaderboard = "leaderboard_experience";
  static inline std::string arenaLeaderboard = "leaderboard_arena";

  // The level-up rule; with too little experience it does nothing.
  static void checkforlvlup();

  // Back to the values of a fresh run (a new process; tests use it between cases).
  static void resetToDefaults();
};
