#pragma once
#include "platform/component.h"

// Where the hero stands when a hand-laid scene begins.
class playerStart : public rd::Component {
 public:
  void start() override;
};
