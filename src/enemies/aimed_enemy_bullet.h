#pragma once
// A spinning seeker: a random kick when it is fired, then it creeps toward the
// hero by a little every frame, turning as it goes.
#include "platform/component.h"
#include "platform/entity_ref.h"

class aimed_enemy_bullet : public rd::Component {
 public:
  int rotation = 0;              // degrees
  rd::EntityRef playerposition;  // the hero

  void start() override;
  void update() override;
  void onTriggerEnter(rd::Entity& other) override;
};
