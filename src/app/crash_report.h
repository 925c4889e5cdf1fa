#pragma once
// Crash reports: on a fatal signal or an uncaught exception the game writes
// crash-<time>.txt into its data folder: the seed and options to replay the run,
// the input of the run so far (as input-file lines) and a backtrace. The next
// start tells the player where the report is.
#include <cstdint>
#include <string>
#include <vector>

namespace rd {
class Engine;
}

namespace crash_report {

// Arms the handlers. `replay` is the options line that replays the run (the
// seed included); the data folder is where reports go.
void install(const std::string& dataDir, const std::string& replay);
// Records the person's inputs each frame (sticks, keys, buttons, the pointer) as
// input-file lines, in a buffer of fixed size that keeps the latest.
void installInputLog(rd::Engine& engine);
// One input-file line, by the game's time ("12.500 press MainMenu/buttons/newgame").
void note(double time, const std::string& action);

// Reports no start has told of yet, oldest first; each is marked told.
std::vector<std::string> untoldReports(const std::string& dataDir);
// What the player is told of a report at start.
std::string noticeFor(const std::string& reportPath);

// The report's text as the handler writes it (for tests): header, input, backtrace.
std::string reportText(const std::string& why);

}  // namespace crash_report
