#pragma once
// Slots for the minions a boss breeds: the length comes from content (a list of
// nulls), and a slot frees when its minion dies.
#include <vector>

#include "platform/entity_ref.h"

namespace rd {
class Entity;
}

class boss_minions {
 public:
  // The first free slot, or -1 when every slot holds a living minion.
  int firstFree(size_t slots);
  bool isFree(size_t slot, size_t slots);
  void fill(size_t slot, rd::Entity* minion);
  const std::vector<rd::EntityRef>& living() const { return living_; }

 private:
  std::vector<rd::EntityRef> living_;
};
