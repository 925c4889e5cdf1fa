#pragma once
// The bomb seller's window: one bomb for 200 gold.
#include "platform/component.h"

class bombShop : public rd::Component {
 public:
  static constexpr int price = 200;

  void onDestroy() override;
  void buyBomb();
};
