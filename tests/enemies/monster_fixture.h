#pragma once
// A hero, a camera over him and monsters from the real templates, on an empty
// plane (no floor grid unless a test lays one).
#include <string>

#include "enemies/npc_data.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "support/game_fixture.h"

class MonsterTest : public GameTest {
 protected:
  void SetUp() override;

  // A monster of a kind ("enemy_orc") at (x, 2, z), after its first frame.
  rd::Entity* spawn(const std::string& kind, float x, float z, bool runFirstFrame = true);
  // A plain monster entity: npc_data with these values and nothing else.
  rd::Entity* bareMonster(int strength, int endurance, float agility, int exp);
  // A fixed wall piece on the plane.
  rd::Entity* wall(float x, float z, float w, float d);
  // How many live root entities carry this name.
  int count(const std::string& name) const;
  // The texts of the floating numbers placed so far, oldest first.
  std::vector<std::string> hitTexts() const;
  // The values of the hit and heal numbers placed so far, oldest first (read before their first frame).
  std::vector<int> hitValues() const;
  std::vector<int> healValues() const;
  rd::Vec3 pos(rd::Entity* e) const { return e->transform.position(); }
  void heroAt(float x, float z);

  rd::Entity* hero = nullptr;
  rd::Entity* camera = nullptr;
};
