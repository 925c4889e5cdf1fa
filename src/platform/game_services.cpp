#include "platform/game_services.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/log.h"
#include "platform/storage.h"

namespace rd {

namespace {

// A date as stored: ten characters "YYYY-MM-DD" or nothing.
std::string checkedDate(const nlohmann::json& j) {
  if (!j.is_string()) return {};
  std::string s = j.get<std::string>();
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return {};
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return {};
  return s;
}

// Best first; among equal scores the earlier submission first.
void sortBoard(std::vector<ScoreEntry>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
  if (list.size() > LocalGameServices::kKeptPerBoard) list.resize(LocalGameServices::kKeptPerBoard);
}

}  // namespace

std::string localDateToday() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &now);
#else
  localtime_r(&now, &tm);
#endif
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

LocalGameServices::LocalGameServices(std::string dataDir)
    : dir_(std::move(dataDir)), path_(dir_ + "/leaderboards.json") {
  auto bytes = Storage::readFile(path_);
  if (!bytes) return;
  auto j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!j.is_object()) {
    logError("leaderboard file " + path_ + " is unreadable; starting empty");
    return;
  }
  for (auto& [board, list] : j.items()) {
    if (!list.is_array()) continue;
    auto& entries = boards_[board];
    for (auto& v : list) {
      // Older files hold bare numbers, without dates.
      if (v.is_number_integer()) entries.push_back({v.get<long long>(), {}});
      if (v.is_object() && v.contains("score") && v["score"].is_number_integer()) {
        ScoreEntry e{v["score"].get<long long>(), v.contains("date") ? checkedDate(v["date"]) : "", ""};
        // A name that is not a plain replay file name is dropped, never followed.
        if (v.contains("replay") && v["replay"].is_string() && isReplayName(v["replay"].get<std::string>()))
          e.replay = v["replay"].get<std::string>();
        entries.push_back(std::move(e));
      }
    }
    sortBoard(entries);
  }
}

void LocalGameServices::signIn(std::function<void(bool)> done) {
  // Always succeeds once initialised, but completes later like a real client.
  due_.push_back([this, done] {
    signedIn_ = initialized_;
    if (done) done(signedIn_);
  });
}

void LocalGameServices::submitScore(const std::string& board, long long score, std::function<void(bool)> done) {
  // The day of the submission, not of its answer; the run as it stood when the score was made.
  ScoreEntry entry{score, today ? today() : std::string{}, ""};
  std::string replay = replayOfRun ? replayOfRun() : std::string{};
  due_.push_back([this, board, entry, done, replay = std::move(replay)]() mutable {
    bool ok = signedIn_;
    if (ok) {
      if (!replay.empty()) entry.replay = keepReplay(board, entry.score, replay);
      auto next = boards_;
      next[board].push_back(entry);
      sortBoard(next[board]);
      // Only the best entries keep their replays.
      std::vector<std::string> dropped;
      for (size_t i = kReplaysPerBoard; i < next[board].size(); ++i)
        if (!next[board][i].replay.empty()) dropped.push_back(std::exchange(next[board][i].replay, {}));
      ok = save(next);
      if (ok) {
        boards_ = std::move(next);
      } else {
        dropped.clear();
        if (!entry.replay.empty()) dropped.push_back(entry.replay);
      }
      for (const std::string& name : dropped) Storage::deleteFile(replayPath(name));
    }
    if (done) done(ok);
  });
}

bool LocalGameServices::isReplayName(const std::string& name) {
  if (name.empty() || name.size() > 120 || name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

std::string LocalGameServices::replayPath(const std::string& name) const {
  return isReplayName(name) ? dir_ + "/replays/" + name : std::string{};
}

std::string LocalGameServices::keepReplay(const std::string& board, long long score, const std::string& text) const {
  if (text.size() > kMaxReplayBytes) {
    logLine("the replay of " + board + " " + std::to_string(score) + " is too long to keep");
    return {};
  }
  const std::string dir = dir_ + "/replays";
  if (!Storage::directoryExists(dir) && !Storage::createDirectory(dir)) {
    logError("could not make the replay folder " + dir);
    return {};
  }
  std::string safeBoard;
  for (char c : board) safeBoard += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
  for (int n = 1; n < 100000; ++n) {
    const std::string name = safeBoard.substr(0, 60) + "-" + std::to_string(score) + "-" + std::to_string(n) + ".txt";
    if (Storage::fileExists(replayPath(name))) continue;
    std::string err;
    if (!Storage::writeFileAtomic(replayPath(name), std::vector<uint8_t>(text.begin(), text.end()), &err)) {
      logError("could not keep the replay " + name + ": " + err);
      return {};
    }
    return name;
  }
  return {};
}

void LocalGameServices::showLeaderboard(const std::string& board) {
  if (onShowLeaderboard) onShowLeaderboard(board);
  if (debug_) logLine("leaderboard " + (board.empty() ? std::string("(all)") : board) + " shown");
}

void LocalGameServices::pump() {
  std::vector<std::function<void()>> now;
  now.swap(due_);
  for (auto& f : now) f();
}

std::vector<ScoreEntry> LocalGameServices::localScores(const std::string& board) const {
  auto it = boards_.find(board);
  return it == boards_.end() ? std::vector<ScoreEntry>{} : it->second;
}

std::vector<long long> LocalGameServices::scores(const std::string& board) const {
  std::vector<long long> out;
  for (const ScoreEntry& e : localScores(board)) out.push_back(e.score);
  return out;
}

bool LocalGameServices::save(const std::map<std::string, std::vector<ScoreEntry>>& boards) const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, list] : boards) {
    nlohmann::json a = nlohmann::json::array();
    for (const ScoreEntry& e : list) {
      nlohmann::json entry = {{"score", e.score}, {"date", e.date}};
      if (!e.replay.empty()) entry["replay"] = e.replay;
      a.push_back(std::move(entry));
    }
    j[k] = std::move(a);
  }
  std::string s = j.dump(1);
  std::string err;
  if (!Storage::writeFileAtomic(path_, std::vector<uint8_t>(s.begin(), s.end()), &err)) {
    logError("could not store leaderboards: " + err);
    return false;
  }
  return true;
}

}  // namespace rd
