/*
 * Runs the quest giver's trigger zone: the "Player" collider switches the prompt, while the
 * "Pbody" one carries the use press that talks to him. What he does then depends on the quest
 * state in data, which this code reads and does not change.
 */
#include "village/linkQuestManager.h"

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "player/shooting.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "village/village_functions.h"

void linkQuestManager::onTriggerEnter(rd::Entity& other) {
  if (other.tag == "Player") general_functions::showPrompt(*this, true);
}

void linkQuestManager::onTriggerExit(rd::Entity& other) {
  if (other.tag == "Player") general_functions::showPrompt(*this, false);
}

void linkQuestManager::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Pbody" || !usePressedFor(*this)) return;
  // While he speaks, or one of his windows is open, a press does not start him again.
  if (general_functions::windowOrBoxOpen(newQuest.name) || general_functions::windowOrBoxOpen(currentQuest.name))
    return;
  // With 10 parts asked for, 9 bring the reminder and 10 open the currentQuest window; an empty
  // template opens nothing.
  if (!data::hasActiveQuest) {
    if (!newQuest.empty()) engine().instantiate(newQuest.name, rd::Vec3(0, 0, 0));
  } else if (data::questItemAmount < data::questItemReqAmount) {
    general_functions::ShowMessage("Come back when You collect all the monster parts I asked for, Please.");
  } else if (!currentQuest.empty()) {
    engine().instantiate(currentQuest.name, rd::Vec3(0, 0, 0));
  }
}

RD_COMPONENT(linkQuestManager, "linkQuestManager") {
  d.field("newQuest", &linkQuestManager::newQuest).field("currentQuest", &linkQuestManager::currentQuest);
}
