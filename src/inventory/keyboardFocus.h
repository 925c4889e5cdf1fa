#pragma once
// On a window that the keyboard works while it is open (the backpack): the
// walking keys and the use key go to the window instead of the hero. The
// on-screen controls' own key lists are set aside and given back when the last
// such window goes.
#include <string>
#include <vector>

#include "platform/component.h"

class keyboardFocus : public rd::Component {
 public:
  void start() override;
  void onDestroy() override;

  // A window holding the keyboard is open (things that read the E key leave it alone).
  static bool held();

 private:
  bool holding_ = false;
};
