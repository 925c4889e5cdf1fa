#pragma once
// Money and diamond counts; they poll once a second instead of being told.
#include "platform/component.h"
#include "platform/components/ui.h"

class moneyCounter : public rd::Component {
 public:
  rd::Text* count = nullptr;
  void start() override;
  void updateCounter();
};

class diamondCounter : public rd::Component {
 public:
  rd::Text* count = nullptr;
  void start() override;
  void updateCounter();
};
