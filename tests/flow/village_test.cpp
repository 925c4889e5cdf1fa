// Arriving in the village.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class Village : public GameTest {};

TEST_F(Village, VillageArrivalDependsOnWhereTheHeroCameFrom) {
  newGameToVillage();
  struct Case {
    std::optional<std::string> from;
    rd::Vec3 at;
  };
  for (const Case& c :
       {Case{"dungeon", {3, 1, -25}}, Case{"gladiatorArena", {1, 1, -12}}, Case{std::nullopt, {1, 1, -12}}}) {
    data::levelName = c.from;
    data::clearedArenaWaves = 7;
    engine->loadScene("village");
    runFrames(2);
    rd::Vec3 p = hero()->transform.position();
    EXPECT_FLOAT_EQ(p.x, c.at.x);
    EXPECT_FLOAT_EQ(p.z, c.at.z);
    EXPECT_EQ(data::levelName, "village");
  }
}

}  // namespace
