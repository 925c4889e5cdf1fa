#pragma once
// The depot's deposit window: lists the backpack and moves the selected item
// into the first free cell of the chest.
#include <vector>

#include "village/slotWindow.h"

class DepositScript : public slotWindow {
 public:
  std::vector<rd::Entity*> equipmentMarks;

  static inline int selectindex = 0;
  static inline int selectedItem = 0;

  void start() override;
  void update() override;
  void onDestroy() override;

  void redraw();
  void highlightitem(int itemindex);
  void MarkEquippedItems();
  void depositItem();
  void saveDepo();
  void displayHelp();
};
