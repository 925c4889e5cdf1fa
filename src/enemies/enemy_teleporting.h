#pragma once
// Jumps every few seconds to a random floor cell near where the hero stood when it was created.
#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/math.h"

class enemy_teleporting : public rd::Component {
 public:
  rd::Vec3 playerPos{0, 0, 0};
  rd::TemplateRef tpEffect;

  void start() override;
  void Teleport();
};
