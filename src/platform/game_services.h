#pragma once
// The game-services client (sign-in, leaderboards). The desktop build uses a
// local implementation that keeps scores in a file of the data folder; an online
// client can be plugged in on Android.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rd {

class Storage;

class GameServices {
 public:
  virtual ~GameServices() = default;
  virtual void initialize() = 0;
  virtual void enableDebugLog(bool on) = 0;
  virtual void activate() = 0;
  // Interactive sign-in; the callback runs later, on the main thread.
  virtual void signIn(std::function<void(bool)> done) = 0;
  virtual bool isSignedIn() const = 0;
  virtual void signOut() = 0;
  virtual void submitScore(const std::string& board, long long score, std::function<void(bool)> done) = 0;
  virtual void showLeaderboard(const std::string& board) = 0;
  // Runs callbacks that have completed; the engine calls it once a frame.
  virtual void pump() {}
};

// Scores of each board, best first, in "leaderboards.json" of the data folder.
class LocalGameServices : public GameServices {
 public:
  explicit LocalGameServices(std::string dataDir);
  void initialize() override { initialized_ = true; }
  void enableDebugLog(bool on) override { debug_ = on; }
  void activate() override {}
  void signIn(std::function<void(bool)> done) override;
  bool isSignedIn() const override { return signedIn_; }
  void signOut() override { signedIn_ = false; }
  void submitScore(const std::string& board, long long score, std::function<void(bool)> done) override;
  void showLeaderboard(const std::string& board) override;
  void pump() override;

  std::vector<long long> scores(const std::string& board) const;
  // Set by the leaderboard window of the front end to show a board.
  std::function<void(const std::string&, const std::vector<long long>&)> onShowLeaderboard;

 private:
  void save() const;
  std::string path_;
  bool initialized_ = false, debug_ = false, signedIn_ = false;
  std::map<std::string, std::vector<long long>> boards_;
  std::vector<std::function<void()>> due_;
};

}  // namespace rd
