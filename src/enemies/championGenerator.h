#pragma once
// From level 30 a monster may be born a champion: stronger, and repainted.
#include "platform/component.h"

class championGenerator : public rd::Component {
 public:
  void start() override;
  void changeToChampion();
};
