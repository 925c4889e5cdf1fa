/*
 * Thanks the hero for the quest parts and pays out one random reward. start decides whether a
 * totem is due, OpenChest schedules FinalizeQuest a second later, and FinalizeQuest places the
 * totem, rolls the reward, clears the quest state in data and saves. Two flags keep this to one
 * pass: opened_ stops a second press, finalized_ a second payout. If the window is destroyed
 * during the delay, onDestroy finishes the job.
 */
#include "village/questCompletedWindow.h"

#include <string>

#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

// The reward table: 33 entries, drawn uniformly.
enum class Reward { epic, gold, diamonds, experience, potions, bombs };
// Of the 33 entries 2 give epic, 10 gold, 4 diamonds, 13 experience, 2 potions and the last 2
// bombs: 15 is diamonds, 16 experience.
Reward rewardOf(int entry) {
  if (entry < 2) return Reward::epic;
  if (entry < 12) return Reward::gold;
  if (entry < 16) return Reward::diamonds;
  if (entry < 29) return Reward::experience;
  if (entry < 31) return Reward::potions;
  return Reward::bombs;
}
// Must equal the sum of the bands in rewardOf; further entries would all turn into bombs.
constexpr int kRewardEntries = 33;

rd::Vec3 rewardSpot() {
  return rd::Vec3(questCompletedWindow::rewardX, questCompletedWindow::rewardY, questCompletedWindow::rewardZ);
}

// n from (level / 4) * 3 up to level - 1; 0 where that range is empty (level 0).
int rewardMultiplier() {
  // The division drops its remainder before the multiplication: level 10 gives 10 / 4 = 2, so lo
  // is 6 and hi is 9. At levels 1 to 3 lo is 0, so a roll of 0 can occur.
  const int lo = data::level / 4 * 3;
  const int hi = data::level - 1;
  return hi < lo ? lo : rd::engine().random.range(lo, hi);
}

int saturatingAdd(int a, std::int64_t b) { return rd::saturatingInt(std::int64_t{a} + b); }

}  // namespace

void questCompletedWindow::start() {
  // Decided once, so the thanks and the totem agree: with 10 parts asked for, 20 earn it and 19 do
  // not. The 64-bit product keeps the doubling from overflowing.
  totem_ = data::questItemAmount >= 2 * std::int64_t{data::questItemReqAmount};
  if (totem_)
    general_functions::ShowMessage(
        "Wow, you brought more than I asked for! You can have this totem in exchange. I don't know what it does, but "
        "seems to be important so here you have! I will now try to make some invisibility elixirs and escape from "
        "here soon. In case of failure, We'll meet here and try again...");
  else
    general_functions::ShowMessage(
        "Thanks for bringing me these! I will try to make some invisibility elixirs and escape from here soon. In "
        "case of failure, We'll meet here and try again...");
}

void questCompletedWindow::OpenChestAt(const std::string& chestPath) {
  rd::Entity* e = chestPath.empty() ? nullptr : entity().find(chestPath);
  OpenChest(e ? e->get<rd::Image>() : nullptr);
}

void questCompletedWindow::OpenChest(rd::Image* chest) {
  // One chest, one reward: a second press must not roll again.
  if (opened_) return;
  opened_ = true;
  engine().audio().play("chest_open");
  if (chest) chest->texture = engine().assets.texture("qelmSprites/Objects/chestOpened");
  invoke("FinalizeQuest", 1.0f);
}

void questCompletedWindow::onDestroy() {
  // An unopened chest leaves the quest running; one already paid out is not paid again.
  if (opened_ && !finalized_) FinalizeQuest();
}

void questCompletedWindow::FinalizeQuest() {
  if (finalized_) return;
  // Set before the destroy call, because destroying the window leads to onDestroy, which would
  // otherwise start a second payout.
  finalized_ = true;
  rd::Engine& eng = engine();
  eng.destroy(entity().root());
  if (totem_) placeTotem();
  RollReward();
  // The quest closes with its reward.
  eng.audio().play("quest_done");
  data::hasActiveQuest = false;
  data::questItemReqAmount = 0;
  data::questItemAmount = 0;
  // Only the first quest of a visit finds it; the save must not hang on it.
  if (rd::Entity* marker = eng.findWithTag("Respawn")) marker->setActive(false);
  // Saved last, so that the save holds both the reward and the closed quest.
  general_functions::autoSave();
}

void questCompletedWindow::placeTotem() {
  // One unit beside the reward spot at x 8, so totem and reward items do not start on the same
  // point.
  rd::Entity* totem = engine().instantiate("ItemEpic", rd::Vec3(7, 1, -13));
  if (!totem) return;
  totem->name = "Boss Totem";
  if (auto* s = totem->get<itemstats>()) {
    s->randomized = true;
    s->typeOfItem = "totem";
    s->description = "Strange Totem\n\nBetter be ready before using it.";
  }
  if (auto* r = totem->get<rd::SpriteRenderer>()) r->setMainTexture(engine().assets.texture("qelmSprites/Items/totem"));
}

void questCompletedWindow::RollReward() {
  rd::Engine& eng = engine();
  const Reward reward = rewardOf(eng.random.range(0, kRewardEntries - 1));
  if (reward == Reward::epic) {
    general_functions::ShowMessage("The box contains: \n\nan epic item. \n\nEnjoy your reward!");
    rd::Entity* item = eng.instantiate("itemEpic", rewardSpot());
    // Values 0 to 9 of 0 to 100 turn the item into a wand, just under one in ten.
    if (eng.random.range(0, 100) <= 9 && item)
      if (auto* s = item->get<itemstats>()) s->typeOfItem = "weapon_wand";
    return;
  }
  if (reward == Reward::bombs) {
    for (int i = 0; i < 20; ++i)
      if (rd::Entity* bomb = eng.instantiate("item", rewardSpot()))
        if (auto* s = bomb->get<itemstats>()) s->typeOfItem = "bomb";
    general_functions::ShowMessage("The box contains:\n\n20 bombs\n\nEnjoy your reward!");
    return;
  }
  // Drawn only for the four counted rewards. At level 10, n is 6 to 9, which makes 1200 to 1800
  // gold or 12 to 18 potions.
  const int n = rewardMultiplier();
  std::int64_t added = 0;
  const char* what = "";
  switch (reward) {
    case Reward::gold:
      added = std::int64_t{n} * 200;
      data::gold = saturatingAdd(data::gold, added);
      what = " gold coins\n\nEnjoy your reward!";
      break;
    case Reward::diamonds:
      added = std::int64_t{n} * 35;
      data::diamonds = saturatingAdd(data::diamonds, added);
      what = " diamonds\n\nEnjoy your reward!";
      break;
    case Reward::experience:
      added = std::int64_t{n} * 1600;
      data::exp = saturatingAdd(data::exp, added);
      data::checkforlvlup();
      general_functions::updateEXP();
      what = " experience points\n\nEnjoy your reward!";
      break;
    // Only potions reach this case, since epic and bombs have returned; a new kind of reward needs
    // its own case or it pays potions.
    default:
      added = std::int64_t{n} * 2;
      inventory::potions = saturatingAdd(inventory::potions, added);
      general_functions::updatePotions();
      what = " potions\n\nEnjoy your reward!";
      break;
  }
  general_functions::ShowMessage("The box contains: \n\n" + std::to_string(added) + what);
}

RD_COMPONENT(questCompletedWindow, "questCompletedWindow") {
  // The op "OpenChest" runs OpenChestAt, the form that takes a path.
  d.op("OpenChest", &questCompletedWindow::OpenChestAt)
      .op("FinalizeQuest", &questCompletedWindow::FinalizeQuest)
      .op("RollReward", &questCompletedWindow::RollReward);
}
