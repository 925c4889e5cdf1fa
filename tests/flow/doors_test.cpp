// Stairs down: each descent adds two to the difficulty and lays a new floor.
#include "flow/doors.h"

#include <gtest/gtest.h>

#include "platform/components/physics_components.h"
#include "player/shooting.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class Stairs : public GameTest {};

TEST_F(Stairs, StairsTwiceFromDifficultyOneGiveFive) {
  newGameToVillage();
  for (int i = 0; i < 2; ++i) {
    engine->loadSceneNow("dungeon2");
    runFrames(2);
    rd::Entity* stairs = nullptr;
    for (auto& e : engine->allEntities())
      if (e->get<dungeon_door>() && e->activeInHierarchy()) stairs = e.get();
    ASSERT_NE(stairs, nullptr);
    shooting::hero()->ActivatevUSE();
    engine->step();  // the press goes live with the next physics phase
    stairs->get<dungeon_door>()->onTriggerStay(*hero());
    // The zone is switched off, so staying in it does nothing more.
    EXPECT_FALSE(stairs->get<rd::BoxCollider>()->enabled);
    EXPECT_FLOAT_EQ(hero()->transform.position().y, 100);
    runSeconds(1.1);
    EXPECT_EQ(engine->sceneName(), "dungeon2");
  }
  EXPECT_EQ(data::dungeondifficulty, 5);
}

}  // namespace
