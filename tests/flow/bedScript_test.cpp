// The bed of the safe house.
#include "flow/bedScript.h"

#include <gtest/gtest.h>

#include "platform/components/sprite_renderer.h"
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

// The bed cleared the burning flag but left the burn's ticks running, so the
// hero kept burning after a good night's sleep.
TEST_F(Bed, SleepEndsABurnAsDeathDoes) {
  newGameToVillage();
  engine->loadSceneNow("safehouse");
  engine->step();
  auto* dmg = hero()->get<player_damage>();
  engine->random.script({9});  // nine ticks to come
  general_functions::ApplyEffectBurn();
  dmg->ispoisoned = true;
  ASSERT_TRUE(dmg->isInvoking("burning"));
  rd::Entity* body = hero()->find("body");
  shooting::hero()->ActivatevUSE();
  engine->step();
  engine->find("bed")->get<bedScript>()->onTriggerStay(*body);
  runSeconds(2.1);
  EXPECT_FALSE(dmg->isburning);
  EXPECT_FALSE(dmg->isInvoking("burning"));
  auto* sprite = hero()->find("Sprite")->get<rd::SpriteRenderer>();
  EXPECT_EQ(sprite->color, player_damage::white());
  const int full = data::currenthp;
  runSeconds(12);
  EXPECT_EQ(data::currenthp, full) << "no tick after waking";
  EXPECT_EQ(sprite->color, player_damage::white());
}

}  // namespace
