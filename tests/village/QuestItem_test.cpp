/*
 * Checks how a quest part is picked up, by direct trigger calls and once by moving the hero over
 * it in the physics, with the count read from data::questItemAmount.
 */
#include "village/QuestItem.h"

#include "platform/components/sprite_renderer.h"
#include "state/data.h"
#include "village/QuestWindow.h"
#include "village/trade_fixture.h"

namespace {

using QuestPart = TradeTest;

TEST_F(QuestPart, WalkingOverAPartCountsItOnce) {
  rd::Entity* part = engine->instantiate("questItem", rd::Vec3(5, 2, 5));
  ASSERT_NE(part, nullptr);
  runFrames(1);
  EXPECT_EQ(part->get<rd::SpriteRenderer>()->mainTexture(), engine->assets.texture("qelmSprites/Items/questItem"));
  rd::EntityRef ref = part;
  data::hasActiveQuest = true;
  part->get<QuestItem>()->onTriggerEnter(*hero);  // the hero's solid circle is not his body
  EXPECT_EQ(data::questItemAmount, 0);
  part->get<QuestItem>()->onTriggerEnter(*body());
  // A second touch before a frame has run: the part is still there to be called, but must not
  // count again.
  part->get<QuestItem>()->onTriggerEnter(*body());
  runFrames(1);
  EXPECT_EQ(data::questItemAmount, 1);
  EXPECT_FALSE(ref);
}

TEST_F(QuestPart, APartWithoutAQuestCountsUntilTheNextQuestStarts) {
  rd::Entity* part = engine->instantiate("questItem", rd::Vec3(5, 2, 5));
  runFrames(1);
  part->get<QuestItem>()->onTriggerEnter(*body());
  // The part is counted even with no quest running; StartNewQuest then puts the count back to 0,
  // so it gives no head start.
  EXPECT_EQ(data::questItemAmount, 1);
  auto* offer = window<QuestWindow>("quest_new(Clone)");
  runFrames(1);
  offer->StartNewQuest();
  EXPECT_EQ(data::questItemAmount, 0);
}

// Walked over in the physics, as in play.
TEST_F(QuestPart, TheHerosBodyTakesItInThePhysics) {
  engine->instantiate("questItem", rd::Vec3(3, 2, 0));
  runFrames(1);
  hero->transform.setPosition(rd::Vec3(3, 3, 0));
  runFrames(3);
  EXPECT_EQ(data::questItemAmount, 1);
  EXPECT_EQ(count("questItem(Clone)"), 0);
}

}  // namespace
