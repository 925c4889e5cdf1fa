#pragma once
// The hero's controller. This part holds the use pulse and the projectile
// template that equipment rules switch; aiming and firing join it later.
#include "platform/component.h"
#include "platform/field_codec.h"

namespace rd {
class Component;
}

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

// Whether a press of the use button reaches this interactable now. Each press
// reaches each interactable once, however many contact checks see it.
bool usePressedFor(const rd::Component& interactable);
