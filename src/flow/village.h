#pragma once
#include "platform/component.h"

// The village's start-up: where the hero arrives, the level name, the autosave.
class village : public rd::Component {
 public:
  void start() override;
};

// The safe house: the hero arrives at its door.
class safehouseScript : public rd::Component {
 public:
  void start() override;
};
