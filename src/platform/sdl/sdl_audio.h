#pragma once
// Sound through SDL_mixer: effects on channels of their own, the tunes on two
// more, so one fades in while the other fades out. The device is opened, and files
// are read and decoded, on a loader thread; SDL_mixer mixes on its audio thread; no
// frame waits on either.
#include <memory>
#include <string>

#include "platform/audio.h"

namespace rd {

// Null, with the reason in error, when the build has no SDL_mixer (the browser
// build): the caller keeps the silent output then. A machine without a sound
// device is found out on the loader thread, which logs it; the game plays on
// without sound.
std::unique_ptr<Audio> createSdlAudio(Assets& assets, Storage* storage, std::string* error);

}  // namespace rd
