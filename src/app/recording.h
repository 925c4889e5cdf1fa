#pragma once
// Recordings and score replays. A recording is an input file that replays a run
// from its start: a comment, an options line (seed, window, stored settings), the
// save files the run started from ('file' lines), the input, then '<time> end'.
// The local leaderboard keeps the run's recording with its best scores, each score
// with the time it was made by; --verify-score plays it again to that time and
// confirms the score.
#include <cstdint>
#include <functional>
#include <string>

struct CommandLine;

namespace rd {
class Engine;
}

namespace recording {

// A recording's first line begins so.
constexpr const char* kFirstLine = "# Runedeep recording:";

// The options that replay this run besides its input.
std::string replayOptions(const rd::Engine& engine, uint64_t seed);
// What a recording starts with, up to its first timed line.
std::string header(const rd::Engine& engine, uint64_t seed);

// Puts the files a recording carries into the data folder before the run: into a
// folder without save files; one with other save files is left as it is (and told).
// False with the reason for a file that could not be written.
bool placeFiles(const rd::Engine& engine, const std::string& inputText, std::string& error);

// Keeps the whole input of the run from here on (after `head`) for the local
// leaderboard, which stores it with each score. The number takes it off again.
int keepForScores(rd::Engine& engine, const std::string& head);
void stopKeeping(rd::Engine& engine, int id);

// A data folder of its own for a replay, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }  // empty if none could be made

 private:
  std::string path_;
};

// Plays the entry `cl.verifyScore` (BOARD:RANK) of the data folder's local
// leaderboard again, headless in a scratch folder, through `run`; 0 when its
// replay makes the score again, 1 (with the reason on stderr) otherwise.
using RunGame = std::function<int(CommandLine&, const std::function<void(rd::Engine&)>& afterRun)>;
int verifyScore(const CommandLine& cl, const RunGame& run);

}  // namespace recording
