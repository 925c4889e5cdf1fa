#pragma once
// The use button as a pulse that every interactable sees exactly once.
//
// press() may come at any point of a frame. The press goes live when the next
// physics phase begins and stays live until the one after: one frame, whose
// trigger-stay round (delivered once per frame, however many sub-steps the
// frame takes) is the one that sees it. take() hands the press to each
// consumer once, so a consumer reached twice in that frame (two colliders,
// or a check in update as well) still acts once.
#include <cstdint>
#include <vector>

namespace rd {

class Component;

class UsePulse {
 public:
  void press() { pending_ = true; }
  // A press is live this frame.
  bool on() const { return live_; }
  // True once per live press for each consumer.
  bool take(const Component& consumer);
  // Presses that have gone live so far.
  uint64_t count() const { return count_; }

  // Called by the physics system at the start of its phase.
  void beginFrame();

 private:
  bool pending_ = false;
  bool live_ = false;
  uint64_t count_ = 0;
  std::vector<const Component*> takers_;
};

}  // namespace rd
