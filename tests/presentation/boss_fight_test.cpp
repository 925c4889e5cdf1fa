// A boss fight's sound: the entrance, the boss tune, and the tune from before
// once the last boss of the fight has fallen.
#include "presentation/boss_fight.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

class BossFightTest : public GameTest {
 protected:
  rd::Entity* boss() {
    rd::Entity* e = engine->createEntity("boss");
    e->tag = "enemy";
    return e;
  }
  const std::string& music() { return engine->audio().music(); }
  int heard(const char* name) {
    auto it = engine->audio().playCounts().find(name);
    return it == engine->audio().playCounts().end() ? 0 : it->second;
  }
};

TEST_F(BossFightTest, ABossComesInWithItsTuneAndTheTuneFromBeforeComesBackAtItsDeath) {
  engine->audio().playMusic("floors", true, 0);
  rd::Entity* b = boss();
  bossFight::enter(b);
  EXPECT_EQ(heard("boss_appears"), 1);
  EXPECT_EQ(music(), "boss");
  b->get<bossFight>()->fell();
  EXPECT_EQ(music(), "floors");
  bossFight::enter(nullptr);  // a boss that could not be placed
  EXPECT_EQ(heard("boss_appears"), 1);
}

TEST_F(BossFightTest, TwoBossesAtOnceHoldTheTuneUntilTheLastFalls) {
  engine->audio().playMusic("floors", true, 0);
  rd::Entity* first = boss();
  rd::Entity* second = boss();
  bossFight::enter(first);
  runFrames(1);
  bossFight::enter(second);
  EXPECT_EQ(second->get<bossFight>()->after, "floors") << "not the boss tune itself";
  first->get<bossFight>()->fell();
  EXPECT_EQ(music(), "boss") << "one boss still fights";
  // The first one still stands until the frame's end: it does not count.
  second->get<bossFight>()->fell();
  EXPECT_EQ(music(), "floors");
}

TEST_F(BossFightTest, ATuneThatTookOverOrNoTuneBeforeAreLeftAlone) {
  rd::Entity* quiet = boss();
  bossFight::enter(quiet);  // nothing played before it
  quiet->get<bossFight>()->fell();
  EXPECT_EQ(music(), "");
  engine->audio().playMusic("floors", true, 0);
  rd::Entity* b = boss();
  bossFight::enter(b);
  engine->audio().playMusic("village", true, 0);  // the hero went home meanwhile
  b->get<bossFight>()->fell();
  EXPECT_EQ(music(), "village");
}

}  // namespace
