#pragma once
// The epic trader met on dungeon floors: epic equipment and single quest parts
// for gold and diamonds. One deal (or a refusal) and he is gone.
#include <string>

#include "platform/component.h"

class epicitemsshop : public rd::Component {
 public:
  static constexpr int itemGold = 7500;
  static constexpr int itemDiamonds = 2500;
  static constexpr int questItemGold = 1000;
  static constexpr int questItemDiamonds = 250;

  void buyWeapon();
  void buyArmor();
  void buyShield();
  void buyHelmet();
  void buyItem(const std::string& type);
  void buyQuestItem();

 private:
  void leave();
};

// On the trader's window: when it goes, the trader (tagged "shopkeeperEpic") goes with it.
class destroyShopkeeper : public rd::Component {
 public:
  void onDestroy() override;
};
