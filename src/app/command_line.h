#pragma once
// Command-line options of the game executable.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct CommandLine {
  bool headless = false;
  std::string dataDir;
  std::string contentDir;
  std::optional<uint64_t> seed;
  std::string play;  // "", "new", "continue" or "bot"
  bool soak = false;
  std::optional<double> wallSeconds;
  std::optional<double> seconds;
  std::string inputFile;
  std::string recordFile;  // write the run's input here, as an input file that replays it
  // Stored settings set before the game starts (a recording's settings), in order.
  std::vector<std::pair<std::string, int>> settings;
  std::string verifyScore;  // BOARD:RANK of a local leaderboard entry to replay and check
  bool report = false;
  bool reportMap = false;
  std::vector<std::string> reportEntities;
  std::vector<double> reportAt;
  std::string screenshot;
  double screenshotAt = 5;
  int screenshotFrames = 1;           // a sequence of this many pictures
  double screenshotEvery = 1.0 / 60;  // seconds of game time between them
  bool validateContent = false;
  bool listComponents = false;
  bool fullscreen = false;
  int windowWidth = 0, windowHeight = 0;  // 0: the default size
  bool mute = false;                      // a window without sound
  std::string recordAudio;                // write what would have sounded to this WAV at exit
  bool software = false;                  // a window drawn by SDL's software renderer
  bool verbose = false;
  bool help = false;
};

// Parses argv; on a bad option returns nullopt and sets error to a message naming it.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* commandLineHelp();
// The file of picture `index` of a screenshot sequence: FILE itself for a single
// picture, else its name with the number before the extension ("walk.png" ->
// "walk-007.png").
std::string screenshotFileName(const CommandLine& c, int index);
