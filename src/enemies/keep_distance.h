#pragma once
// Closes in on the hero and backs off while his body is in its zone.
#include "platform/component.h"

class keep_distance : public rd::Component {
 public:
  bool runAway = false;

  void start() override;
  void update() override;
  void onTriggerStay(rd::Entity& other) override;
  void onTriggerExit(rd::Entity& other) override;
  void changerunAway();
};
