#pragma once
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/texture.h"

// A blood puff: shows its frames once, 0.08 s each, then removes the whole
// effect (its parent).
class BloodEffectScript : public rd::Component {
 public:
  std::vector<std::shared_ptr<rd::Texture>> frames;
  int framesPerSecond = 10;  // kept for content; the playback has its own pace

  void start() override;

 private:
  rd::Routine play();
};
