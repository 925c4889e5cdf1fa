// The bed of the safe house.
#include "flow/bedScript.h"

#include <gtest/gtest.h>

#include "player/player_damage.h"
#include "player/shooting.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class Bed : public GameTest {};

TEST_F(Bed, TheBedClearsStatusFlagsAndRefillsBothBars) {
  newGameToVillage();
  engine->loadSceneNow("safehouse");
  engine->step();
  auto* dmg = hero()->get<player_damage>();
  dmg->isburning = dmg->ispoisoned = true;
  data::currenthp = data::totalhp;  // already full: refilled all the same
  data::currentmp = 3;
  rd::Entity* bed = engine->find("bed");
  ASSERT_NE(bed, nullptr);
  shooting::hero()->ActivatevUSE();
  engine->step();
  rd::Entity* body = hero()->find("body");
  bed->get<bedScript>()->onTriggerStay(*body);
  bed->get<bedScript>()->onTriggerStay(*body);  // the same press seen twice sleeps once
  runSeconds(2.1);
  EXPECT_FALSE(dmg->isburning);
  EXPECT_FALSE(dmg->ispoisoned);
  EXPECT_EQ(data::currenthp, data::totalhp);
  EXPECT_EQ(data::currentmp, data::totalmp);
  EXPECT_EQ(engine->find("fadeout(Clone)"), nullptr);
}

}  // namespace
