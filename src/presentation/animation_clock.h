#pragma once
// Which frame of a loop shows now. Frames are chosen from the game clock, not
// counted per entity, so every copy of a kind animates in step and no
// per-entity timer runs.
#include <cmath>
#include <cstddef>

#include "platform/engine.h"

// The whole part of (seconds x framesPerSecond) modulo the number of frames,
// taken on floating-point values. A negative rate plays the loop backwards;
// no frames, or a clock that is not a number, give frame 0.
inline size_t animationFrame(double seconds, int framesPerSecond, size_t frameCount) {
  if (frameCount == 0) return 0;
  const double n = static_cast<double>(frameCount);
  double i = std::fmod(seconds * framesPerSecond, n);
  if (i < 0) i += n;
  if (!(i >= 0 && i < n)) return 0;
  return static_cast<size_t>(i);
}

// The same at the current frame's game time.
inline size_t animationFrameNow(int framesPerSecond, size_t frameCount) {
  return animationFrame(rd::engine().time.time, framesPerSecond, frameCount);
}
