#pragma once
// Things on the floor that the hero takes with the use button while his body
// stands in their zone: an item goes into the lowest empty backpack slot (or
// stays where it lies when all are taken); DestroyOnPickup goes with it.
#include "platform/component.h"

class pickup : public rd::Component {
 public:
  void onTriggerStay(rd::Entity& other) override;

  // Carried items are parked here, out of sight.
  static constexpr float carriedHeight = 25;
};

class DestroyOnPickup : public rd::Component {
 public:
  void onTriggerStay(rd::Entity& other) override;
};
