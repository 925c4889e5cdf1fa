/*
 * Calls the trigger handlers of the village scene's chest by hand with the hero's body, and reads
 * the result from the chest's own menu canvas and sprite texture.
 */
#include "village/DepositInitiate.h"

#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "village/trade_fixture.h"

namespace {

class DepotChest : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    loadScene("village");
    chest = engine->find("depot")->get<DepositInitiate>();
  }
  bool menuShown() { return chest->entity().child(0)->get<rd::Canvas>()->enabled; }
  std::shared_ptr<rd::Texture> picture() { return chest->entity().get<rd::SpriteRenderer>()->mainTexture(); }
  DepositInitiate* chest = nullptr;
};

TEST_F(DepotChest, UsedItOpensWithItsMenuLeftItCloses) {
  EXPECT_FALSE(menuShown());
  chest->onTriggerStay(*body());
  // Standing in the trigger is not enough to open the menu; it also takes a use or the E key.
  EXPECT_FALSE(menuShown());
  useOn(*chest);
  EXPECT_TRUE(menuShown());
  EXPECT_EQ(picture(), chest->openedChest);
  chest->onTriggerExit(*body());
  EXPECT_FALSE(menuShown());
  EXPECT_EQ(picture(), chest->closedChest);
  engine->input.pressKey("e");
  engine->input.releaseKey("e");
  chest->onTriggerStay(*body());
  EXPECT_TRUE(menuShown()) << "E opens it too";
}

TEST_F(DepotChest, TheMenuOpensOneWindowAtATime) {
  chest->depositItems();
  chest->depositItems();
  // A deposit window is already there, so neither repeated call adds one; withdrawing works once
  // that window is destroyed.
  chest->withdrawItems();
  runFrames(1);
  EXPECT_EQ(count("depo_deposit(Clone)"), 1);
  EXPECT_EQ(count("depo_withdraw(Clone)"), 0);
  engine->destroy(engine->find("depo_deposit(Clone)"));
  runFrames(1);
  chest->withdrawItems();
  runFrames(1);
  EXPECT_EQ(count("depo_withdraw(Clone)"), 1);
}

}  // namespace
