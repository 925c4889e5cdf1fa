#pragma once
#include "platform/component.h"
#include "platform/field_codec.h"

// Removes its entity destroyTime seconds after its first frame; callers may
// change the delay right after placing the copy.
class destroyaftertime : public rd::Component {
 public:
  bool spawnSomething = false;
  rd::TemplateRef spawnAfterDestroy;
  float destroyTime = 0.2f;

  void start() override;
  void destroyObject();
};
