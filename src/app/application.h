#pragma once
// The command line and the main loop of the game.
#include <functional>

struct CommandLine;
namespace rd {
class Engine;
}

int runApplication(int argc, char** argv);
// One run of the game as the options say; `afterRun` (if any) sees the engine
// once the run has stopped, before the report.
int runGame(CommandLine& options, const std::function<void(rd::Engine&)>& afterRun);
