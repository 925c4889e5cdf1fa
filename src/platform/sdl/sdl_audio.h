#pragma once
// Sound through SDL_mixer: effects on channels of their own, the tunes on two
// more, so one fades in while the other fades out. Files are read and decoded on
// a loader thread; SDL_mixer mixes on its audio thread; no frame waits on either.
#include <memory>
#include <string>

#include "platform/audio.h"

namespace rd {

// Null, with the reason in error, when no audio device opens (a machine without
// sound) or the build has no SDL_mixer (the browser build): the caller keeps
// the silent output then.
std::unique_ptr<Audio> createSdlAudio(Assets& assets, Storage* storage, std::string* error);

}  // namespace rd
