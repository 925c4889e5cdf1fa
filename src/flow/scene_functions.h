#pragma once
// Scene-changing helpers shared by every subsystem.
#include "inventory/inventory.h"  // CleanUP, goBackToTown
#include "platform/math.h"

namespace rd {
class Engine;
class Entity;
}  // namespace rd

// The hero's height in every scene: above the stalls, keepers and furniture
// (height 2), so he is drawn in front of what he stands before.
constexpr float heroHeight = 3;

// Moves the hero (the entity tagged "Player"), if there is one.
void placeHero(rd::Vec3 position);

// Runs CleanUP before every scene change, whichever road leads there.
void installFlowSystems(rd::Engine& engine);
