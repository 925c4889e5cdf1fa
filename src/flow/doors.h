#pragma once
// Doors, passages and stairs that change the scene.
#include <string>
#include <vector>

#include "platform/component.h"

// A door: with the hero in its zone and the use button pressed, loads scenetoload.
class doorscript : public rd::Component {
 public:
  std::string scenetoload;
  void onTriggerStay(rd::Entity& other) override;
  void load();
};

// A passage: walking into it loads one of scenestoload at random.
class doorScriptAutoEnter : public rd::Component {
 public:
  std::vector<std::string> scenestoload;
  void onTriggerEnter(rd::Entity& other) override;
  void load();
};

// Stairs down: one level deeper, two difficulty steps harder.
class dungeon_door : public rd::Component {
 public:
  void onTriggerStay(rd::Entity& other) override;
  void load();
};

// Switches off the entity's own box collider so the zone acts once.
void switchOffOwnCollider(rd::Component& c);
