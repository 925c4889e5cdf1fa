#pragma once
// A burning overlay that stays on the hero for a second.
#include "platform/component.h"

class burnerscript : public rd::Component {
 public:
  void start() override;
  void update() override;
};
