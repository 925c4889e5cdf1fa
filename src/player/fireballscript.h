#pragma once
// A wand's fireball: flies until it hits something or its time runs out, and
// bursts where it ends.
#include "platform/component.h"
#include "platform/field_codec.h"

class fireballscript : public rd::Component {
 public:
  float lifeTime = 1.2f;
  rd::TemplateRef impact;  // placed where it bursts

  void start() override;
  void update() override;
  void onCollisionEnter(rd::Entity& other) override;
  void burst();

 private:
  bool done_ = false;
  bool flying_ = false;
};
