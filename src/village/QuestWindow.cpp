/*
 * Greets the player when the window opens and, on StartNewQuest, draws a random row and amount,
 * writes the quest into the shared data and closes the window. Monster and part come from one row,
 * so the offer text and the stored description agree.
 */
#include "village/QuestWindow.h"

#include <algorithm>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/data.h"

// Built once, at the first call, and returned by reference; each window copies it into its own
// quest list. Two parts, the skull and the ponytail, serve two monsters each.
const std::vector<QuestWindow::Row>& QuestWindow::questTable() {
  static const std::vector<Row> table = {
      {"enemy_weakspider", "qi_fangs", "spider", "spider fangs"},
      {"enemy_weakBat", "qi_batwing", "bat", "bat wing"},
      {"enemy_spider_hive", "qi_silk", "spider hive", "spider silk"},
      {"enemy_slime", "qi_slimeball", "slime", "slimeball"},
      {"enemy_skeleton", "qi_skull", "skeleton", "skull"},
      {"enemy_armedSkeleton", "qi_skull", "armed skeleton", "skull"},
      {"enemy_orc", "qi_ponytail", "orc", "orc's ponytail"},
      {"enemy_orcNaked", "qi_ponytail", "unarmed orc", "orc's ponytail"},
      {"enemy_cyclops", "qi_cyclopeye", "cyclops", "cyclops eye"},
      {"enemy_hipman", "qi_hiphorn", "hipman", "horn"},
      {"enemy_karateman", "qi_a52", "cheetah", "a52 cartridge"},
      {"enemy_littleDevil", "qi_hoof", "little devil", "hoof"},
      {"enemy_mummy", "qi_bondage", "mummy", "bondage"},
  };
  return table;
}

void QuestWindow::start() {
  general_functions::ShowMessage(
      "Hi! I'm Link, but people call me Url here. I'm jailed here becau.. ehh, whatever. **whispers to "
      "himself**Noone is listening to this anyway**. Yeah, I'll give you quests. Over and over. **blinks in signal "
      "that he's being forced to do that**");
}

void QuestWindow::StartNewQuest() {
  rd::Engine& eng = engine();
  // Both ends of the range can be drawn, hence size minus 1: 13 rows give 0 to 12.
  const Row& row = quest[static_cast<size_t>(eng.random.range(0, static_cast<int>(quest.size()) - 1))];
  // A running quest is overwritten, and parts collected before this moment no longer count.
  data::hasActiveQuest = true;
  data::questItemAmount = 0;
  // At most 35, whatever the level; a level below 0 asks for 1.
  const int drawn = eng.random.range(0, std::max(data::level, 0));
  // At level 10 the draw is 0 to 10, which asks for 1 to 6 pieces. A draw of 70 would give 36 and
  // is cut to 35.
  data::questItemReqAmount = std::min(drawn / 2 + 1, maxRequired);
  data::currQuestDescription.assign(row.begin(), row.end());
  general_functions::ShowMessage("Your goal is to bring\n" + std::to_string(data::questItemReqAmount) + " " + row[3] +
                                 " pieces.\n\nI guess " + row[2] + " should drop them.\n\nGood Luck!");
  // Goes last: row points into this component's own list, which belongs to the window being
  // destroyed.
  eng.destroy(entity().root());
}

RD_COMPONENT(QuestWindow, "QuestWindow") { d.op("StartNewQuest", &QuestWindow::StartNewQuest); }
