// The local game services: callbacks on a later pump, scores with their
// days kept in the data folder, and failures reported as failures.
#include "platform/game_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage.h"

namespace {

class LocalScores : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("rd-scores-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::unique_ptr<rd::LocalGameServices> client(const std::string& day = "2025-03-04") {
    auto c = std::make_unique<rd::LocalGameServices>(dir.string());
    c->today = [day] { return day; };
    return c;
  }
  static void signIn(rd::LocalGameServices& c) {
    c.initialize();
    c.signIn(nullptr);
    c.pump();
  }
  void writeFile(const std::string& text) {
    rd::Storage::writeFileAtomic((dir / "leaderboards.json").string(), std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::filesystem::path dir;
};

TEST_F(LocalScores, CallbacksWaitForTheNextPump) {
  auto c = client();
  c->initialize();
  int answers = 0;
  c->signIn([&](bool ok) {
    EXPECT_TRUE(ok);
    ++answers;
  });
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(c->isSignedIn());
  c->pump();
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(c->isSignedIn());
  EXPECT_EQ(c->name(), "Local scores");
}

TEST_F(LocalScores, WithoutInitialisingTheSignInFails) {
  auto c = client();
  bool answer = true;
  c->signIn([&](bool ok) { answer = ok; });
  c->pump();
  EXPECT_FALSE(answer);
  EXPECT_FALSE(c->isSignedIn());
}

TEST_F(LocalScores, ScoresKeepTheirDaysBestFirstAcrossRuns) {
  {
    auto c = client("2025-03-04");
    signIn(*c);
    for (long long s : {31, 35, 31}) c->submitScore("xp", s, nullptr);
    c->today = [] { return std::string("2025-03-05"); };
    c->submitScore("xp", 33, nullptr);
    c->submitScore("waves", 4, nullptr);
    c->pump();
  }
  auto again = client();
  const std::vector<rd::ScoreEntry> expected{
      {35, "2025-03-04"}, {33, "2025-03-05"}, {31, "2025-03-04"}, {31, "2025-03-04"}};
  EXPECT_EQ(again->localScores("xp"), expected);
  EXPECT_EQ(again->scores("waves"), std::vector<long long>{4});
  EXPECT_TRUE(again->localScores("none").empty());
}

TEST_F(LocalScores, SignedOutSubmissionsFailAndKeepNothing) {
  auto c = client();
  bool answer = true;
  c->submitScore("xp", 30, [&](bool ok) { answer = ok; });
  c->pump();
  EXPECT_FALSE(answer);
  EXPECT_TRUE(c->scores("xp").empty());
  EXPECT_FALSE(rd::Storage::fileExists((dir / "leaderboards.json").string()));
}

// A score the file could not take is a failed submission, and the scores in
// memory stay as the file has them.
TEST_F(LocalScores, ASubmissionThatCannotBeStoredFails) {
  // The data folder's place is taken by a file: nothing can be written there.
  writeFile("{}");
  auto c = std::make_unique<rd::LocalGameServices>((dir / "leaderboards.json").string());
  signIn(*c);
  bool answer = true;
  c->submitScore("xp", 30, [&](bool ok) { answer = ok; });
  c->pump();
  EXPECT_FALSE(answer);
  EXPECT_TRUE(c->scores("xp").empty());
}

TEST_F(LocalScores, OlderAndDamagedFilesAreReadAsFarAsTheyGo) {
  struct Case {
    const char* what;
    const char* file;
    std::vector<rd::ScoreEntry> xp;
  };
  for (
      const Case& c : {
          Case{"bare numbers, from before the days", R"({"xp": [12, 40]})", {{40, ""}, {12, ""}}},
          Case{
              "entries, a bad day and junk among them",
              R"({"xp": [{"score": 7, "date": "2025-01-02"}, {"score": 9, "date": "yesterday"}, "x", {"date": "2025-01-01"}]})",
              {{9, ""}, {7, "2025-01-02"}}},
          Case{"replays: a plain name is kept, with its time if it has one (older entries end at their score); one "
               "that leads elsewhere or is no text is not",
               R"({"xp": [{"score": 5, "replay": "run-1.txt", "replayAt": 12.5},
                          {"score": 4, "replay": "../settings.json", "replayAt": 1}, {"score": 3, "replay": 7},
                          {"score": 2, "replay": ".hidden", "replayAt": 1}, {"score": 1, "replay": "run-1.txt"}]})",
               {{5, "", "run-1.txt", 12.5}, {4, "", ""}, {3, "", ""}, {2, "", ""}, {1, "", "run-1.txt", 0}}},
          Case{"not an object", R"([1, 2, 3])", {}},
          Case{"not JSON at all", "\x01\x02garbage", {}},
      }) {
    writeFile(c.file);
    EXPECT_EQ(client()->localScores("xp"), c.xp) << c.what;
  }
}

// A run keeps one replay file, written again at each of its scores; each entry names
// it with the time its score was made by. The best places keep theirs, and a file
// that no entry names any more is deleted.
TEST_F(LocalScores, TheBestPlacesKeepTheReplaysOfTheirRuns) {
  rd::RunReplay run;
  auto submit = [&run](rd::LocalGameServices& c, long long score, double at) {
    run = {"run to " + std::to_string(score), at};
    c.submitScore("xp", score, nullptr);
    c.pump();
  };
  auto first = client();
  signIn(*first);
  first->replayOfRun = [&run] { return run; };
  for (int s = 1; s <= 12; ++s) submit(*first, s, s * 1.5);
  run = {std::string(rd::LocalGameServices::kMaxReplayBytes + 1, 'x'), 20};
  first->submitScore("xp", 1000, nullptr);  // a run too long to keep
  run = {};
  first->submitScore("xp", 999, nullptr);  // no run to keep
  first->pump();

  std::vector<rd::ScoreEntry> list = client()->localScores("xp");
  ASSERT_EQ(list.size(), 14u);
  EXPECT_EQ(list[0].replay, "");
  EXPECT_EQ(list[1].replay, "");
  const std::string firstFile = list[2].replay;
  ASSERT_FALSE(firstFile.empty());
  for (size_t i = 2; i < list.size(); ++i) {
    const bool best = i < rd::LocalGameServices::kReplaysPerBoard;  // the best places, two of them without
    EXPECT_EQ(list[i].replay, best ? firstFile : "") << "entry " << i;
    EXPECT_DOUBLE_EQ(list[i].replayAt, best ? list[i].score * 1.5 : 0) << "entry " << i;
  }
  const auto bytes = rd::Storage::readFile(first->replayPath(firstFile));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "run to 12") << "the run as it stood at its last score";

  // A second run has a file of its own; once it pushes the first run's scores out of
  // the best places, the first run's file goes.
  auto second = client();
  signIn(*second);
  second->replayOfRun = [&run] { return run; };
  for (int s = 101; s <= 110; ++s) submit(*second, s, s - 100);
  list = client()->localScores("xp");
  const std::string secondFile = list[2].replay;
  EXPECT_NE(secondFile, firstFile);
  EXPECT_FALSE(rd::Storage::fileExists(first->replayPath(firstFile)));
  size_t files = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir / "replays")) files += f.is_regular_file();
  EXPECT_EQ(files, 1u);
  EXPECT_EQ(second->replayPath("../leaderboards.json"), "");
}

TEST_F(LocalScores, EachBoardKeepsItsBestHundred) {
  auto c = client();
  signIn(*c);
  for (int s = 1; s <= 130; ++s) c->submitScore("xp", s, nullptr);
  c->pump();
  std::vector<long long> best = c->scores("xp");
  ASSERT_EQ(best.size(), rd::LocalGameServices::kKeptPerBoard);
  EXPECT_EQ(best.front(), 130);
  EXPECT_EQ(best.back(), 31);
}

TEST_F(LocalScores, ShowingALeaderboardAsksTheGamesScreen) {
  auto c = client();
  std::vector<std::string> asked;
  c->onShowLeaderboard = [&](const std::string& board) { asked.push_back(board); };
  c->showLeaderboard("");
  c->showLeaderboard("xp");
  EXPECT_EQ(asked, (std::vector<std::string>{"", "xp"}));
}

TEST(LocalDate, IsAYearMonthAndDay) {
  const std::string d = rd::localDateToday();
  ASSERT_EQ(d.size(), 10u);
  EXPECT_EQ(d[4], '-');
  EXPECT_EQ(d[7], '-');
  EXPECT_GE(std::stoi(d.substr(0, 4)), 2024);
}

}  // namespace
