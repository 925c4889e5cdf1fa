#pragma once
// A healing potion lying on the floor: walking over it takes it.
#include "platform/component.h"

class pickupPotion : public rd::Component {
 public:
  void start() override;
  void onTriggerStay(rd::Entity& other) override;

 private:
  bool taken_ = false;
};
