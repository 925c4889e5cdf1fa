#pragma once
// Whether the hero's body touches this monster; the hero's damage component sets it.
#include "platform/component.h"

class is_contacting_player : public rd::Component {
 public:
  bool iscontacting = false;
};
