// What hurts the hero besides melee blows, and the status effects he carries.
#include <gtest/gtest.h>

#include "enemies/enemyarrow.h"
#include "enemies/is_contacting_player.h"
#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/components/ui.h"
#include "player/hero_fixture.h"
#include "presentation/notices.h"

namespace {

// Feeds the hero's damage component by hand: tagged entities go straight into its collision and
// trigger handlers, so no test waits for a physics contact. Status effects arrive either through
// those handlers or through general_functions, and both routes end in the same flags, counter and
// tint. Each test starts at 95 of 95 health, the number that the tick sums are worked from. Random
// draws have to be scripted before the effect is applied, because the draw is taken at that
// moment. Timed behaviour is then followed by running the engine for a little less or a little
// more than the expected moment.
class Hazards : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    data::totalhp = 95;
    data::currenthp = 95;
  }
  rd::Entity& hazard(const char* tag, rd::Vec3 at = {0, 3, 0}) {
    rd::Entity* e = engine->createEntity(tag);
    e->tag = tag;
    e->transform.setPosition(at);
    return *e;
  }
  rd::Entity& enemyBullet(bool poison, bool burn, bool paralyze) {
    rd::Entity& b = hazard("Enemybullet");
    auto* shot = b.add<enemyarrow>();
    shot->shootAtPlayer = false;
    shot->isPoisoning = poison;
    shot->isBurning = burn;
    shot->isParalyzing = paralyze;
    return b;
  }
  bool walking() const { return hero->get<rd::CharacterMovement>()->enabled; }
  rd::Rigidbody& heroBody() const { return *hero->get<rd::Rigidbody>(); }
  // The scripted draw is what the burn's tick count will be.
  void burnWith(int ticks) {
    engine->random.script({static_cast<double>(ticks)});
    general_functions::ApplyEffectBurn();
  }
};

TEST_F(Hazards, EnemyBulletsHurtBySquareOfTheDepthOverTen) {
  struct Case {
    int difficulty, hit;
  };
  // The hit is the depth times its whole tens, with the division done first: 19 gives 1 * 19 = 19
  // and 25 gives 2 * 25 = 50. Squaring first would give 36 for 19, and below 10 the factor is 0.
  const Case cases[] = {{1, 0}, {9, 0}, {10, 10}, {11, 11}, {19, 19}, {20, 40}, {25, 50}};
  // Neither the shield nor divine protection softens a bullet.
  wearIn(3, "shield").isDamageReducing = true;
  // Zero is the state in which divine protection stands.
  data::divProtState = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    data::dungeondifficulty = c.difficulty;
    // Health is refilled for each row, otherwise the losses would add up.
    data::currenthp = 95;
    rd::Entity& bullet = enemyBullet(false, false, false);
    damage->onCollisionEnter(bullet);
    EXPECT_EQ(data::currenthp, 95 - c.hit);
    EXPECT_TRUE(bullet.isRemoved());
  }
  data::dungeondifficulty = 5;
  rd::Entity& plain = hazard("Enemybullet");  // without the projectile's component
  damage->onCollisionEnter(plain);
  EXPECT_TRUE(plain.isRemoved());
  EXPECT_FALSE(damage->ispoisoned || damage->isburning);
}

TEST_F(Hazards, AShallowBulletStillCarriesItsEffects) {
  data::dungeondifficulty = 9;
  // The draws are consumed in this order, so the burn takes 4 and the paralysis 2; the counter
  // checked below would show a swap.
  engine->random.script({4, 2});  // burn ticks, paralysis seconds
  damage->onCollisionEnter(enemyBullet(true, true, true));
  EXPECT_EQ(data::currenthp, 95);
  EXPECT_TRUE(damage->ispoisoned);
  EXPECT_TRUE(damage->isburning);
  EXPECT_EQ(damage->counter, 4);
  EXPECT_FALSE(walking());
  EXPECT_EQ(body()->color, player_damage::yellow()) << "the last effect's tint shows";
  // A burning bullet on a burning hero does not start the burn again.
  damage->counter = 2;
  damage->onCollisionEnter(enemyBullet(false, true, false));
  EXPECT_EQ(damage->counter, 2);
}

TEST_F(Hazards, FireResistantArmourKeepsBlastsAndFireOff) {
  wearIn(0, "armor").isFireResist = true;
  damage->onTriggerEnter(hazard("explosion", {3, 3, 0}));
  damage->onTriggerEnter(hazard("Fire"));
  general_functions::ApplyEffectBurn();
  EXPECT_FALSE(damage->isburning);
  EXPECT_TRUE(heroBody().isKinematic) << "no knock-back";
  // ControlBack is the delayed call that ends a knock-back, so finding none pending shows that
  // control was never taken.
  EXPECT_FALSE(damage->isInvoking("ControlBack"));
  EXPECT_FALSE(damage->isInvoking("burning"));
}

TEST_F(Hazards, ABlastThrowsTheHeroAwayFromIt) {
  struct Case {
    rd::Vec3 blast;
    int x, z;
  };
  // The hero stands at (0, 3, 0); an equal side leaves the last push as it was.
  const Case cases[] = {{{3, 3, 0}, -20, 0}, {{-3, 3, 2}, 20, -20}, {{0, 3, -1}, 20, 20}, {{1, 3, 1}, -20, -20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
    damage->onTriggerEnter(hazard("explosion", c.blast));
    EXPECT_EQ(damage->thrustx, c.x);
    EXPECT_EQ(damage->thrustz, c.z);
    EXPECT_FALSE(heroBody().isKinematic);
    EXPECT_EQ(heroBody().pendingImpulse, rd::Vec3(static_cast<float>(c.x), 0, static_cast<float>(c.z)));
    // No frame runs between the rows to use up the impulse, so it is emptied here and each row
    // sees only its own push.
    heroBody().pendingImpulse = rd::Vec3(0);
  }
  // Calls still pending from the four blasts above would give control back too early; the half
  // second must count from the next blast alone.
  damage->cancelInvoke();
  // This blast lies on the negative side, so the push has to turn from the -20 left by the last
  // row to +20.
  damage->onTriggerEnter(hazard("explosion", {-2, 3, -2}));
  runSeconds(0.55);
  EXPECT_TRUE(heroBody().isKinematic) << "control comes back after half a second";
  EXPECT_GT(heroAt().x, 0.5f) << "pushed toward +x";
  EXPECT_LT(heroAt().x, 6) << "a push, not a flight";
}

TEST_F(Hazards, ABurningHeroInABlastIsThrownButNotLitAgain) {
  burnWith(5);
  damage->counter = 2;
  damage->onTriggerEnter(hazard("explosion", {2, 3, 0}));
  EXPECT_EQ(damage->counter, 2);
  EXPECT_FALSE(heroBody().isKinematic);
  EXPECT_EQ(damage->thrustx, -20);
}

// Integer division makes the burn's tenth of 95 come to 9. Poison has no repeating call of its own
// here: its tick is part of the controller's healing(), which is called directly instead of being
// waited for.
TEST_F(Hazards, TicksTakeATenthForBurnAndAQuarterTenthForPoison) {
  burnWith(3);
  runSeconds(2.05);
  EXPECT_EQ(data::currenthp, 95 - 9);
  EXPECT_EQ(body()->color, player_damage::red());
  EXPECT_EQ(count("burning-damage(Clone)"), 1u);
  rd::Vec3 flare = placed("burning-damage(Clone)")[0]->transform.position();
  EXPECT_NEAR(flare.y, heroAt().y + 2, 1e-3f);

  // The burn is stopped by hand and the health refilled, so the loss measured next is the poison's
  // alone.
  damage->cancelInvoke();
  damage->isburning = false;
  data::currenthp = 95;
  general_functions::ApplyEffectPoison();
  controller->healing();
  EXPECT_EQ(data::currenthp, 95 - 3);
}

TEST_F(Hazards, ABurnOfThreeTicksEndsEightSecondsAfterItStarted) {
  burnWith(3);
  EXPECT_TRUE(damage->isburning);
  runSeconds(7.9);
  EXPECT_TRUE(damage->isburning);
  // In whole numbers this is 95 - 18 + 4 = 81.
  EXPECT_EQ(data::currenthp, 95 - 2 * 9 + 95 / 20) << "two ticks by now, and the regeneration's first";
  runSeconds(0.2);
  EXPECT_FALSE(damage->isburning);
  EXPECT_FALSE(damage->isInvoking("burning"));
  EXPECT_EQ(body()->color, player_damage::white());
  int after = data::currenthp;
  runSeconds(4);
  // Regeneration may raise health in these seconds, so equality is not asked for; a burn tick
  // takes 9, more than one regeneration of 4 gives back.
  EXPECT_GE(data::currenthp, after) << "no tick after the last";
}

TEST_F(Hazards, PoisonsGreenOutlastsABurn) {
  general_functions::ApplyEffectPoison();
  EXPECT_EQ(body()->color, player_damage::green());
  // The burn comes second, so its end has to look at the poison flag to choose between green and
  // white.
  burnWith(3);
  runSeconds(8.1);
  EXPECT_FALSE(damage->isburning);
  EXPECT_TRUE(damage->ispoisoned);
  EXPECT_EQ(body()->color, player_damage::green()) << "green through every tick and after";
  general_functions::ApplyEffectPoison();
  EXPECT_TRUE(damage->ispoisoned) << "a second poisoning changes nothing";
}

TEST_F(Hazards, ParalysisStopsTheWalkUntilControlComesBack) {
  general_functions::ApplyEffectPoison();
  engine->random.script({2});
  general_functions::ApplyEffectParalyze();
  EXPECT_FALSE(walking());
  EXPECT_EQ(body()->color, player_damage::yellow());
  runSeconds(1.9);
  EXPECT_FALSE(walking());
  // The scripted draw is in seconds: still held at 1.9, free at 2.1.
  runSeconds(0.2);
  EXPECT_TRUE(walking());
  EXPECT_EQ(body()->color, player_damage::white()) << "white even though still poisoned";
  controller->healing();
  EXPECT_EQ(body()->color, player_damage::white()) << "the poison tick does not tint";
  EXPECT_TRUE(heroBody().isKinematic);
}

TEST_F(Hazards, AKnockBackEndsAParalysisEarly) {
  engine->random.script({3});
  general_functions::ApplyEffectParalyze();
  // The paralysis would last 3 seconds, but the blast schedules its own return of control after
  // half a second, and that return switches walking on again whatever had stopped it.
  damage->onTriggerEnter(hazard("explosion", {1, 3, 0}));
  runSeconds(0.55);
  EXPECT_TRUE(walking());
}

TEST_F(Hazards, TheMonstersBlowCanLightASecondBurnThatEndsWithTheFirst) {
  burnWith(9);
  runSeconds(2.05);  // one tick of the first burn
  // The new draw overwrites the shared counter, so what was left of the 9 is lost. Two repeating
  // calls now count down the same 3, and the tick that uses it up must cancel both.
  burnWith(3);       // the melee path does not ask whether he burns
  EXPECT_EQ(damage->counter, 3);
  int ticks = 0;
  int hp = data::currenthp;
  // At 60 frames a second this gives up after 12 seconds. Ticks are counted as drops in health
  // from one frame to the next, so regeneration in between does not disturb the count.
  for (int frame = 0; frame < 60 * 12 && damage->isburning; ++frame) {
    runFrames(1);
    if (data::currenthp < hp) ++ticks;
    hp = data::currenthp;
  }
  EXPECT_FALSE(damage->isburning);
  EXPECT_EQ(ticks, 3) << "three ticks in all, from either call";
  EXPECT_FALSE(damage->isInvoking("burning")) << "both repeating calls are gone";
}

TEST_F(Hazards, GhostsFireSlowersAndMonstersContacts) {
  damage->onTriggerEnter(hazard("Enemyghost"));
  EXPECT_EQ(data::currenthp, 90);
  EXPECT_EQ(count("hitBox(Clone)"), 0u) << "a ghost shows no number";

  damage->onTriggerEnter(hazard("Fire"));
  EXPECT_TRUE(damage->isburning);

  data::totalagility = 140;
  // A speed of 1 stands for the slowed hero; leaving the slower writes the speed anew from
  // agility, where 140 gives 7.
  hero->get<rd::CharacterMovement>()->walkSpeed = 1;
  damage->onTriggerExit(hazard("Slower"));
  EXPECT_FLOAT_EQ(hero->get<rd::CharacterMovement>()->walkSpeed, 7);

  rd::Entity& monster = hazard("enemy");
  auto* touch = monster.add<is_contacting_player>();
  damage->onTriggerEnter(monster);
  EXPECT_TRUE(touch->iscontacting);
  damage->onTriggerExit(monster);
  EXPECT_FALSE(touch->iscontacting);
}

TEST_F(Hazards, HealthReachesZeroHereAndDeathComesWithTheNextFrame) {
  data::currenthp = 5;
  damage->onTriggerEnter(hazard("Enemyghost"));
  EXPECT_EQ(data::currenthp, 0);
  // The handler only lowers the health; the controller notices the zero in its own frame.
  EXPECT_TRUE(controller->playeralive);
  runFrames(1);
  EXPECT_FALSE(controller->playeralive);
}

TEST_F(Hazards, EachEffectShowsItsNotice) {
  struct Case {
    void (*apply)();
    const char* text;
  };
  const Case cases[] = {{general_functions::ApplyEffectPoison, "Poisoned!"},
                        {general_functions::ApplyEffectBurn, "Burned!"},
                        {general_functions::ApplyEffectParalyze, "Paralyzed!"}};
  for (const Case& c : cases) {
    uint64_t since = mark();
    c.apply();
    // Notices of the earlier rows may still be present, so the last one is taken and its id
    // compared with the mark.
    std::vector<rd::Entity*> notices = placed("OSmessage(Clone)");
    ASSERT_FALSE(notices.empty()) << c.text;
    rd::Entity* notice = notices.back();
    EXPECT_GT(notice->id(), since);
    rd::Text* t = notice->getInChildren<rd::Text>(true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->fontSize, 12);
    // The text is read only after a frame has run, while the font size is already set when the
    // notice is created.
    runFrames(1);
    EXPECT_EQ(t->text, c.text);
  }
}

}  // namespace
