#pragma once
// The blacksmith's window: one random piece of equipment for 200 gold, now
// and then an epic one for a lucky hero.
#include <string>

#include "platform/component.h"

class blacksmith : public rd::Component {
 public:
  static constexpr int price = 200;

  void onDestroy() override;

  void buyWeapon();
  void buyArmor();
  void buyShield();
  void buyHelmet();
  void buyItem(const std::string& type);
};
