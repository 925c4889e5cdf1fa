#include "platform/game_services.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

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

LocalGameServices::LocalGameServices(std::string dataDir) : path_(std::move(dataDir) + "/leaderboards.json") {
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
      if (v.is_object() && v.contains("score") && v["score"].is_number_integer())
        entries.push_back({v["score"].get<long long>(), v.contains("date") ? checkedDate(v["date"]) : ""});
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
  // The day of the submission, not of its answer.
  ScoreEntry entry{score, today ? today() : std::string{}};
  due_.push_back([this, board, entry, done] {
    bool ok = signedIn_;
    if (ok) {
      auto next = boards_;
      next[board].push_back(entry);
      sortBoard(next[board]);
      ok = save(next);
      if (ok) boards_ = std::move(next);
    }
    if (done) done(ok);
  });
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
    for (const ScoreEntry& e : list) a.push_back({{"score", e.score}, {"date", e.date}});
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
