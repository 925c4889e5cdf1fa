#pragma once
// `--play bot`: a player that plays only through a person's inputs (the
// gamepad's sticks, the on-screen buttons, the use button, the windows' widgets)
// and only reads the game's state to decide. It walks the floor's grid toward
// the nearest monster, chest or item, fights, drinks, takes the stairs, goes
// home and trades, and carries on after a death. It draws no random numbers:
// the same seed plays the same game.
#include <cstdint>
#include <string>

namespace rd {
class Engine;
}

struct BotTally {
  int floors = 0;   // dungeon floors entered
  int deepest = 0;  // deepest dungeon difficulty seen
  int deaths = 0;
  int villageVisits = 0;
  int potionsDrunk = 0;  // presses of the potion button
  int skillsUsed = 0;
  int itemsWorn = 0;
  int trades = 0;  // presses of a trade window's buy or sell control
  uint64_t useTaps = 0;
};

// Installs the bot's frame hook (after the play driver has started a game).
void installPlayBot(rd::Engine& engine);
// What the bot has done so far in this process.
const BotTally& botTally();
// Wall seconds the bot spent deciding in the last frame: a person's thinking costs
// the game nothing, so the frame times leave it out.
double botFrameSeconds();
