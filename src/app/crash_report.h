#pragma once
// Crash reports: on a fatal signal or an uncaught exception the game writes
// crash-<time>.txt into its data folder: the seed and options to replay the run,
// the input of the run so far (as input-file lines) and a backtrace. The next
// start tells the player where the report is.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rd {
class Engine;
}

namespace crash_report {

// Arms the handlers. `replay` is the options line that replays the run (the
// seed included); the data folder is where reports go.
void install(const std::string& dataDir, const std::string& replay);
// Records the person's inputs each frame (sticks, keys held and let go, gamepad
// buttons, the pointer and further touches) as input-file lines, in a buffer of
// fixed size that keeps the latest. Install it after every hook that moves the
// controls: what it sees at a frame's start replays at that frame.
void installInputLog(rd::Engine& engine);
// One input-file line, by the run's clock ("12.500 press MainMenu/buttons/newgame").
void note(double time, const std::string& action);
// The time as an input file gives it so the line acts at this very frame: cut
// (not rounded) to milliseconds, which is never past the frame nor before the last.
std::string timeText(double runTime);
// Also hands every line (with its newline) to `listener` (a recording, a
// leaderboard's replay); the returned number takes it off again.
int addListener(std::function<void(const std::string&)> listener);
void removeListener(int id);

// Reports no start has told of yet, oldest first; each is marked told.
std::vector<std::string> untoldReports(const std::string& dataDir);
// What the player is told of a report at start.
std::string noticeFor(const std::string& reportPath);

// The report's text as the handler writes it (for tests): header, input, backtrace.
std::string reportText(const std::string& why);

}  // namespace crash_report
