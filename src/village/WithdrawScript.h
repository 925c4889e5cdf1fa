#pragma once
// The depot's withdraw window: lists the chest and moves the selected item
// into the lowest free cell of the backpack.
#include "village/slotWindow.h"

class WithdrawScript : public slotWindow {
 public:
  static inline int selectindex = 0;
  static inline int selectedItem = 0;

  void start() override;
  void update() override;
  void onDestroy() override;

  void redraw();
  void highlightitem(int itemindex);
  void withdrawItem();
  void saveDepo();
  void displayHelp();
};
