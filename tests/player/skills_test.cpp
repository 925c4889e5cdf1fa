// The hero's skills and consumables: the four skills with their mana and locks,
// potions, the slow regeneration (through which poison hurts) and bombs.
#include <gtest/gtest.h>

#include <cmath>

#include "inventory/inventory.h"
#include "platform/components/ui.h"
#include "player/hero_fixture.h"
#include "presentation/destroyaftertime.h"
#include "presentation/notice_components.h"

namespace {

class Skills : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    data::totalmp = 200;
    data::currentmp = 200;
    data::totalhp = data::currenthp = 100;
  }
  // A worn shield with a picture, and the flag equipping sets.
  itemstats& wearShield() {
    rd::Entity* item = engine->createEntity("shield");
    item->add<rd::SpriteRenderer>()->texture = engine->assets.texture("qelmSprites/Items/default/dullshield");
    auto* s = item->add<itemstats>();
    s->typeOfItem = "shield";
    inventory::inv[3] = item;
    inventory::shieldequipped = true;
    return *s;
  }
  // The skill of a weapon kind (none: the shield's) and its ready flag.
  void useSkill(Kind k) {
    if (k == Kind::sword) controller->SkillAtk();
    if (k == Kind::bow) controller->SkillSlow();
    if (k == Kind::wand) controller->SkillUE();
    if (k == Kind::none) controller->SkillDef();
  }
  bool ready(Kind k) const {
    return k == Kind::sword  ? controller->atkskillready
           : k == Kind::bow  ? controller->atkslowskillready
           : k == Kind::wand ? controller->ueskillready
                             : controller->defskillready;
  }
  bool shieldShown() const { return hero->find("shieldsprite")->get<rd::SpriteRenderer>()->enabled; }
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    for (auto& e : engine->allEntities())
      if (auto* n = e->get<OSmessageScript>(); n && !e->isRemoved()) out.push_back(n->messageStr);
    return out;
  }
};

struct SkillCase {
  const char* name;
  int mana;
  double lock;
  Kind weapon;  // none: a shield
};

TEST_F(Skills, EachSkillCostsItsManaAndLocksForItsTime) {
  const SkillCase cases[] = {
      {"rage", 15, 2, Kind::sword},
      {"slowing arrows", 30, 3, Kind::bow},
      {"explosion", 100, 10, Kind::wand},
      {"divine protection", 40, 5, Kind::none},
  };
  for (const SkillCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.weapon == Kind::none)
      wearShield();
    else
      wear(c.weapon);
    // One short: nothing happens, and the skill stays ready.
    data::currentmp = c.mana - 1;
    useSkill(c.weapon);
    EXPECT_EQ(data::currentmp, c.mana - 1);
    EXPECT_TRUE(ready(c.weapon));
    // Exactly enough: it works and leaves nothing.
    data::currentmp = c.mana;
    useSkill(c.weapon);
    EXPECT_EQ(data::currentmp, 0);
    EXPECT_FALSE(ready(c.weapon));
    // Locked: a second press costs nothing.
    data::currentmp = 200;
    useSkill(c.weapon);
    EXPECT_EQ(data::currentmp, 200);
    runSeconds(c.lock - 0.05);
    EXPECT_FALSE(ready(c.weapon));
    runSeconds(0.1);
    EXPECT_TRUE(ready(c.weapon));
    runSeconds(2);  // what the skill left behind goes
    inventory::weaponequipped = inventory::weapon_bowequipped = inventory::weapon_wandequipped = false;
    inventory::shieldequipped = false;
  }
}

TEST_F(Skills, EachSkillNeedsItsOwnGear) {
  // The slowing arrows leave the weapon kind to the button and the gamepad.
  controller->SkillAtk();
  controller->SkillUE();
  controller->SkillDef();
  EXPECT_EQ(data::currentmp, 200);
  EXPECT_TRUE(controller->atkskillready && controller->ueskillready && controller->defskillready);
  wear(Kind::bow);
  engine->input.releaseButton(4);  // the gamepad's weapon skill: a bow's
  runFrames(1);
  EXPECT_EQ(data::currentmp, 170);
  EXPECT_EQ(controller->currentArrow.name, "arrow-attackpSlow");
}

TEST_F(Skills, RageDoublesTheStrengthAndSwingsEightTimesAround) {
  data::strength = 20;
  itemstats& sword = wear(Kind::sword);
  sword.itemstrength = 7;
  inventory::applyitem();
  ASSERT_EQ(data::totalstrength, 27);
  const uint64_t since = mark();
  controller->SkillAtk();
  EXPECT_EQ(data::totalstrength, 54);
  std::vector<rd::Entity*> swings;
  for (rd::Entity* e : placed("sword-attackp(Clone)"))
    if (e->id() > since) swings.push_back(e);
  ASSERT_EQ(swings.size(), 8u);
  const struct {
    rd::Vec3 offset;
    float yaw;
  } expected[] = {{{0, 0, 1}, 135}, {{1, 0, 1}, 180}, {{0, 0, -1}, 315}, {{1, 0, -1}, 270},
                  {{-1, 0, 0}, 45}, {{-1, 0, 1}, 90}, {{1, 0, 0}, 225},  {{-1, 0, -1}, 360}};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const rd::Vec3 at = swings[i]->transform.position() - heroAt();
    EXPECT_NEAR(at.x, expected[i].offset.x, 1e-4);
    EXPECT_NEAR(at.z, expected[i].offset.z, 1e-4);
    const rd::Quat want = rd::eulerDegrees(rd::Vec3(0, expected[i].yaw, 0));
    EXPECT_NEAR(std::fabs(glm::dot(swings[i]->transform.rotation(), want)), 1.0f, 1e-4);
  }
  runFrames(1);
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Pushed outwards, along its own offset.
    const rd::Vec3 v = swings[i]->get<rd::Rigidbody>()->velocity;
    const rd::Vec3 o = expected[i].offset;
    EXPECT_NEAR(v.x * o.z - v.z * o.x, 0, 1e-3);
    EXPECT_GT(v.x * o.x + v.z * o.z, 1);
  }
  runSeconds(2.05);
  EXPECT_EQ(data::totalstrength, 27);
  EXPECT_FALSE(data::rageActive);
}

// The totals derived again during the rage (equipping, a level-up, a stat point)
// once halved at its end left the hero at half strength; now the rage's end derives them.
TEST_F(Skills, ARecomputationDuringTheRageLeavesTheProperStrengthAfterIt) {
  data::strength = 20;
  itemstats& sword = wear(Kind::sword);
  sword.itemstrength = 10;
  inventory::applyitem();
  controller->SkillAtk();
  ASSERT_EQ(data::totalstrength, 60);
  runSeconds(0.5);
  data::strength = 25;  // a stat point spent, say
  inventory::applyitem();
  EXPECT_EQ(data::totalstrength, 70) << "still doubled while the rage lasts";
  runSeconds(1.6);
  EXPECT_EQ(data::totalstrength, 35) << "not half of it";
  inventory::applyitem();
  EXPECT_EQ(data::totalstrength, 35);
}

// The pickaxe went back to whatever weapon was worn a second after the rage;
// now it goes back to the weapon that had it.
TEST_F(Skills, TheRageGivesThePickaxeBackToTheWeaponThatHadIt) {
  itemstats& pickaxe = wear(Kind::sword);
  pickaxe.isPickaxe = true;
  controller->SkillAtk();
  EXPECT_FALSE(pickaxe.isPickaxe) << "the eight swings break no walls";
  runSeconds(0.5);
  itemstats& other = wear(Kind::sword);  // another sword worn within the second
  runSeconds(0.6);
  EXPECT_TRUE(pickaxe.isPickaxe);
  EXPECT_FALSE(other.isPickaxe);
  // A sword without the pickaxe gets none from the rage.
  runSeconds(2);
  controller->SkillAtk();
  runSeconds(1.1);
  EXPECT_FALSE(other.isPickaxe);
}

TEST_F(Skills, SlowingArrowsLastThreeSeconds) {
  wear(Kind::bow);
  controller->SkillSlow();
  EXPECT_EQ(controller->currentArrow.name, "arrow-attackpSlow");
  runSeconds(2.9);
  EXPECT_EQ(controller->currentArrow.name, "arrow-attackpSlow");
  runSeconds(0.2);
  EXPECT_EQ(controller->currentArrow.name, "arrow-attackp");
}

// The slowing arrows' end put arrows back even on a wand worn meanwhile.
TEST_F(Skills, AWandWornDuringTheSlowingArrowsKeepsItsFireballs) {
  wear(Kind::bow);
  controller->SkillSlow();
  runSeconds(1);
  wear(Kind::wand);  // as equipping sets it
  runSeconds(2.1);
  EXPECT_EQ(controller->currentArrow.name, "fireball-attackp");
}

TEST_F(Skills, TheExplosionDrawsAGrowingStarThenBlasts) {
  wear(Kind::wand);
  const uint64_t since = mark();
  controller->SkillUE();
  EXPECT_EQ(notices(), std::vector<std::string>{"Ezedho Zran Das His!"});
  runFrames(1);
  EXPECT_EQ(countSince(since, "fire(Clone)"), 0u) << "the first wave waits 0.1 s";
  runSeconds(0.1);
  std::vector<rd::Entity*> wave;
  for (rd::Entity* e : placed("fire(Clone)"))
    if (e->id() > since) wave.push_back(e);
  ASSERT_EQ(wave.size(), 58u);
  // The first wave is the star at spacing 7, round the hero.
  const rd::Vec3 p = heroAt();
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (rd::Entity* f : wave) {
    const rd::Vec3 d = f->transform.position() - p;
    minX = std::min(minX, d.x), maxX = std::max(maxX, d.x);
    minZ = std::min(minZ, d.z), maxZ = std::max(maxZ, d.z);
    EXPECT_FLOAT_EQ(f->get<destroyaftertime>()->destroyTime, 0.3f);
  }
  EXPECT_NEAR(minX, -9.5f / 7, 1e-4);
  EXPECT_NEAR(maxX, 8.5f / 7, 1e-4);
  EXPECT_NEAR(minZ, -9.0f / 7, 1e-4);
  EXPECT_NEAR(maxZ, 8.0f / 7, 1e-4);
  // The star follows a hero who walks.
  hero->transform.setPosition(heroAt() + rd::Vec3(10, 0, 0));
  const uint64_t second = mark();
  runSeconds(0.1);
  std::vector<rd::Entity*> next;
  for (rd::Entity* e : placed("fire(Clone)"))
    if (e->id() > second) next.push_back(e);
  ASSERT_EQ(next.size(), 58u);
  float nextMin = 1e9f;
  for (rd::Entity* f : next) nextMin = std::min(nextMin, f->transform.position().x - heroAt().x);
  EXPECT_NEAR(nextMin, -9.5f / 6.2f, 1e-3) << "and grows";
  EXPECT_EQ(countSince(since, "bomb_strike_distance(Clone)"), 0u);
  runSeconds(0.65);
  EXPECT_EQ(countSince(since, "bomb_strike_distance(Clone)"), 1u) << "after the eighth wave";
}

TEST_F(Skills, TheExplosionClosesWithFiveFiresSmokeAndTheBlastOnTheHero) {
  wear(Kind::wand);
  controller->SkillUE();
  runSeconds(0.75);  // seven waves
  const uint64_t since = mark();
  // The last fires and smoke: a, b, then the smoke's chance (1 makes smoke) and its e, f, g, h.
  engine->random.script({-5, 5, 1, 6, 0, 3, -2,  // a fire, then smoke
                         0,  0, 4,               // a fire alone
                         2,  0, 1, 2, 3, 4, 5,   // a fire and smoke
                         1,  1, 0, 3, 3, 2});
  runSeconds(0.1);
  std::vector<rd::Entity*> fires;
  for (rd::Entity* e : placed("fire(Clone)"))
    if (e->id() > since && e->get<destroyaftertime>()->destroyTime == 5) fires.push_back(e);
  ASSERT_EQ(fires.size(), 5u);
  const rd::Vec3 first = fires[0]->transform.position() - heroAt();
  EXPECT_EQ(first, rd::Vec3(-5, 1, 5));
  ASSERT_EQ(countSince(since, "smoke-fog(Clone)"), 2u);
  rd::Entity* smoke = placed("smoke-fog(Clone)")[0];
  const rd::Vec3 cloud = smoke->transform.position() - heroAt();  // drifting since its frame
  EXPECT_NEAR(cloud.x, 3, 0.1);
  EXPECT_NEAR(cloud.z, -2, 0.1);
  const rd::Vec3 drift = smoke->get<rd::Rigidbody>()->velocity;
  EXPECT_NEAR(drift.x, 1, 0.1) << "6 / 5 is 1 in whole numbers";
  EXPECT_NEAR(drift.z, 0, 0.1);
  ASSERT_EQ(countSince(since, "bomb_strike_distance(Clone)"), 1u);
  EXPECT_EQ(placed("bomb_strike_distance(Clone)")[0]->transform.position(), heroAt());
}

TEST_F(Skills, DivineProtectionStopsBlowsForFiveSecondsAndHidesTheShield) {
  wearShield();
  general_functions::ChangeShield(true);
  controller->SkillDef();
  EXPECT_FALSE(shieldShown());
  runFrames(1);
  ASSERT_EQ(count("divineprotection(Clone)"), 1u);
  EXPECT_EQ(data::divProtState, 0);
  runSeconds(4.9);
  EXPECT_EQ(data::divProtState, 0);
  runSeconds(0.2);
  EXPECT_EQ(data::divProtState, 1);
  EXPECT_EQ(count("divineprotection(Clone)"), 0u);
  EXPECT_TRUE(shieldShown());
}

// A scene change within the five seconds removed the protection before its own
// timed call, and the hero stayed immune to melee for the rest of the run.
TEST_F(Skills, DivineProtectionEndsWhenASceneChangeTakesIt) {
  wearShield();
  controller->SkillDef();
  runSeconds(1);
  ASSERT_EQ(data::divProtState, 0);
  engine->loadScene("safehouse");
  runFrames(2);
  EXPECT_EQ(count("divineprotection(Clone)"), 0u);
  EXPECT_EQ(data::divProtState, 1);
}

TEST_F(Skills, TheShieldComesBackOnlyIfOneIsStillWorn) {
  wearShield();
  controller->SkillDef();
  runSeconds(1);
  inventory::shieldequipped = false;  // a bow went on meanwhile
  runSeconds(4.1);
  EXPECT_FALSE(shieldShown());
}

class Potions : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    data::totalhp = 95;
    data::totalmp = 90;
    inventory::potions = 2;
  }
};

TEST_F(Potions, APotionIsDrunkOnlyWhenHealthOrManaIsMissing) {
  struct Case {
    const char* what;
    int hp, mp, potions;
    bool poisoned;
    int hpAfter, mpAfter, potionsAfter;
    bool poisonedAfter;
  };
  const Case cases[] = {
      {"full: not drunk", 95, 90, 2, false, 95, 90, 2, false},
      {"mana missing: drunk", 95, 10, 2, false, 95, 40, 1, false},
      {"health missing", 20, 90, 2, false, 67, 90, 1, false},
      {"the clamp keeps the totals", 80, 80, 2, false, 95, 90, 1, false},
      {"poisoned and full: not drunk", 95, 90, 2, true, 95, 90, 2, true},
      {"poisoned and lacking mana: cured", 95, 89, 2, true, 95, 90, 1, false},
      {"none left", 20, 20, 0, false, 20, 20, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::currenthp = c.hp;
    data::currentmp = c.mp;
    inventory::potions = c.potions;
    damage->ispoisoned = c.poisoned;
    body()->color = c.poisoned ? player_damage::green() : player_damage::white();
    const size_t heals = count("healBox(Clone)");
    controller->UsePotion();
    EXPECT_EQ(data::currenthp, c.hpAfter);
    EXPECT_EQ(data::currentmp, c.mpAfter);
    EXPECT_EQ(inventory::potions, c.potionsAfter);
    EXPECT_EQ(damage->ispoisoned, c.poisonedAfter);
    if (c.poisoned && !c.poisonedAfter) {
      EXPECT_EQ(body()->color, player_damage::white());
    }
    EXPECT_EQ(count("healBox(Clone)") - heals, c.potionsAfter < c.potions ? 1u : 0u);
  }
}

TEST_F(Potions, TheHealNumberIsTheWholeHalfAndTheCountersRefresh) {
  data::currenthp = 95;
  data::currentmp = 0;
  controller->UsePotion();
  runFrames(1);
  std::vector<rd::Entity*> heals = placed("healBox(Clone)");
  ASSERT_EQ(heals.size(), 1u);
  EXPECT_EQ(heals[0]->getInChildren<rd::Text>(true)->text, "+47") << "half of 95, though none of it was needed";
  rd::Entity* counter = hud->find("background/numberofpotions");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->get<rd::Text>()->text, "x1");
}

class Regeneration : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    data::totalhp = 59;
    data::totalmp = 100;
    data::currentmp = 50;
  }
};

TEST_F(Regeneration, HealsATwentiethOrPoisonTakesATwentyFifth) {
  struct Case {
    int hp;
    bool poisoned;
    int hpAfter, mpAfter;
  };
  const Case cases[] = {
      {40, false, 42, 60},  // a twentieth of 59, and 10 mana
      {40, true, 38, 60},   // a twenty-fifth of 59, and still the mana
      {59, true, 57, 60},   // poison hurts at full health too
      {59, false, 59, 50},  // full and well: nothing at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + (c.poisoned ? " poisoned" : ""));
    data::currenthp = c.hp;
    data::currentmp = 50;
    damage->ispoisoned = c.poisoned;
    controller->healing();
    EXPECT_EQ(data::currenthp, c.hpAfter);
    EXPECT_EQ(data::currentmp, c.mpAfter);
  }
}

TEST_F(Regeneration, TicksEveryFiveSeconds) {
  data::currenthp = 30;
  runSeconds(4.9);
  EXPECT_EQ(data::currenthp, 30);
  runSeconds(0.2);
  EXPECT_EQ(data::currenthp, 32);
  runSeconds(5);
  EXPECT_EQ(data::currenthp, 34);
}

class Bombs : public HeroTest {
 protected:
  rd::Entity* bombIn(int slot) {
    rd::Entity* b = engine->createEntity("bomb item");
    b->add<itemstats>()->typeOfItem = "bomb";
    inventory::backpack[slot] = b;
    return b;
  }
};

TEST_F(Bombs, PlantingTakesTheBombInTheLowestSlot) {
  std::vector<rd::Entity*> carried;
  for (int slot : {3, 4, 5, 6, 7, 8, 9, 10, 11}) carried.push_back(bombIn(slot));
  rd::Entity* food = engine->createEntity("food");
  food->add<itemstats>()->typeOfItem = "food";
  inventory::backpack[1] = food;
  controller->PlantBomb();
  EXPECT_FALSE(inventory::backpack[3]);
  EXPECT_TRUE(carried[0]->isRemoved()) << "in the same frame";
  EXPECT_TRUE(inventory::backpack[4]);
  EXPECT_TRUE(inventory::backpack[1]) << "only a bomb goes";
  ASSERT_EQ(count("bomb(Clone)"), 1u);
  EXPECT_EQ(placed("bomb(Clone)")[0]->transform.position(), heroAt());
}

TEST_F(Bombs, WithoutABombNothingIsPlanted) {
  controller->PlantBomb();
  EXPECT_EQ(count("bomb(Clone)"), 0u);
  engine->input.releaseButton(1);  // the gamepad's bomb button
  bombIn(0);
  runFrames(1);
  EXPECT_EQ(count("bomb(Clone)"), 1u);
}

}  // namespace
