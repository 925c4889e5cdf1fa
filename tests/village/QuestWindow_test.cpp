/*
 * Tests the quest offer window: its greeting, what StartNewQuest writes into the quest fields of
 * data, and the table the quests come from. The random numbers are scripted, first the table row
 * and then the number behind the required amount, so each case leads to a known offer.
 */
#include "village/QuestWindow.h"

#include "state/data.h"
#include "village/trade_fixture.h"

namespace {

using QuestOffer = TradeTest;

TEST_F(QuestOffer, TheOfferWindowGreets) {
  window<QuestWindow>("quest_new(Clone)");
  runFrames(1);
  EXPECT_EQ(lastBox(),
            "Hi! I'm Link, but people call me Url here. I'm jailed here becau.. ehh, whatever. **whispers to "
            "himself**Noone is listening to this anyway**. Yeah, I'll give you quests. Over and over. **blinks in "
            "signal that he's being forced to do that**");
}

TEST_F(QuestOffer, AcceptingDrawsTheMonsterThenTheCount) {
  struct Case {
    int level;
    double row, drawn;
    int required;
    const char* offer;
  };
  // The amounts fit half the drawn number, rounded down, plus 1, with a cap of 35: 10 gives 6, 67
  // gives 34, 68 gives 35, and 500 would give 251 but stays at 35.
  const Case cases[] = {
      {1, 0, 1, 1, "Your goal is to bring\n1 spider fangs pieces.\n\nI guess spider should drop them.\n\nGood Luck!"},
      {1, 12, 0, 1, "Your goal is to bring\n1 bondage pieces.\n\nI guess mummy should drop them.\n\nGood Luck!"},
      {10, 3, 10, 6, "Your goal is to bring\n6 slimeball pieces.\n\nI guess slime should drop them.\n\nGood Luck!"},
      {67, 10, 67, 34, nullptr},
      {68, 7, 68, 35,
       "Your goal is to bring\n35 orc's ponytail pieces.\n\nI guess unarmed orc should drop them.\n\nGood "
       "Luck!"},
      {500, 5, 500, 35, nullptr},  // never past the cap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", drawn " + std::to_string(c.drawn));
    clearTexts();
    data::level = c.level;
    data::questItemAmount = 5;  // parts picked up before: the new quest starts from 0
    auto* w = window<QuestWindow>("quest_new(Clone)");
    // The window is destroyed by accepting, so its end is checked through a reference and not
    // through w.
    rd::EntityRef e = &w->entity();
    runFrames(1);
    engine->random.script({c.row, c.drawn});
    w->StartNewQuest();
    EXPECT_TRUE(data::hasActiveQuest);
    EXPECT_EQ(data::questItemAmount, 0);
    EXPECT_EQ(data::questItemReqAmount, c.required);
    const auto& row = QuestWindow::questTable()[static_cast<size_t>(c.row)];
    EXPECT_EQ(data::currQuestDescription, std::vector<std::string>(row.begin(), row.end()));
    if (c.offer) {
      EXPECT_EQ(lastBox(), c.offer);
    }
    runFrames(1);
    EXPECT_FALSE(e) << "the offer window goes";
  }
}

TEST_F(QuestOffer, TheTableAsksForThirteenKindsWithAnIconEach) {
  const auto& table = QuestWindow::questTable();
  ASSERT_EQ(table.size(), 13u);
  EXPECT_EQ(table[10][0], "enemy_karateman");
  EXPECT_EQ(table[10][2], "cheetah");
  for (const auto& row : table) {
    SCOPED_TRACE(row[0]);
    // Column 0 names the monster's template and column 1 the icon. A misspelt name fails here for
    // its row, without waiting for a quest that happens to draw it.
    EXPECT_NE(engine->assets.templateDocument("enemies/" + row[0]), nullptr);
    EXPECT_NE(engine->assets.texture("itemicons/quest/" + row[1]), nullptr);
  }
}

}  // namespace
