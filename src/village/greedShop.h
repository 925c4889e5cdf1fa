#pragma once
// The buy-back trader's window: any item of the backpack for a fixed price by
// its kind (more for epic and unique ones), the worn ones too.
#include <string>
#include <vector>

#include "village/slotWindow.h"

class itemstats;

class greedShop : public slotWindow {
 public:
  std::vector<rd::Entity*> equipmentMarks;

  static inline int selectindex = 0;
  static inline int selectedItem = 0;

  void start() override;
  void update() override;
  void onDestroy() override;

  void redraw();
  void highlightitem(int itemindex);
  void sellItem();
  void MarkEquippedItems();

  // The trader's price for an item, and the offer he adds to its description.
  static int priceOf(const itemstats& item, bool unique);
  static std::string offerFor(const itemstats& item, bool unique);
  // An epic item whose description ends in "Unique item".
  static bool isUnique(const itemstats& item);
  static constexpr const char* neutralText = "Please show me an item, and I will name the price.";

 private:
  bool uniqueItem = false;
};
