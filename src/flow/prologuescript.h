#pragma once
// The prologue: a new hero gets the tutorial and the starter items; a loaded
// hero gets the saved equipment back and goes on to the village or a floor.
#include "platform/component.h"

class prologuescript : public rd::Component {
 public:
  void start() override;
  void grantNoobKnowledgeAndItems();
  // The prologue is being left: a new hero who leaves before the starter items
  // came (the exit works at once) still takes them along.
  void beforeLeaving();
  void loadItemsIntoSlots();
  void loadDungeon();
  void loadVillage();

 private:
  void giveStarterItems();
  bool granted_ = true;  // false from a new game's start until the items are given
};
