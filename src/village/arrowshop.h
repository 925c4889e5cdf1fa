#pragma once
// The arrow seller's window: arrows in hundreds by the slider (1 gold for 2),
// a random bow, and a word of help.
#include "platform/component.h"

namespace rd {
class Text;
}

class arrowshop : public rd::Component {
 public:
  static constexpr int bowPrice = 200;

  rd::Text* dealDescription = nullptr;

  void onDestroy() override;

  void OnValueChanged(float newValue);
  void buy();
  void buyBow();
  void showHelp();

  int chosenAmount() const { return amount; }

 private:
  int amount = 1;
};
