#pragma once
// The autosave: writes the statistics and backpack files as soon as it is
// created and bobs a disk icon until it goes, 3 s later.
#include "platform/component.h"
#include "platform/components/ui.h"

class autosave : public rd::Component {
 public:
  rd::Image* disquette = nullptr;
  void start() override;
  void moveDDown();
  void moveDUp();
};
