#pragma once
// The tune of each kind of scene, started as the scene is put up (a cross-fade
// from the last one; the same tune goes on across scenes of one kind).
#include <string>

namespace rd {
class Engine;
}

// The tune for a scene by its name; empty for a scene that keeps what plays.
std::string sceneTune(const std::string& scene);

void installSceneMusic(rd::Engine& engine);
