#pragma once
// A gold coin: hops off in a random direction and is taken by touching it.
#include "platform/component.h"

class gold_pickup : public rd::Component {
 public:
  void start() override;
  void onTriggerEnter(rd::Entity& other) override;
  // Makes the collider a zone again (for an animation event).
  void Turn();

 private:
  bool taken_ = false;
};
