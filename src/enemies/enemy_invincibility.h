#pragma once
// Blinks out of sight and back while on screen; only the picture goes, the body stays.
#include "platform/component.h"
#include "platform/field_codec.h"

class enemy_invincibility : public rd::Component {
 public:
  bool visible = true;
  rd::TemplateRef tpEffect;
  bool isVisible = false;

  void start() override;
  void onBecameVisible() override { isVisible = true; }
  void onBecameInvisible() override { isVisible = false; }
  void Reappear();
};
