/*
 * Follows one quest through the giver's windows in the village scene. What a talk opens depends on
 * the shared quest data: an offer with no quest running, a reminder while parts are missing, and
 * the completion window once enough are brought. Accepting the offer fills that data and opening
 * the chest clears it, so the cycle can start again.
 */
#include "village/linkQuestManager.h"

#include "app/input_script.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "village/trade_fixture.h"

namespace {

const char* const kReminder = "Come back when You collect all the monster parts I asked for, Please.";

class QuestGiver : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    loadScene("village");
    giver = engine->find("questgiver")->get<linkQuestManager>();
  }
  linkQuestManager* giver = nullptr;
};

TEST_F(QuestGiver, TheQuestCycleThroughHisWindows) {
  // No quest: the offer.
  useOn(*giver);
  runFrames(1);
  rd::Entity* offer = engine->find("quest_offer(Clone)");
  ASSERT_NE(offer, nullptr);
  clearTexts();
  engine->random.script({3, 4});  // slimes, 4 / 2 + 1 = 3 parts
  data::level = 4;
  ASSERT_TRUE(pressEntity(*engine, "quest_offer(Clone)/accept"));
  runFrames(1);
  EXPECT_EQ(data::questItemReqAmount, 3);
  EXPECT_EQ(data::currQuestDescription[0], "enemy_slime");
  EXPECT_EQ(count("quest_offer(Clone)"), 0);
  clearTexts();

  // Too few parts: an early visit repeats the reminder, every time.
  data::questItemAmount = 2;
  // Two visits show that the reminder leaves nothing behind that would block the next talk.
  for (int visit = 0; visit < 2; ++visit) {
    useOn(*giver);
    runFrames(1);
    EXPECT_EQ(lastBox(), kReminder);
    EXPECT_EQ(count("quest_completed(Clone)"), 0);
    EXPECT_EQ(count("quest_offer(Clone)"), 0);
    clearTexts();
  }

  // Exactly enough: the completion window, and the chest closes the quest.
  data::questItemAmount = 3;
  useOn(*giver);
  runFrames(1);
  ASSERT_EQ(count("quest_completed(Clone)"), 1);
  clearTexts();
  engine->random.script({16, 3});  // experience, n = 3
  ASSERT_TRUE(pressEntity(*engine, "quest_completed(Clone)/chest"));
  // The reward comes a second after the chest is pressed, so the run has to be longer than that.
  runSeconds(1.1);
  EXPECT_FALSE(data::hasActiveQuest);
  EXPECT_EQ(lastBox(), "The box contains: \n\n4800 experience points\n\nEnjoy your reward!");
  EXPECT_EQ(engine->find("Boss Totem"), nullptr) << "exactly the parts asked for: no totem";
  EXPECT_EQ(engine->find("questmarker"), nullptr) << "the marker over him goes with the first reward";
  clearTexts();

  // And over again.
  useOn(*giver);
  runFrames(1);
  EXPECT_EQ(count("quest_offer(Clone)"), 1);
}

TEST_F(QuestGiver, APressWhileHeSpeaksOrHisWindowIsOpenIsNotANewTalk) {
  data::hasActiveQuest = true;
  data::questItemReqAmount = 5;
  // With none of the five parts brought, this talk opens the reminder, and the second press must
  // not add another box.
  useOn(*giver);
  useOn(*giver);
  EXPECT_EQ(boxes().size(), 1u);
  clearTexts();
  data::questItemAmount = 5;
  useOn(*giver);
  runFrames(1);
  clearTexts();
  // The texts are cleared but the completion window is still open, and that alone must stop a
  // second one.
  useOn(*giver);
  runFrames(1);
  EXPECT_EQ(count("quest_completed(Clone)"), 1);
}

TEST_F(QuestGiver, HisPromptShowsWhileTheHeroIsNear) {
  auto* prompt = giver->entity().child(0)->get<rd::Canvas>();
  // The trigger is called directly, so the hero need not walk into range.
  giver->onTriggerEnter(*hero);
  EXPECT_TRUE(prompt->enabled);
  giver->onTriggerExit(*hero);
  EXPECT_FALSE(prompt->enabled);
}

}  // namespace
