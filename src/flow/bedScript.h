#pragma once
#include "platform/component.h"

// The bed: sleeping clears burning and poison and refills health and mana.
class bedScript : public rd::Component {
 public:
  void onTriggerStay(rd::Entity& other) override;
  void wakeUp();
};
