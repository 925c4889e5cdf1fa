#pragma once
// The sound of a boss fight: a boss comes in with a rumble and its own tune,
// and the tune from before comes back when the last boss of the fight falls.
#include <string>

#include "platform/component.h"

class bossFight : public rd::Component {
 public:
  // The tune to go back to.
  std::string after;

  // Marks the boss and starts the fight's sound; null does nothing.
  static void enter(rd::Entity* boss);
  // The boss is dead: the tune from before, once no other boss fights on.
  void fell();
  bool fallen() const { return fallen_; }
  static constexpr const char* kTune = "boss";

 private:
  bool fallen_ = false;
};
