// Screen fades.
#include "presentation/fades.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

class Fades : public GameTest {};

TEST_F(Fades, AFadeInLastsFortyFrames) {
  loadScene("village");
  // A fade-in left by the scene load would be counted too, so it goes first.
  for (auto* e : engine->rootEntities())
    if (e->name == "fadein(Clone)") engine->destroy(e);
  engine->step();
  general_functions::FadeScreenIn();
  auto count = [&] {
    int n = 0;
    for (auto* e : engine->rootEntities()) n += e->name == "fadein(Clone)" && !e->isRemoved();
    return n;
  };
  // The copy still stands after 39 frames and is gone after the 40th step.
  engine->runFrames(39);
  EXPECT_EQ(count(), 1);
  engine->step();
  EXPECT_EQ(count(), 0);
}

}  // namespace
