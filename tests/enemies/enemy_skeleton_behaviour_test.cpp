#include "enemies/enemy_skeleton_behaviour.h"

#include "enemies/is_contacting_player.h"
#include "enemies/monster_fixture.h"
#include "inventory/inventory.h"
#include "player/player_damage.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace {

class MeleeTest : public MonsterTest {
 protected:
  // A melee monster facing the hero from the right, inside its wide zone.
  rd::Entity* melee(float x = 5) {
    heroAt(0, 0);
    rd::Entity* m = spawn("enemy_orcNaked", x, 0);
    runFrames(1);  // the zone notices the hero
    return m;
  }
  void shield(int evasion, bool reducing, int reduction) {
    rd::Entity* s = engine->createEntity("shield");
    auto* st = s->add<itemstats>();
    st->typeOfItem = "shield";
    st->evasionValue = evasion;
    st->isDamageReducing = reducing;
    st->damageReducingValue = reduction;
    inventory::inv[3] = s;
  }
  void touching(rd::Entity* m) { m->get<is_contacting_player>()->iscontacting = true; }
};

TEST_F(MeleeTest, WalksAtTheHeroWhileHeIsInItsZone) {
  rd::Entity* m = melee(5);
  auto* b = m->get<enemy_skeleton_behaviour>();
  EXPECT_TRUE(b->active);
  float step = m->get<npc_data>()->agility / 100;
  float x0 = pos(m).x;
  runFrames(10);
  EXPECT_NEAR(pos(m).x, x0 - 10 * step, 1e-3f);
  heroAt(-40, 0);  // far outside the zone: it stops where it is
  runFrames(2);
  EXPECT_FALSE(b->active);
  float x1 = pos(m).x;
  runFrames(10);
  EXPECT_FLOAT_EQ(pos(m).x, x1);
}

TEST_F(MeleeTest, BlowsLandDodgeOrStayHarmlessAsTheDrawsSay) {
  struct Case {
    int strength, divProt, evasion;
    bool reducing;
    int reduction;
    std::initializer_list<double> draws;  // blow, evasion roll
    int damage;
    const char* shown;
  };
  const Case cases[] = {
      {10, 1, 0, false, 0, {9, 100}, 9, "-9"},     // at most strength - 1
      {10, 1, 0, false, 0, {0, 100}, 5, "-5"},     // at least half the strength
      {1, 1, 0, false, 0, {1, 100}, 0, "-0"},      // strength 1 always deals 0
      {10, 1, 0, true, 50, {9, 100}, 5, "-5"},     // 9 - 9 x 50 / 100
      {10, 0, 0, false, 0, {9, 100}, 0, "-0"},     // divine protection
      {10, 1, 100, false, 0, {9, 100}, 0, "-0!"},  // evasion 100 dodges every blow
      {10, 1, 30, false, 0, {9, 30}, 0, "-0!"},    // a roll not above the evasion is dodged
      {10, 1, 30, false, 0, {9, 31}, 9, "-9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    rd::Entity* m = melee();
    m->get<npc_data>()->strength = c.strength;
    data::divProtState = c.divProt;
    shield(c.evasion, c.reducing, c.reduction);
    data::currenthp = 100;
    data::totalhp = 100;
    engine->random.script(c.draws);
    m->get<enemy_skeleton_behaviour>()->strike();
    EXPECT_EQ(data::currenthp, 100 - c.damage);
    runFrames(1);
    EXPECT_EQ(hitTexts().back(), c.shown);
    engine->destroy(m);
    runFrames(1);
  }
}

TEST_F(MeleeTest, EffectsComeWithTheBlowEvenAtNoDamage) {
  rd::Entity* m = melee();
  auto* b = m->get<enemy_skeleton_behaviour>();
  b->canPoison = b->canBurn = b->canParalyze = true;
  data::divProtState = 0;
  // blow, evasion, poison 8 (lands), burn 8 (misses: needs 7 or less), paralysis 5 (lands)
  engine->random.script({9, 100, 8, 8, 5});
  b->strike();
  auto* hurt = hero->get<player_damage>();
  EXPECT_TRUE(hurt->ispoisoned);
  EXPECT_FALSE(hurt->isburning);
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
}

TEST_F(MeleeTest, StrikesOnContactAtItsRateEvenWhenFrozen) {
  rd::Entity* m = melee(1.3f);
  m->get<npc_data>()->agility = 0;  // a slowing shot: it stays put, but still strikes
  m->get<npc_data>()->strength = 10;
  runFrames(1);  // the step it had already taken
  touching(m);
  data::totalhp = 1000;
  data::currenthp = 1000;
  float x0 = pos(m).x;
  runSeconds(1.0);  // blows at once and 0.7 s later
  EXPECT_FLOAT_EQ(pos(m).x, x0);
  int blows = 0;
  for (auto& t : hitTexts()) blows += t[0] == '-';
  EXPECT_EQ(blows, 2);
}

TEST_F(MeleeTest, AMonsterWithoutTheContactFlagNeverStrikes) {
  // Out of touch until the flag is gone: the hero's body sets it on touching.
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_orcNaked", 40, 0, false);
  m->removeComponent(m->get<is_contacting_player>());
  runFrames(1);
  m->transform.setPosition(rd::Vec3(1.3f, 2, 0));
  runSeconds(1.0);
  EXPECT_TRUE(hitTexts().empty());
}

}  // namespace
