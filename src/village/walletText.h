#pragma once
// The hero's gold and diamonds in a trade window, current while it is open
// (the display's counters poll only once a second).
#include "platform/component.h"

namespace rd {
class Text;
}

class walletText : public rd::Component {
 public:
  rd::Text* gold = nullptr;
  rd::Text* diamonds = nullptr;

  void start() override { update(); }
  void update() override;
};
