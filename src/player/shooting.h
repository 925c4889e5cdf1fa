#pragma once
// The hero's controller. This part holds the use pulse and the projectile
// template that equipment rules switch; aiming and firing join it later.
#include "platform/component.h"
#include "platform/field_codec.h"

class shooting : public rd::Component {
 public:
  rd::TemplateRef currentArrow{"arrow-attackp"};
  rd::TemplateRef testGO;
  bool atkskillready = true;
  bool defskillready = true;
  bool atkslowskillready = true;
  bool ueskillready = true;
  bool vUSE = false;

  void ActivatevUSE();
  void DeactivatevUSE();
  void update() override;

  // The hero's controller, or null when there is no hero in the scene.
  static shooting* hero();
};

// Whether the hero's use pulse is on.
bool usePulseOn();
