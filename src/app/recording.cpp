/*
 * Builds the text of a replayable run, collects it while the game goes on, and plays a kept one
 * again to test a score. header takes the options and save files, keepForScores appends each line
 * its listener gets to a shared log, and the leaderboard's callback closes that log into a
 * finished replay. placeFiles puts carried saves back, and verifyScore checks a replay before
 * running it in a ScratchFolder. The header must be taken before the run changes its save files,
 * and stopKeeping needs the number keepForScores returned.
 */
#include "app/recording.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/crash_report.h"
#include "app/input_script.h"
#include "platform/engine.h"
#include "platform/game_services.h"
#include "platform/storage.h"

namespace recording {
namespace {

// A save file larger than this is no save of ours; a recording does not carry it.
constexpr uintmax_t kMaxCarried = 1u << 20;

// The save files of the data folder (Saves/<name> to bytes): what a continued run reads.
std::map<std::string, std::vector<uint8_t>> saveFiles(const std::string& dataDir) {
  namespace fs = std::filesystem;
  // The map sorts by path, so the order in which the folder lists its files changes neither the
  // header's text nor the comparison in placeFiles. A missing folder sets ec and gives an empty
  // map.
  std::map<std::string, std::vector<uint8_t>> out;
  std::error_code ec;
  for (fs::directory_iterator it(dataDir + "/Saves", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = "Saves/" + it->path().filename().string();
    // On failure file_size returns the largest uintmax_t, which is above the limit, so a file
    // whose size cannot be read is skipped too.
    if (!it->is_regular_file(ec) || it->file_size(ec) > kMaxCarried || !isCarriedPath(path)) continue;
    if (auto bytes = rd::Storage::readFile(it->path().string())) out[path] = std::move(*bytes);
  }
  return out;
}

// Shared by the input listener and the replayOfRun callback; each holds a shared_ptr, so the log
// lives until both are gone.
struct RunLog {
  std::string text;
  bool tooLong = false;
};

}  // namespace

std::string replayOptions(const rd::Engine& engine, uint64_t seed) {
  // The options are joined with spaces on one line, which header puts after the word "options".
  std::string out = "--seed " + std::to_string(seed);
  // The widgets' layout and the pointer's pixels follow the window's size.
  if (const rd::Backend* b = engine.backend())
    out += " --window " + std::to_string(std::clamp(b->width(), 64, 16384)) + "x" +
           std::to_string(std::clamp(b->height(), 64, 16384));
  for (const auto& [key, value] : engine.storage.ints())
    // A key that the option could not carry back is left out.
    if (!key.empty() && key.find_first_of("= \t#") == std::string::npos)
      out += " --setting " + key + "=" + std::to_string(value);
  return out;
}

std::string header(const rd::Engine& engine, uint64_t seed) {
  std::string out = std::string(kFirstLine) +
                    " runedeep --input THIS_FILE replays it (add --headless to replay without a window)\n"
                    "options " +
                    replayOptions(engine, seed) + "\n";
  for (const auto& [path, bytes] : saveFiles(engine.storage.dataPath())) out += fileLine(path, bytes);
  return out;
}

bool placeFiles(const rd::Engine& engine, const std::string& inputText, std::string& error) {
  auto files = inputFileFiles(inputText, error);
  if (!files) return false;
  if (files->empty()) return true;
  const std::string dir = engine.storage.dataPath();
  std::map<std::string, std::vector<uint8_t>> wanted;
  // A path that comes twice keeps the bytes of its last entry.
  for (CarriedFile& f : *files) wanted[f.path] = std::move(f.bytes);
  const auto present = saveFiles(dir);
  // Equal means the same paths with the same bytes, so a replay started again on an unchanged
  // folder writes nothing.
  if (present == wanted) return true;
  // Never over a player's own saves.
  if (!present.empty()) {
    std::fprintf(stderr,
                 "runedeep: the recording started from other save files than %s/Saves holds; those are left as they "
                 "are, so the replay may go its own way (--data-dir with an empty folder replays it as it was)\n",
                 dir.c_str());
    // Other saves are a warning and not an error: the run still starts.
    return true;
  }
  if (!rd::Storage::directoryExists(dir + "/Saves") && !rd::Storage::createDirectory(dir + "/Saves")) {
    error = "cannot make the folder " + dir + "/Saves for the recording's save files";
    return false;
  }
  for (const auto& [path, bytes] : wanted) {
    std::string why;
    if (!rd::Storage::writeFileAtomic(dir + "/" + path, bytes, &why)) {
      error = "cannot write the recording's " + path + ": " + why;
      return false;
    }
  }
  return true;
}

int keepForScores(rd::Engine& engine, const std::string& head) {
  auto* local = dynamic_cast<rd::LocalGameServices*>(engine.services.get());
  if (!local) return 0;
  auto log = std::make_shared<RunLog>();
  log->text = head;
  const int id = crash_report::addListener([log](const std::string& line) {
    // The 32 bytes added to the size check leave room for the closing end line, which is joined on
    // only when a replay is asked for.
    if (log->tooLong) return;
    // A run too long to keep keeps nothing: half a replay proves nothing.
    if (log->text.size() + line.size() + 32 > rd::LocalGameServices::kMaxReplayBytes) {
      log->tooLong = true;
      // Swapping with an empty string gives the memory back; clear() could keep the whole
      // capacity.
      std::string().swap(log->text);
      return;
    }
    log->text += line;
  });
  // The callback holds a bare pointer, so it may be called only while the engine lives.
  rd::Engine* eng = &engine;
  local->replayOfRun = [log, eng] {
    if (log->tooLong) return rd::RunReplay{};
    // Up to the end of the frame that made the score.
    const std::string end = crash_report::timeText(eng->time.runTime + eng->time.runDeltaTime);
    // The time is read back from the printed text, so it has the same rounding as the end line and
    // verifyScore can compare the two.
    return rd::RunReplay{log->text + end + " end\n", std::stod(end)};
  };
  return id;
}

// Takes 0 as well, the number keepForScores gives when there is no local leaderboard. Both holders
// of the log are dropped here, which frees it.
void stopKeeping(rd::Engine& engine, int id) {
  if (id) crash_report::removeListener(id);
  if (auto* local = dynamic_cast<rd::LocalGameServices*>(engine.services.get())) local->replayOfRun = nullptr;
}

ScratchFolder::ScratchFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  // Without a temp folder path_ stays empty, the sign of failure that verifyScore looks for.
  if (ec) return;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // create_directory fails on a name already there, so the folder is ours alone.
  for (int n = 0; n < 100; ++n) {
    const fs::path p = base / ("runedeep-replay-" + std::to_string(stamp) + "-" + std::to_string(n));
    if (fs::create_directory(p, ec)) {
      path_ = p.string();
      return;
    }
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The path is set only after this object made the folder, so nothing else is ever removed.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

int verifyScore(const CommandLine& cl, const RunGame& run) {
  const std::string& name = cl.verifyScore;
  // The last colon splits the name, so a board may hold colons itself: "a:b:3" is board "a:b" at
  // rank 3.
  const size_t colon = name.rfind(':');
  const std::string board = name.substr(0, colon);
  const size_t rank = std::stoul(name.substr(colon + 1));  // the command line checked it
  auto refuse = [&](const std::string& what, const std::string& why) {
    std::fprintf(stderr, "runedeep: %s is refused: %s\n", what.c_str(), why.c_str());
    return 1;
  };

  const rd::Storage storage(cl.dataDir);
  const rd::LocalGameServices scores(storage.dataPath());
  const std::vector<rd::ScoreEntry> list = scores.localScores(board);
  // Ranks count from 1: with three entries, rank 3 reads index 2 and rank 4 stops here. Rank 0
  // must not get this far, as rank - 1 would wrap around.
  if (rank > list.size()) {
    std::fprintf(stderr, "runedeep: the local leaderboard %s of %s has no entry %zu (it holds %zu)\n", board.c_str(),
                 storage.dataPath().c_str(), rank, list.size());
    return 1;
  }
  const rd::ScoreEntry& entry = list[rank - 1];
  const std::string what =
      name + " (" + std::to_string(entry.score) + (entry.date.empty() ? "" : ", " + entry.date) + ")";
  if (entry.replay.empty()) {
    std::fprintf(stderr, "runedeep: %s cannot be verified: it was kept without a replay\n", what.c_str());
    return 1;
  }
  const std::string path = scores.replayPath(entry.replay);
  const auto bytes = rd::Storage::readFile(path);
  if (!bytes) return refuse(what, "its replay " + path + " is missing");
  const std::string text(bytes->begin(), bytes->end());
  std::string error;
  const auto actions = parseInputScript(text, error);
  // Both parsers must accept the text: one reads the timed actions, the other the carried files.
  if (!actions || !inputFileFiles(text, error)) return refuse(what, "its replay is damaged: " + error);
  // Stays at -1 when the replay has no end line, which is refused below; with several, the last
  // one counts.
  double end = -1;
  for (const InputAction& a : *actions) {
    if (!isPlayerInput(a.kind))
      return refuse(what,
                    "its replay holds what no player can do (line " + std::to_string(a.line) + ": " + a.source + ")");
    if (a.kind == "end") end = a.at;
  }
  // The run's replay goes on past its earlier scores; this one was made by its time.
  if (end < 0 || end + 1e-9 < entry.replayAt) return refuse(what, "its replay ends before the time of the score");
  // A score at 95.5 s in a replay that ends at 240 s is played for 96.5 s, the extra second
  // included. An entry with no time of its own is played to the end.
  const double madeBy = entry.replayAt > 0 ? entry.replayAt : end;

  ScratchFolder scratch;
  if (scratch.path().empty()) {
    std::fprintf(stderr, "runedeep: cannot make a folder to replay %s in\n", what.c_str());
    return 1;
  }
  CommandLine replay;
  replay.headless = true;
  replay.inputFile = path;
  // The scratch folder keeps the replay's scores apart from the user's board, where the entry
  // under test already stands and would match itself.
  replay.dataDir = scratch.path();
  replay.contentDir = cl.contentDir;
  replay.verbose = cl.verbose;
  // A second more for the submission to be answered.
  replay.seconds = madeBy + 1.0;
  bool made = false;
  // The scores are read through the callback, while the replay's engine still exists. An equal
  // score at any rank of the same board will do, since the replay may make others as well.
  const int rc = run(replay, [&](rd::Engine& e) {
    if (const auto* local = dynamic_cast<const rd::LocalGameServices*>(e.services.get()))
      for (const rd::ScoreEntry& s : local->localScores(board)) made = made || s.score == entry.score;
  });
  if (rc != 0) return refuse(what, "its replay could not be played through (exit code " + std::to_string(rc) + ")");
  if (!made)
    return refuse(what, "its replay does not make a score of " + std::to_string(entry.score) + " on " + board +
                            ": the replay or the score was changed");
  std::printf("runedeep: %s is confirmed: its replay makes that score again\n", what.c_str());
  return 0;
}

}  // namespace recording
