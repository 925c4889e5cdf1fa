#include "platform/game_services.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/storage.h"

namespace rd {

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
    for (auto& v : list)
      if (v.is_number_integer()) boards_[board].push_back(v.get<long long>());
  }
}

void LocalGameServices::signIn(std::function<void(bool)> done) {
  // Always succeeds locally, but completes later like a real client.
  due_.push_back([this, done] {
    signedIn_ = initialized_;
    if (done) done(signedIn_);
  });
}

void LocalGameServices::submitScore(const std::string& board, long long score, std::function<void(bool)> done) {
  due_.push_back([this, board, score, done] {
    bool ok = signedIn_;
    if (ok) {
      auto& list = boards_[board];
      list.push_back(score);
      std::sort(list.rbegin(), list.rend());
      if (list.size() > 100) list.resize(100);
      save();
    }
    if (done) done(ok);
  });
}

void LocalGameServices::showLeaderboard(const std::string& board) {
  if (onShowLeaderboard) onShowLeaderboard(board, scores(board));
  if (debug_) logLine("leaderboard " + board + " shown");
}

void LocalGameServices::pump() {
  std::vector<std::function<void()>> now;
  now.swap(due_);
  for (auto& f : now) f();
}

std::vector<long long> LocalGameServices::scores(const std::string& board) const {
  auto it = boards_.find(board);
  return it == boards_.end() ? std::vector<long long>{} : it->second;
}

void LocalGameServices::save() const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : boards_) j[k] = v;
  std::string s = j.dump();
  std::string err;
  if (!Storage::writeFileAtomic(path_, std::vector<uint8_t>(s.begin(), s.end()), &err))
    logError("could not store leaderboards: " + err);
}

}  // namespace rd
