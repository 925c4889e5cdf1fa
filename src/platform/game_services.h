#pragma once
// The game-services client (sign-in, leaderboards). The desktop build uses a
// local implementation that keeps scores in a file of the data folder; an online
// client can be plugged in on Android. Callbacks always run on a later frame,
// on the main thread, as an online client's would.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rd {

class Storage;

// One submitted score and the day it was submitted ("2025-06-01"; empty when unknown).
struct ScoreEntry {
  long long score = 0;
  std::string date;
  std::string replay{};  // the file of its run's replay in replays/ of the data folder; empty: none kept
  double replayAt = 0;   // the time in that replay by which the score was made; 0: its end
  bool operator==(const ScoreEntry&) const = default;
};

// The local calendar date, "YYYY-MM-DD".
std::string localDateToday();

class GameServices {
 public:
  virtual ~GameServices() = default;
  // What the player is told answers the scores ("Local scores", "Google Play Games").
  virtual std::string name() const = 0;
  virtual void initialize() = 0;
  virtual void enableDebugLog(bool on) = 0;
  virtual void activate() = 0;
  // Interactive sign-in; the callback runs later, on the main thread.
  virtual void signIn(std::function<void(bool)> done) = 0;
  virtual bool isSignedIn() const = 0;
  virtual void signOut() = 0;
  // The callback tells whether the score was taken; it runs later, on the main thread.
  virtual void submitScore(const std::string& board, long long score, std::function<void(bool)> done) = 0;
  // The leaderboard screen: one board, or every board when `board` is empty.
  virtual void showLeaderboard(const std::string& board) = 0;
  // The scores this client keeps on the device, best first; an online client
  // keeps none and shows its own screen.
  virtual std::vector<ScoreEntry> localScores(const std::string&) const { return {}; }
  // Runs callbacks that have completed; the engine calls it once a frame.
  virtual void pump() {}

  // Starts the client and signs in, as the menu and the herald's window both do;
  // `done` runs only if `alive` still holds when the answer comes, since the
  // window that asked may have closed by then.
  void startAndSignIn(std::function<bool()> alive, std::function<void(bool)> done) {
    initialize();
    enableDebugLog(true);
    activate();
    signIn([alive = std::move(alive), done = std::move(done)](bool ok) {
      if (alive()) done(ok);
    });
  }
};

// A run's replay as it stands: the recording so far, ending where the score was made.
struct RunReplay {
  std::string text;
  double at = 0;  // the time of its end
};

// Scores of each board, best first, in "leaderboards.json" of the data folder.
class LocalGameServices : public GameServices {
 public:
  static constexpr size_t kKeptPerBoard = 100;
  // The best places of each board keep the replays of their runs, each up to a size
  // (a run of an hour and a half on the sticks).
  static constexpr size_t kReplaysPerBoard = 10;
  static constexpr size_t kMaxReplayBytes = 32u << 20;

  explicit LocalGameServices(std::string dataDir);
  std::string name() const override { return "Local scores"; }
  void initialize() override { initialized_ = true; }
  void enableDebugLog(bool on) override { debug_ = on; }
  void activate() override {}
  void signIn(std::function<void(bool)> done) override;
  bool isSignedIn() const override { return signedIn_; }
  void signOut() override { signedIn_ = false; }
  // Fails (false) when signed out or when the file cannot be written; the
  // scores in memory then stay as they were.
  void submitScore(const std::string& board, long long score, std::function<void(bool)> done) override;
  void showLeaderboard(const std::string& board) override;
  std::vector<ScoreEntry> localScores(const std::string& board) const override;
  void pump() override;

  std::vector<long long> scores(const std::string& board) const;
  // Set by the game to open its leaderboard screen for a board (empty: all).
  std::function<void(const std::string&)> onShowLeaderboard;
  // Today's date as stored with a score; tests replace it.
  std::function<std::string()> today = localDateToday;
  // The run's replay up to now, kept with each score it submits (empty text: none).
  // A run keeps one file, written again at each score; its entries each name their time in it.
  std::function<RunReplay()> replayOfRun;
  // The path of an entry's replay file; empty for a name that could lead out of replays/.
  std::string replayPath(const std::string& name) const;
  static bool isReplayName(const std::string& name);

 private:
  bool save(const std::map<std::string, std::vector<ScoreEntry>>& boards) const;
  // Writes this run's replay (a new file at its first score); the file's name, or
  // empty when it could not be kept. `fresh` tells whether the file is new.
  std::string keepReplay(const std::string& text, bool& fresh);
  std::string runReplay_;  // this run's replay file, once a score has kept it
  std::string dir_;
  std::string path_;
  bool initialized_ = false, debug_ = false, signedIn_ = false;
  std::map<std::string, std::vector<ScoreEntry>> boards_;
  std::vector<std::function<void()>> due_;
};

}  // namespace rd
