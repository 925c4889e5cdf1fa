#pragma once
// Small dungeon scenery: debris pieces and the ceiling that hovers over the hero.
#include "platform/component.h"
#include "platform/entity_ref.h"

namespace rd {
class Entity;
}

// Gives its entity a random 8 x 8 debris picture and a random turn on the floor.
class debrisGenerator : public rd::Component {
 public:
  void start() override;
};

// Hides itself, then follows the hero once a second and shows itself after 5 s.
class CeilingScript : public rd::Component {
 public:
  rd::Entity* player = nullptr;
  void start() override;
  void Follow();
  void Activate();

 private:
  rd::EntityRef playerRef_;  // survives the hero being replaced
};
