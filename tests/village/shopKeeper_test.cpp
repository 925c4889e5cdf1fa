/*
 * Checks shopkeepers in the loaded village scene: the prompt follows the hero in and out of the
 * zone, and the use button opens one window per keeper. Most tests call the trigger callbacks by
 * hand, so they don't depend on where the hero stands; the last one moves him and lets the running
 * engine raise them. Each test starts with the blacksmith's keeper already looked up.
 */
#include "village/shopKeeper.h"

#include "platform/components/ui.h"
#include "player/shooting.h"
#include "village/trade_fixture.h"

namespace {

class Keeper : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    loadScene("village");
    keeper = engine->find("blacksmith_keeper")->get<shopKeeper>();
  }
  rd::Canvas* prompt() { return keeper->entity().child(0)->get<rd::Canvas>(); }
  shopKeeper* keeper = nullptr;
};

TEST_F(Keeper, ThePromptShowsWhileTheHeroStandsInTheZone) {
  EXPECT_FALSE(prompt()->enabled);
  keeper->onTriggerEnter(*body());  // his body alone is not the hero
  EXPECT_FALSE(prompt()->enabled);
  keeper->onTriggerEnter(*hero);
  EXPECT_TRUE(prompt()->enabled);
  keeper->onTriggerExit(*hero);
  EXPECT_FALSE(prompt()->enabled);
}

TEST_F(Keeper, TheUseButtonOpensOneWindow) {
  keeper->onTriggerStay(*body());  // no press, no window
  EXPECT_EQ(count("shop_blacksmith(Clone)"), 0);
  useOn(*keeper);
  // No frame runs after useOn, so the press is still live and only the keeper itself can hold the
  // count at one.
  keeper->onTriggerStay(*body());  // the same press seen again
  EXPECT_EQ(count("shop_blacksmith(Clone)"), 1);
  runFrames(2);
  useOn(*keeper);  // a second press while his window is open
  EXPECT_EQ(count("shop_blacksmith(Clone)"), 1);
}

TEST_F(Keeper, EveryKeeperOfTheVillageOpensHisOwnWindow) {
  struct Case {
    const char* keeper;
    const char* window;
  };
  const Case cases[] = {{"blacksmith_keeper", "shop_blacksmith(Clone)"},
                        {"bombshop_keeper", "shop_bombs(Clone)"},
                        {"potionshop_keeper", "potionShop(Clone)"},
                        {"arrowshop_keeper", "arrowShop(Clone)"},
                        {"buybacktrader_keeper", "greedShop(Clone)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keeper);
    rd::Entity* k = engine->find(c.keeper);
    // Ends the test on a missing keeper, since k is dereferenced next.
    ASSERT_NE(k, nullptr);
    useOn(*k->get<shopKeeper>());
    runFrames(1);
    rd::Entity* w = engine->find(c.window);
    ASSERT_NE(w, nullptr);
    // The window goes before the next keeper's turn, so no case starts with an earlier one open.
    engine->destroy(w);
    clearTexts();
  }
}

// In play: the hero walks up to the counter's front and presses use.
TEST_F(Keeper, TheZoneReachesTheFrontOfTheCounter) {
  hero->transform.setPosition(rd::Vec3(12, 3, -4.4));
  runFrames(2);
  EXPECT_TRUE(prompt()->enabled);
  shooting::hero()->ActivatevUSE();
  runFrames(2);
  EXPECT_EQ(count("shop_blacksmith(Clone)"), 1);
}

}  // namespace
