/*
 * A press waits in pending_ until beginFrame makes it live; takers_ then bars repeat takes until
 * the next beginFrame.
 */
#include "platform/physics/use_pulse.h"

#include <algorithm>

namespace rd {

bool UsePulse::take(const Component& consumer) {
  if (!live_) return false;
  if (std::find(takers_.begin(), takers_.end(), &consumer) != takers_.end()) return false;
  takers_.push_back(&consumer);
  return true;
}

void UsePulse::beginFrame() {
  live_ = pending_;
  pending_ = false;
  takers_.clear();
  if (live_) ++count_;
}

}  // namespace rd
