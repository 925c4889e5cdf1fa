#pragma once
// The prologue: a new hero gets the tutorial and the starter items; a loaded
// hero gets the saved equipment back and goes on to the village or a floor.
#include "platform/component.h"

class prologuescript : public rd::Component {
 public:
  void start() override;
  void grantNoobKnowledgeAndItems();
  void loadItemsIntoSlots();
  void loadDungeon();
  void loadVillage();
};
