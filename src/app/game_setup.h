#pragma once
// Adds the engine systems the game runs with (physics, ...) to an engine.
// Shared by the executable, the tools and the tests.
namespace rd {
class Engine;
}

void installGameSystems(rd::Engine& engine);
