// The consumables that are the hero's own: the slow regeneration (through which
// poison hurts) and bombs.
#include <gtest/gtest.h>

#include "player/hero_fixture.h"

namespace {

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
  EXPECT_TRUE(carried[0]->isRemoved());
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
