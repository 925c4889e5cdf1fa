#pragma once
// The potion seller's window: potions by the slider's amount, a key, an escape rope.
#include "platform/component.h"

namespace rd {
class Text;
}

class potionShop : public rd::Component {
 public:
  static constexpr int potionPrice = 50;
  static constexpr int keyPrice = 500;
  static constexpr int ropePrice = 100;

  rd::Text* dealDescription = nullptr;

  void onDestroy() override;

  void OnValueChanged(float newValue);
  void buy();
  void buyKey();
  void buyTownScroll();

  int chosenAmount() const { return amount; }

 private:
  int amount = 1;
};
