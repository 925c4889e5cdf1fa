#pragma once
// A monster waiting to happen: when the hero's body arrives, a monster for the
// hero's level takes the spawner's place.
#include "platform/component.h"

class mobSpawner : public rd::Component {
 public:
  void onTriggerEnter(rd::Entity& other) override;

 private:
  bool spawned_ = false;
};
