#pragma once
// A monster part for the quest giver; the hero's body takes it by walking over it.
#include "platform/component.h"

class QuestItem : public rd::Component {
 public:
  void start() override;
  void onTriggerEnter(rd::Entity& other) override;

 private:
  bool taken_ = false;
};
