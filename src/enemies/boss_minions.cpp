/*
 * Keeps one entity reference per slot; isFree first resizes the list to the asked length, so a
 * shorter length drops the slots beyond it.
 */
#include "enemies/boss_minions.h"

int boss_minions::firstFree(size_t slots) {
  for (size_t i = 0; i < slots; ++i)
    if (isFree(i, slots)) return static_cast<int>(i);
  return -1;
}

bool boss_minions::isFree(size_t slot, size_t slots) {
  living_.resize(slots);
  return slot < slots && !living_[slot];
}

void boss_minions::fill(size_t slot, rd::Entity* minion) {
  if (slot >= living_.size()) living_.resize(slot + 1);
  living_[slot] = minion;
}
