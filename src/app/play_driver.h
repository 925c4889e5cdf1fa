#pragma once
// Drives the main menu for --play: presses new game or continue, and for a
// new game leaves the prologue by its exit once the starter items are handed out.
#include <string>

namespace rd {
class Engine;
}

void installPlayDriver(rd::Engine& engine, const std::string& mode);
