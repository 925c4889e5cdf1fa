/*
 * Keeps the leaderboards in memory and in one JSON file, with the replays of the best runs as
 * files beside it. signIn and submitScore only queue closures in due_, and pump runs them, so
 * answers come after the call has returned. A submission needs a completed sign-in, which in turn
 * needs initialize to have run before its closure does. Scores change on a copy of the boards that
 * replaces boards_ once it has been saved, and replay files are deleted only after that is
 * settled.
 */
#include "platform/game_services.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "platform/log.h"
#include "platform/storage.h"

namespace rd {

namespace {

// A date as stored: ten characters "YYYY-MM-DD" or nothing.
std::string checkedDate(const nlohmann::json& j) {
  if (!j.is_string()) return {};
  std::string s = j.get<std::string>();
  // Tests the shape and not the calendar: "2025-6-1" is dropped for its length.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return {};
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return {};
  return s;
}

// Best first; among equal scores the earlier submission first.
void sortBoard(std::vector<ScoreEntry>& list) {
  // Relies on new entries being appended: a new 500 lands behind an older 500, and when they tie
  // for the last kept place the new one is cut.
  std::stable_sort(list.begin(), list.end(),
                   [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
  if (list.size() > LocalGameServices::kKeptPerBoard) list.resize(LocalGameServices::kKeptPerBoard);
}

}  // namespace

std::string localDateToday() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
#if defined(_WIN32)
  // The two platform functions take their arguments in opposite order; both fill the local tm
  // instead of a shared one.
  localtime_s(&tm, &now);
#else
  localtime_r(&now, &tm);
#endif
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// path_ is built from dir_, so dir_ must stay declared before it in the class.
LocalGameServices::LocalGameServices(std::string dataDir)
    : dir_(std::move(dataDir)), path_(dir_ + "/leaderboards.json") {
  auto bytes = Storage::readFile(path_);
  if (!bytes) return;
  // With exceptions turned off, broken JSON gives a discarded value, which the object test below
  // catches. A missing file has already returned without a message.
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
        if (v.contains("replay") && v["replay"].is_string() && isReplayName(v["replay"].get<std::string>())) {
          e.replay = v["replay"].get<std::string>();
          // Entries kept before runs shared one file have no time: their replay ends at the score.
          if (v.contains("replayAt") && v["replayAt"].is_number() && v["replayAt"].get<double>() > 0)
            e.replayAt = v["replayAt"].get<double>();
        }
        entries.push_back(std::move(e));
      }
    }
    // Restores order and limit even if the file was edited by hand.
    sortBoard(entries);
  }
}

void LocalGameServices::signIn(std::function<void(bool)> done) {
  // Always succeeds once initialised, but completes later like a real client.
  due_.push_back([this, done] {
    // Read when pump runs, so initialize may also come after signIn as long as it precedes that
    // pump.
    signedIn_ = initialized_;
    if (done) done(signedIn_);
  });
}

void LocalGameServices::submitScore(const std::string& board, long long score, std::function<void(bool)> done) {
  // The day of the submission, not of its answer; the run as it stood when the score was made.
  ScoreEntry entry{score, today ? today() : std::string{}, ""};
  RunReplay replay = replayOfRun ? replayOfRun() : RunReplay{};
  due_.push_back([this, board, entry, done, replay = std::move(replay)]() mutable {
    // Signing out between the submission and the pump makes the score fail.
    bool ok = signedIn_;
    if (ok) {
      bool fresh = false;
      if (!replay.text.empty() && replay.at > 0) {
        // The replay is written before the boards, so that the entry can carry its file name when
        // they are saved.
        entry.replay = keepReplay(replay.text, fresh);
        entry.replayAt = entry.replay.empty() ? 0 : replay.at;
      }
      auto next = boards_;
      next[board].push_back(entry);
      sortBoard(next[board]);
      // Only the best places keep their replays.
      std::set<std::string> dropped, kept;
      // Index 10 is the eleventh place. A new score in fourth place pushes the old tenth there,
      // and that entry stays on the board without its replay.
      for (size_t i = kReplaysPerBoard; i < next[board].size(); ++i)
        if (!next[board][i].replay.empty()) {
          dropped.insert(std::exchange(next[board][i].replay, {}));
          next[board][i].replayAt = 0;
        }
      ok = save(next);
      if (ok) {
        boards_ = std::move(next);
      } else {
        // After a failed save boards_ still names the old files, so they must stay; only a file
        // created for this score may go.
        dropped.clear();
        if (fresh) dropped.insert(entry.replay);
      }
      // Looks through every board, since entries of one run share a file and may stand on
      // different boards.
      for (const auto& [name, list] : boards_)
        for (const ScoreEntry& e : list) kept.insert(e.replay);
      // A file goes once no entry names it; this run starts a new one at its next score.
      for (const std::string& name : dropped)
        if (!kept.count(name)) {
          Storage::deleteFile(replayPath(name));
          if (name == runReplay_) runReplay_.clear();
        }
    }
    if (done) done(ok);
  });
}

bool LocalGameServices::isReplayName(const std::string& name) {
  // Refusing a leading dot rules out "." and "..", and the character test rules out separators;
  // "run-2025-06-01-1.txt" passes.
  if (name.empty() || name.size() > 120 || name[0] == '.') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

std::string LocalGameServices::replayPath(const std::string& name) const {
  return isReplayName(name) ? dir_ + "/replays/" + name : std::string{};
}

std::string LocalGameServices::keepReplay(const std::string& text, bool& fresh) {
  if (text.size() > kMaxReplayBytes) {
    logLine("the run's replay is too long to keep");
    return {};
  }
  const std::string dir = dir_ + "/replays";
  if (!Storage::directoryExists(dir) && !Storage::createDirectory(dir)) {
    logError("could not make the replay folder " + dir);
    return {};
  }
  // True at the run's first kept score; later scores skip the search below and write the longer
  // text over the same file.
  fresh = runReplay_.empty();
  // Takes the first free number: if run-2025-06-01-1.txt exists, the run gets
  // run-2025-06-01-2.txt. When no number is free the score is kept without a replay.
  for (int n = 1; fresh && n < 100000; ++n) {
    const std::string name = "run-" + (today ? today() : std::string("day")) + "-" + std::to_string(n) + ".txt";
    if (isReplayName(name) && !Storage::fileExists(replayPath(name))) runReplay_ = name;
    if (!runReplay_.empty()) break;
  }
  if (runReplay_.empty()) return {};
  std::string err;
  if (!Storage::writeFileAtomic(replayPath(runReplay_), std::vector<uint8_t>(text.begin(), text.end()), &err)) {
    logError("could not keep the replay " + runReplay_ + ": " + err);
    // Only a name chosen just now is forgotten; an older one may still be named by entries.
    if (fresh) runReplay_.clear();
    return {};
  }
  return runReplay_;
}

void LocalGameServices::showLeaderboard(const std::string& board) {
  if (onShowLeaderboard) onShowLeaderboard(board);
  if (debug_) logLine("leaderboard " + (board.empty() ? std::string("(all)") : board) + " shown");
}

void LocalGameServices::pump() {
  std::vector<std::function<void()>> now;
  // A callback may sign in or submit again, which appends to due_. The swap keeps that from
  // growing the list being walked and leaves the new work for the next pump.
  now.swap(due_);
  for (auto& f : now) f();
}

std::vector<ScoreEntry> LocalGameServices::localScores(const std::string& board) const {
  // find is used because operator[] would add an empty board for an unknown name.
  auto it = boards_.find(board);
  return it == boards_.end() ? std::vector<ScoreEntry>{} : it->second;
}

std::vector<long long> LocalGameServices::scores(const std::string& board) const {
  std::vector<long long> out;
  for (const ScoreEntry& e : localScores(board)) out.push_back(e.score);
  return out;
}

// Writes the map it is given and not boards_, so submitScore can store the new state before
// adopting it.
bool LocalGameServices::save(const std::map<std::string, std::vector<ScoreEntry>>& boards) const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, list] : boards) {
    nlohmann::json a = nlohmann::json::array();
    for (const ScoreEntry& e : list) {
      nlohmann::json entry = {{"score", e.score}, {"date", e.date}};
      if (!e.replay.empty()) {
        entry["replay"] = e.replay;
        // A time of 0 is left out, and the constructor reads its absence as 0 again.
        if (e.replayAt > 0) entry["replayAt"] = e.replayAt;
      }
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
