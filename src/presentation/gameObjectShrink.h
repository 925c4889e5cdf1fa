#pragma once
#include "platform/component.h"
#include "platform/routine.h"

// Half a second after it appears the entity shrinks away: nine steps of 0.1
// on every axis, 0.035 s apart, then it goes.
class gameObjectShrink : public rd::Component {
 public:
  void start() override;

 private:
  rd::Routine shrink();
};
