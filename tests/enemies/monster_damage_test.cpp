/*
 * Checks how a monster takes damage, dies and pays out, by calling its collision and trigger
 * handlers directly with tagged entities. A projectile hit reads scripted draws in a fixed order:
 * blow, critical roll, then, if it kills, gold, custom drops and special drops. Reordering the
 * draws in the component would therefore break these tests. Player totals, the kill count, quest
 * state and inventory are globals that the tests set before a hit and read afterwards.
 */
#include "enemies/monster_damage.h"

#include "enemies/monster_fixture.h"
#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace {

class MonsterDamageTest : public MonsterTest {
 protected:
  rd::Entity* bullet(const char* tag = "Bullet") {
    rd::Entity* b = engine->createEntity("shot");
    b->tag = tag;
    return b;
  }
  // One hit from a projectile, with the draws it will see.
  void hit(rd::Entity* m, std::initializer_list<double> draws, const char* tag = "Bullet") {
    engine->random.script(draws);
    m->get<monster_damage>()->onCollisionEnter(*bullet(tag));
  }
  // Blasts arrive through the trigger handler, not the collision handler, and need no script.
  void blast(rd::Entity* m) {
    rd::Entity* b = engine->createEntity("blast");
    b->tag = "explosion";
    m->get<monster_damage>()->onTriggerEnter(*b);
  }
  rd::Entity* weapon(bool lifesteal, int value) {
    rd::Entity* w = engine->createEntity("sword");
    auto* s = w->add<itemstats>();
    s->typeOfItem = "weapon";
    s->isLifesteal = lifesteal;
    s->lifeStealValue = value;
    // The slot from which lifesteal reads the weapon in hand.
    inventory::inv[2] = w;
    return w;
  }
  int endurance(rd::Entity* m) { return m->get<npc_data>()->endurance; }
};

TEST_F(MonsterDamageTest, DamageAndCriticalsFollowStrengthAndLuck) {
  struct Case {
    int strength, luck;
    double a, b;  // the draws: base damage, critical roll
    int damage;
    const char* shown;
  };
  // The base is the larger of the draw and half the strength, and a critical roll not above luck
  // doubles it. With strength 10 and luck 5, draws 9 and 5 give 9 x 2 = 18, while 2 and 6 give the
  // floor of 5.
  const Case cases[] = {
      {1, 5, 0, 126, 0, "-0"}, {1, 5, 1, 126, 1, "-1"},       {1, 0, 1, 0, 2, "-2!"},  // b = 0 is critical at luck 0
      {1, 0, 1, 1, 1, "-1"},   {10, 125, 5, 125, 10, "-10!"}, {10, 5, 9, 5, 18, "-18!"},
      {10, 5, 2, 6, 5, "-5"},  // the base never falls below half the strength
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    data::totalstrength = c.strength;
    data::totalluck = c.luck;
    rd::Entity* m = spawn("enemy_snail", 20, 20);
    int before = endurance(m);
    hit(m, {c.a, c.b});
    EXPECT_EQ(endurance(m), before - c.damage);
    runFrames(1);
    ASSERT_FALSE(hitTexts().empty());
    EXPECT_EQ(hitTexts().back(), c.shown);
    engine->destroy(m);
    for (auto& e : engine->allEntities())
      if (e->name == "hitBox(Clone)") engine->destroy(e.get());
    runFrames(1);
  }
}

TEST_F(MonsterDamageTest, LifestealHealsFromTheBaseDamageOnly) {
  struct Case {
    bool lifesteal;
    int value;
    double a, b;
    int healed;
  };
  // The heal is the base damage times the percentage, rounded down: 9 x 10 / 100 gives 0, 10 gives
  // 1 and 25 gives 2. In the critical case the blow is 50, which would heal 5 if the doubling
  // counted.
  const Case cases[] = {
      {true, 10, 9, 126, 0},   {true, 10, 10, 126, 1},
      {true, 10, 25, 126, 2},  {true, 10, 25, 0, 2},  // a critical doubles the blow, not the heal
      {false, 10, 25, 126, 0},
  };
  data::totalluck = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.a);
    // With a = 9 the strength is 18 and half of it is 9, so the floor does not raise the draw.
    data::totalstrength = static_cast<int>(c.a) * 2;  // the draw a is the lowest blow
    weapon(c.lifesteal, c.value);
    data::totalhp = 1000;
    data::currenthp = 100;
    rd::Entity* m = spawn("enemy_snail", 20, 20);
    // High enough to survive the blow, so no loot draws follow.
    m->get<npc_data>()->endurance = 10000;
    hit(m, {c.a, c.b});
    EXPECT_EQ(data::currenthp, 100 + c.healed);
    engine->destroy(m);
  }
}

TEST_F(MonsterDamageTest, DeathCountsPaysOnceAndLeavesItsEffect) {
  data::totalstrength = 100;
  data::exp = 0;
  rd::Entity* m = spawn("enemy_orc", 20, 20);
  m->get<npc_data>()->exp = 12;
  // Two lethal hits in the same step: a triple shot, a swing and an arrow.
  hit(m, {100, 126, /*gold*/ 2});
  hit(m, {100, 126, 2});
  // No frame has run since the first lethal hit, so the dead monster still receives the second hit
  // and the blast. Neither may count or pay again.
  blast(m);
  EXPECT_EQ(data::monsterskilled, 1);
  EXPECT_EQ(data::exp, 12);
  runFrames(1);
  EXPECT_EQ(count("enemy_orc(Clone)"), 0);
  // The gold draw of 2 plus one coin for every five points of data::luck, which is separate from
  // the totalluck used for criticals.
  EXPECT_EQ(count("goldcoin(Clone)"), 2 + data::luck / 5);
  EXPECT_EQ(count("enemy_orc_corpse(Clone)"), 1);
  EXPECT_EQ(count("expBox(Clone)"), 1);
}

TEST_F(MonsterDamageTest, AKillWithoutExperienceShowsNoExperienceButCounts) {
  data::totalstrength = 100;
  rd::Entity* m = spawn("enemy_orc", 20, 20);
  m->get<npc_data>()->exp = 0;
  hit(m, {100, 126, 0});
  runFrames(1);
  EXPECT_EQ(data::monsterskilled, 1);
  EXPECT_EQ(count("expBox(Clone)"), 0);
}

TEST_F(MonsterDamageTest, BlastsHitHardShowAnotherNumberAndDropNothing) {
  data::totalstrength = 4;
  data::totalluck = 7;
  rd::Entity* m = spawn("enemy_orc", 20, 20);
  m->get<npc_data>()->endurance = 45;
  blast(m);
  // The blast takes 40 endurance although the number shown is 4 x 3 + 7 x 10 = 82, so the two must
  // not be derived from each other.
  EXPECT_EQ(endurance(m), 5);
  runFrames(1);
  EXPECT_EQ(hitTexts().back(), "-82") << "strength x 3 + luck x 10";
  blast(m);
  runFrames(1);
  EXPECT_EQ(count("enemy_orc(Clone)"), 0);
  EXPECT_EQ(data::monsterskilled, 1);
  EXPECT_EQ(count("goldcoin(Clone)"), 0) << "a blast kill drops no loot";
}

TEST_F(MonsterDamageTest, LuckOfExactlyHundredMakesBlastsKillTheFragile) {
  struct Case {
    int luck;
    bool fragile;
    bool dies;
  };
  // Both conditions are needed: luck at 100 and the fragile flag. One point less luck, or no flag,
  // and the monster lives.
  const Case cases[] = {{100, true, true}, {100, false, false}, {99, true, false}};
  data::totalstrength = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.luck << " " << c.fragile);
    data::totalluck = c.luck;
    // The counter is global and would carry a kill over from the previous case.
    data::monsterskilled = 0;
    rd::Entity* m = spawn("enemy_snail", 20, 20);
    // Far beyond what an ordinary blast removes at these totals, so a death here can only come
    // from the special rule.
    m->get<npc_data>()->endurance = 100000;
    m->get<monster_damage>()->fragileToBombs = c.fragile;
    blast(m);
    EXPECT_EQ(data::monsterskilled, c.dies ? 1 : 0);
    engine->destroy(m);
    runFrames(1);
  }
}

TEST_F(MonsterDamageTest, ASlowingShotFreezesAndTintsBlue) {
  data::totalstrength = 1;
  rd::Entity* m = spawn("enemy_orc", 20, 20);
  // Strength 1 has a floor of 0, so the blow does no damage and the freeze is seen to work without
  // it.
  hit(m, {0, 126}, "BulletSlow");
  EXPECT_EQ(m->get<npc_data>()->agility, 0);
  EXPECT_EQ(m->child(0)->get<rd::SpriteRenderer>()->color, (rd::Color{0, 0, 1, 1}));
}

TEST_F(MonsterDamageTest, LootFollowsItsDraws) {
  data::totalstrength = 100;
  data::luck = 12;  // two more coins
  data::hasActiveQuest = true;
  // The first entry names the kind of monster that yields the quest part, here the same kind as
  // the one spawned.
  data::currQuestDescription = {"enemy_mimic", "qi_x", "mimic", "part"};
  rd::Entity* m = spawn("enemy_mimic", 20, 20);
  auto* d = m->get<monster_damage>();
  d->customDrop = {{"questItem"}, {"questItem"}, {"questItem"}};
  // A custom item drops when its draw is below its rate: 99 is below 100, but 0 is not below 0.
  // The rate list may be shorter than the drop list.
  d->customDropRates = {100, 0};  // the third has no rate: it never drops
  d->specialDrop = {"spidermask", "silkwand"};
  // blow, critical roll; gold 1 (+2); custom 99, 0, 0; special 3 (drops), 4 (does not)
  hit(m, {100, 126, 1, 99, 0, 0, 3, 4});
  runFrames(1);
  EXPECT_EQ(count("goldcoin(Clone)"), 3);
  // Both drops use the same prefab, so the count of 2 is one from each source.
  EXPECT_EQ(count("questItem(Clone)"), 2) << "the quest part and the certain custom drop";
  EXPECT_EQ(count("itemEpic(Clone)"), 1);
  bool mask = false;
  for (auto& e : engine->allEntities())
    if (auto* s = e->get<itemstats>(); s && e->name == "itemEpic(Clone)") mask = s->itemName == "Spider Mask";
  EXPECT_TRUE(mask);
}

TEST_F(MonsterDamageTest, NoQuestPartFromAnotherKindOrWithoutAQuest) {
  data::totalstrength = 100;
  // The spawned kind merely begins with the name the quest asks for, so the match has to be on the
  // whole name.
  data::currQuestDescription = {"enemy_orc", "qi_ponytail", "orc", "orc's ponytail"};
  for (bool active : {false, true}) {
    data::hasActiveQuest = active;
    hit(spawn("enemy_orcNaked", 20, 20), {100, 126, 0});
  }
  // The flag is still true from the last pass of the loop, and this time the kind is the one the
  // quest named.
  data::currQuestDescription.clear();  // a quest flag without its row drops nothing
  hit(spawn("enemy_orc", 20, 20), {100, 126, 0});
  runFrames(1);
  EXPECT_EQ(count("questItem(Clone)"), 0);
}

}  // namespace
