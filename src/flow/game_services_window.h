#pragma once
// The village's game-services window (from level 30): sign-in, the
// leaderboards, a manual submission of the hero's level, help and the paid
// entry to the gladiator arena; and the game's own leaderboard screen, which
// shows the scores of a service that keeps them on the device.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/entity_ref.h"

namespace rd {
class Engine;
class Entity;
class Text;
}  // namespace rd

class GPGservices : public rd::Component {
 public:
  static constexpr int kLevelNeeded = 30;
  static constexpr int kArenaFee = 5000;

  rd::Text* authStatus = nullptr;
  std::vector<rd::Entity*> onlineOptions;
  rd::Entity* loginButton = nullptr;

  void start() override;
  void ShowOptions();
  void Authenticate();
  void SignInCallback(bool success);
  void ShowLeaderboards();
  void SubmitScore();
  void EnterGladiatorArena();
  void ShowHelp();
  void CloseWindow();

  // The status line: the service's own name, then ONLINE or OFFLINE.
  static std::string statusText(bool online);
  // The help of the service in use (the Google Play Games text only for that client).
  static std::string helpText();

 private:
  void setStatus(bool online);
};

// Shows the best 10 levels and arena waves kept on the device, each with the
// day it was first reached.
class leaderboardScreen : public rd::Component {
 public:
  static constexpr int kRows = 10;

  rd::Text* title = nullptr;        // names the service
  rd::Entity* levelRows = nullptr;  // children row0..row9, each with rank, score and date texts
  rd::Entity* waveRows = nullptr;
  rd::Text* levelsEmpty = nullptr;
  rd::Text* wavesEmpty = nullptr;

  void start() override;
  void CloseWindow();

 private:
  void fill(const std::string& board, rd::Entity* rows, rd::Text* empty, bool waves);
};

// A row of a board as the screen shows it: the best distinct scores, each
// with the earliest day it was submitted.
struct LeaderboardRow {
  long long score = 0;
  std::string date;
};
std::vector<LeaderboardRow> leaderboardRows(const std::string& board, size_t count);

// Lets a service that keeps its scores on the device open the game's screen.
void installLeaderboardScreen(rd::Engine& engine);
