// Closed chests: what they hold, opening them with the use button or E, padlocks and keys.
#include "items/chestscript.h"

#include <gtest/gtest.h>

#include "platform/components/sprite_renderer.h"
#include "player/hero_fixture.h"
#include "presentation/notice_components.h"

namespace {

class Chests : public HeroTest {
 protected:
  // A chest beside the hero, its zone round his body; spawner set before it starts.
  rd::Entity* chest(int spawner) {
    rd::Entity* c = engine->instantiate("chest", heroAt() + rd::Vec3(1.5f, -1, 0));
    c->get<chestscript>()->spawner = spawner;
    runFrames(2);
    return c;
  }
  rd::Entity* key(int slot) {
    rd::Entity* k = engine->createEntity("key");
    k->add<itemstats>()->typeOfItem = "key";
    inventory::backpack[slot] = k;
    return k;
  }
  // The two frames give the press time to reach the chest and its effects time to appear before a
  // test looks.
  void use() {
    controller->ActivatevUSE();
    runFrames(2);
  }
  std::shared_ptr<rd::Texture> picture(rd::Entity* c) const { return c->get<rd::SpriteRenderer>()->mainTexture(); }
  // Only messages that are not yet removed and whose text matches exactly are counted.
  size_t notices(const std::string& text) const {
    size_t n = 0;
    for (auto& e : engine->allEntities())
      if (auto* m = e->get<OSmessageScript>(); m && !e->isRemoved() && m->messageStr == text) ++n;
    return n;
  }
};

TEST_F(Chests, AChestRollsWhatItHoldsUnlessTheSceneSaysSo) {
  struct Case {
    int spawner;
    double draw;
    int holds;
  };
  // Spawner 0 means undecided, and the draw becomes the content. Any other value here is kept and
  // the scripted draw stays unused, which scriptedLeft() checks. Content 2 is the padlocked chest,
  // with a picture of its own.
  const Case cases[] = {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 4}, {2, 1, 2}, {4, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.spawner) + " drawing " + std::to_string(c.draw));
    engine->random.script({c.draw});
    rd::Entity* e = engine->instantiate("chest", rd::Vec3(30, 2, 30));
    e->get<chestscript>()->spawner = c.spawner;
    runFrames(1);
    EXPECT_EQ(e->get<chestscript>()->spawner, c.holds);
    EXPECT_EQ(picture(e)->name, c.holds == 2 ? "chestPadlock" : "chest");
    EXPECT_EQ(engine->random.scriptedLeft(), c.spawner == 0 ? 0u : 1u);
    engine->random.clearScript();
    engine->destroy(e);
  }
}

// Content 3 is replaced by an open chest at the same position, content 1 by a mimic. In both cases
// the closed chest is gone afterwards.
TEST_F(Chests, UsingAChestOpensItOrWakesTheMimic) {
  rd::EntityRef loot = chest(3);
  const rd::Vec3 where = loot->transform.position();
  use();
  EXPECT_FALSE(loot);
  ASSERT_EQ(count("open_chest(Clone)"), 1u);
  EXPECT_EQ(placed("open_chest(Clone)")[0]->transform.position(), where);
  runSeconds(1);
  rd::EntityRef mimic = chest(1);
  use();
  EXPECT_FALSE(mimic);
  EXPECT_EQ(count("enemy_mimic(Clone)"), 1u);
}

// One chest stands 1.5 units to the side, the other 6. A single press must open the near one and
// leave the far one alone.
TEST_F(Chests, AChestOutOfReachOrWithoutTheUseButtonStaysShut) {
  rd::EntityRef far = engine->instantiate("chest", heroAt() + rd::Vec3(6, -1, 0));
  far->get<chestscript>()->spawner = 3;
  rd::EntityRef near = chest(4);
  runSeconds(0.5);
  EXPECT_TRUE(near) << "standing beside it is not enough";
  use();
  EXPECT_FALSE(near);
  EXPECT_TRUE(far);
}

TEST_F(Chests, ThePadlockTakesAKeyAndTheLuckDecidesTheEpicItem) {
  struct Case {
    int luck;
    double draw;
    bool epic;
  };
  // The item is epic when the draw is at most a tenth of the luck: luck 100 accepts 10 but not 11,
  // luck 0 accepts only 0, and luck 55 accepts 5.
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {100, 10, true}, {100, 11, false}, {55, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.luck) + " drawing " + std::to_string(c.draw));
    data::luck = c.luck;
    data::totalluck = 0;  // the base attribute decides
    rd::EntityRef locked = chest(2);
    key(5);
    // Epic items from earlier cases are still lying about, so the difference is what counts.
    const size_t before = count("itemEpic(Clone)");
    // The value is scripted after chest() has run its frames, and openChest() is called directly,
    // so nothing else can take the draw first.
    engine->random.script({c.draw});
    locked->get<chestscript>()->openChest();
    EXPECT_FALSE(inventory::backpack[5]) << "the key is used";
    EXPECT_EQ(count("itemEpic(Clone)") - before, c.epic ? 1u : 0u);
    EXPECT_EQ(picture(locked.get())->name, "chestPadlockOpened");
    EXPECT_TRUE(locked);
    engine->random.clearScript();
    engine->destroy(locked.get());
    runFrames(1);
  }
  // The notices of the earlier cases are still there, so the total is one for each case.
  EXPECT_EQ(notices("KEY USED"), std::size(cases));
}

// The backpack is not empty but holds only food, so the search must go by kind and must not spend
// whatever it finds first.
TEST_F(Chests, WithoutAKeyThePadlockTakesNothingAndSaysNothing) {
  rd::EntityRef locked = chest(2);
  rd::Entity* food = engine->createEntity("food");
  food->add<itemstats>()->typeOfItem = "food";
  inventory::backpack[0] = food;
  use();
  EXPECT_TRUE(inventory::backpack[0]);
  EXPECT_EQ(picture(locked.get())->name, "chestPadlock");
  EXPECT_EQ(notices("KEY USED"), 0u);
}

// An opened padlock chest is not removed, so it can be used again. Keys are taken from the lowest
// backpack slot upwards, one for each use: slot 2, then slot 7.
TEST_F(Chests, EveryFurtherKeyOnAnOpenedPadlockIsTakenForANewDraw) {
  rd::EntityRef locked = chest(2);
  key(2);
  key(7);
  use();
  EXPECT_FALSE(inventory::backpack[2]) << "the lowest key first";
  EXPECT_TRUE(inventory::backpack[7]);
  runSeconds(0.5);
  use();
  EXPECT_FALSE(inventory::backpack[7]);
  EXPECT_TRUE(locked);
}

// Two keys lie in the backpack, so if the E key and the use button it triggers were both served,
// the second key would be gone too.
TEST_F(Chests, TheEKeyOpensAChestOnceThoughItAlsoPressesTheUseButton) {
  rd::Entity* controls = engine->instantiate("UI/MobileSingleStickControl", rd::Vec3(0, 0, 0));
  controls->name = "MobileSingleStickControl";
  rd::EntityRef locked = chest(2);
  key(0);
  key(1);
  engine->input.pressKey("e");
  runFrames(1);
  engine->input.releaseKey("e");
  // The extra frames leave time for a second, delayed opening to show itself.
  runFrames(4);
  EXPECT_FALSE(inventory::backpack[0]);
  EXPECT_TRUE(inventory::backpack[1]) << "one press, one key";
  EXPECT_TRUE(locked);
}

}  // namespace
