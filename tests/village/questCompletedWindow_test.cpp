/*
 * Checks the window that ends a quest and pays its reward. Opening it only thanks the hero;
 * pressing the chest starts a delay of a second, after which the reward is rolled, the quest data
 * is cleared, the game is saved and the window goes. RollReward draws an entry that picks the kind
 * of reward and, for gold, diamonds, potions and experience, a number n that sets its size. Some
 * tests go through the chest and others call RollReward directly to reach the table without the
 * wait.
 */
#include "village/questCompletedWindow.h"

#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/trade_fixture.h"

namespace {

const char* const kThanks =
    "Thanks for bringing me these! I will try to make some invisibility elixirs and escape from here soon. In case of "
    "failure, We'll meet here and try again...";
const char* const kTotemThanks =
    "Wow, you brought more than I asked for! You can have this totem in exchange. I don't know what it does, but "
    "seems to be important so here you have! I will now try to make some invisibility elixirs and escape from here "
    "soon. In case of failure, We'll meet here and try again...";

class QuestCompletion : public TradeTest {
 protected:
  // A running quest for `required` parts, `brought` of them collected.
  void quest(int required, int brought) {
    data::hasActiveQuest = true;
    data::questItemReqAmount = required;
    data::questItemAmount = brought;
    data::currQuestDescription = {"enemy_slime", "qi_slimeball", "slime", "slimeball"};
  }
  // The completion window with its chest picture, after its first frame.
  questCompletedWindow* open() {
    // The window is built by hand with just the chest picture it needs. The chest is added before
    // the frame runs, so it is there when the window starts.
    rd::Entity* w = engine->createEntity("quest_done(Clone)");
    rd::Entity* chest = engine->createEntity("chest", w);
    chest->add<rd::Image>();
    auto* q = w->add<questCompletedWindow>();
    windowRef = w;
    runFrames(1);
    return q;
  }
  rd::Image* chestOf(questCompletedWindow* q) { return q->entity().find("chest")->get<rd::Image>(); }
  // Closing a quest clears both the flag and the required amount, so a running one needs both.
  bool questRunning() const { return data::hasActiveQuest && data::questItemReqAmount > 0; }
  rd::EntityRef windowRef;
};

TEST_F(QuestCompletion, ThanksAndTheTotemFollowTheCountBrought) {
  struct Case {
    int required, brought;
    bool totem;
  };
  // The totem takes at least twice the parts asked for: of 5, 9 are too few and 10 are enough, and
  // of 1, 2 are enough.
  const Case cases[] = {{5, 5, false}, {5, 9, false}, {5, 10, true}, {5, 11, true}, {1, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.brought) + " of " + std::to_string(c.required));
    clearTexts();
    quest(c.required, c.brought);
    questCompletedWindow* q = open();
    EXPECT_EQ(lastBox(), c.totem ? kTotemThanks : kThanks);
    EXPECT_TRUE(questRunning()) << "opening the window rolls nothing and closes nothing";
    // Queued after the window has opened, so both numbers are still there for the chest.
    engine->random.script({2, 0});  // gold, n = 0
    q->OpenChest(chestOf(q));
    EXPECT_EQ(chestOf(q)->texture, engine->assets.texture("qelmSprites/Objects/chestOpened"));
    // Slightly more than the one second between the chest and its reward.
    runSeconds(1.05);
    EXPECT_FALSE(windowRef) << "the reward a second later, and the window goes";
    EXPECT_FALSE(data::hasActiveQuest);
    EXPECT_EQ(data::questItemAmount, 0);
    EXPECT_EQ(data::questItemReqAmount, 0);
    rd::Entity* totem = engine->find("Boss Totem");
    EXPECT_EQ(totem != nullptr, c.totem);
    if (totem) {
      // One frame lets the totem's stats start, which shows that they keep what they were given
      // and are not rolled anew.
      runFrames(1);
      auto* s = totem->get<itemstats>();
      EXPECT_EQ(s->typeOfItem, "totem");
      EXPECT_TRUE(s->randomized);
      EXPECT_FALSE(s->isEpic);
      EXPECT_EQ(s->description, "Strange Totem\n\nBetter be ready before using it.");
      EXPECT_EQ(totem->get<rd::SpriteRenderer>()->mainTexture(), engine->assets.texture("qelmSprites/Items/totem"));
      EXPECT_EQ(totem->transform.position(), rd::Vec3(7, 1, -13));
      // Left in place, the totem would be found again by the next case, where it might not belong.
      engine->destroy(totem);
    }
  }
}

// The window used to close the quest the moment it opened: closed without
// opening the chest, the reward was lost.
TEST_F(QuestCompletion, ClosedBeforeTheChestOpensTheQuestWaitsForTheNextVisit) {
  // Eight of four would earn the totem, so its absence later shows that closing gave out nothing
  // at all.
  quest(4, 8);
  const int gold = data::gold;
  open();
  engine->destroy(windowRef.get());
  // Longer than the chest's delay, so a reward still pending would have shown itself.
  runSeconds(1.5);
  EXPECT_TRUE(questRunning());
  EXPECT_EQ(data::questItemAmount, 8);
  EXPECT_EQ(data::gold, gold);
  EXPECT_EQ(engine->find("Boss Totem"), nullptr) << "no totem before the reward either";
  EXPECT_EQ(count("autoSave(Clone)"), 0);
}

TEST_F(QuestCompletion, TheChestGivesOneRewardHoweverOftenItIsPressedOrWhenClosed) {
  data::level = 10;
  quest(1, 1);
  questCompletedWindow* q = open();
  engine->random.script({2, 9});  // gold, n = 9
  const int gold = data::gold;
  q->OpenChest(chestOf(q));
  // The second press falls within the delay and must not start a second reward.
  q->OpenChest(chestOf(q));
  // Three frames are far less than the delay, so the window is closed with the reward still
  // pending.
  runFrames(3);
  engine->destroy(windowRef.get());  // closed within the second: the reward comes at once
  // Runs past the moment when the delayed reward would have come, to catch a second payment. At
  // level 10 an n of 9 pays 9 * 200 = 1800 gold once.
  runSeconds(1.5);
  EXPECT_EQ(data::gold, gold + 1800);
  EXPECT_FALSE(data::hasActiveQuest);
  EXPECT_EQ(count("autoSave(Clone)"), 1);
}

// The reward's autosave hung on an entity tagged "Respawn" that only the first
// quest of a visit finds.
TEST_F(QuestCompletion, EveryFinishedQuestSavesWithOrWithoutTheRespawnMarker) {
  // Made once, outside the loop: the first round switches the marker off, so the second finishes
  // its quest without an active one.
  rd::Entity* marker = engine->createEntity("questmarker");
  marker->tag = "Respawn";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    quest(1, 1);
    questCompletedWindow* q = open();
    engine->random.script({2, 0});
    q->OpenChest(chestOf(q));
    runSeconds(1.05);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(count("autoSave(Clone)"), 1);
    // An autosave still alive from the first round would make the second count two.
    runSeconds(3.1);  // the autosave removes itself
  }
}

TEST_F(QuestCompletion, TheRewardTableByItsDraws) {
  struct Case {
    int level;
    double entry, n;
    const char* box;
    int gold, diamonds, potions;
  };
  // Level 10: n from 6 to 9.
  const Case cases[] = {
      {10, 2, 6, "The box contains: \n\n1200 gold coins\n\nEnjoy your reward!", 1200, 0, 0},
      {10, 11, 9, "The box contains: \n\n1800 gold coins\n\nEnjoy your reward!", 1800, 0, 0},
      {10, 12, 7, "The box contains: \n\n245 diamonds\n\nEnjoy your reward!", 0, 245, 0},
      {10, 15, 6, "The box contains: \n\n210 diamonds\n\nEnjoy your reward!", 0, 210, 0},
      {10, 29, 8, "The box contains: \n\n16 potions\n\nEnjoy your reward!", 0, 0, 16},
      {10, 30, 6, "The box contains: \n\n12 potions\n\nEnjoy your reward!", 0, 0, 12},
      {1, 5, 0, "The box contains: \n\n0 gold coins\n\nEnjoy your reward!", 0, 0, 0},
      {1, 13, 0, "The box contains: \n\n0 diamonds\n\nEnjoy your reward!", 0, 0, 0},
      {1, 30, 0, "The box contains: \n\n0 potions\n\nEnjoy your reward!", 0, 0, 0},
      {0, 2, 0, "The box contains: \n\n0 gold coins\n\nEnjoy your reward!", 0, 0, 0},  // no n to draw at 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    clearTexts();
    data::level = c.level;
    data::gold = data::diamonds = inventory::potions = 0;
    auto* q = window<questCompletedWindow>("quest_done(Clone)");
    engine->random.script({c.entry, c.n});
    q->RollReward();
    EXPECT_EQ(lastBox(), c.box);
    EXPECT_EQ(data::gold, c.gold);
    EXPECT_EQ(data::diamonds, c.diamonds);
    EXPECT_EQ(inventory::potions, c.potions);
    // At level 0 only the entry is drawn, so the number meant for n stays in the script.
    EXPECT_EQ(engine->random.scriptedLeft(), c.level == 0 ? 1u : 0u);
    // A number left over would otherwise become the first draw of the next case.
    engine->random.clearScript();
  }
}

TEST_F(QuestCompletion, ExperienceRewardsLevelTheHeroUp) {
  for (double entry : {16.0, 28.0}) {
    SCOPED_TRACE(entry);
    clearTexts();
    data::level = 4;  // n is 3
    data::exp = 0;
    // The first gate is fixed here because the sum below depends on it.
    data::expgate = 100;
    auto* q = window<questCompletedWindow>("quest_done(Clone)");
    engine->random.script({entry, 3});
    q->RollReward();
    EXPECT_EQ(lastBox(), "The box contains: \n\n4800 experience points\n\nEnjoy your reward!");
    // 4800 from level 4: gates 100, 150, 210, 280, 360, 450, 550, 660, 780, 910 leave 350 at level 14.
    EXPECT_EQ(data::level, 14);
    EXPECT_EQ(data::exp, 350);
  }
}

TEST_F(QuestCompletion, AnEpicItemBesideThePrisonerAWandOneTimeInTen) {
  struct Case {
    double entry, wand;
    bool isWand;
  };
  // The second number decides on the wand: 9 still gives one and 10 does not. Entries 0 and 1 both
  // lead to an epic item.
  const Case cases[] = {{0, 9, true}, {1, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wand);
    clearTexts();
    auto* q = window<questCompletedWindow>("quest_done(Clone)");
    // entry, wand roll; then the item's own generation: a helmet
    engine->random.script({c.entry, c.wand, 1});
    q->RollReward();
    EXPECT_EQ(lastBox(), "The box contains: \n\nan epic item. \n\nEnjoy your reward!");
    // The item settles its kind in its own start, so the frame has to pass before typeOfItem is
    // read.
    runFrames(1);
    rd::Entity* item = engine->find("itemEpic(Clone)");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->transform.position(), rd::Vec3(8, 1, -13));
    EXPECT_EQ(item->get<itemstats>()->typeOfItem, c.isWand ? "weapon_wand" : "helmet");
    EXPECT_FALSE(item->persistent()) << "it lies on the ground until picked up";
    engine->destroy(item);
    runFrames(1);
    // The cases may use up different numbers of draws, so the script is emptied between them.
    engine->random.clearScript();
  }
}

TEST_F(QuestCompletion, TwentyBombsBesideThePrisoner) {
  for (double entry : {31.0, 32.0}) {
    SCOPED_TRACE(entry);
    clearTexts();
    auto* q = window<questCompletedWindow>("quest_done(Clone)");
    // Bombs come in a fixed number, so the entry is the only draw scripted.
    engine->random.script({entry});
    q->RollReward();
    EXPECT_EQ(lastBox(), "The box contains:\n\n20 bombs\n\nEnjoy your reward!");
    runFrames(1);
    int bombs = 0;
    for (auto& e : engine->allEntities())
      if (auto* s = e->get<itemstats>(); s && !e->isRemoved() && s->typeOfItem == "bomb") {
        ++bombs;
        EXPECT_EQ(e->transform.position(), rd::Vec3(8, 1, -13));
        // The loop goes on over the same list, which relies on destroy only marking the entity
        // here. The frame after the loop finishes the removal before the next entry is tried.
        engine->destroy(e.get());
      }
    EXPECT_EQ(bombs, 20);
    runFrames(1);
  }
}

}  // namespace
