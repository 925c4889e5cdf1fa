// The headless command line, driven as a player or a script would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// The code stays -1 when the program cannot be started, so it never passes for an expected 0 or 2.
struct Outcome {
  int code = -1;
  std::string out;
};

Outcome run(const std::string& args) {
  // Error output is merged into the same pipe, which lets tests look for messages in `out`. The
  // shell splits the arguments, so no single value may contain a space.
  std::string cmd = std::string(RUNEDEEP_BINARY) + " " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  // A program ended by a signal has no exit status and is reported as -1.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The process id keeps simultaneous runs apart. The folder is emptied on each call, so two folders
// needed at once must have different names.
std::string tempDir(const std::string& name) {
  auto d = std::filesystem::temp_directory_path() / ("rd-cli-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d.string();
}

// Trailing newlines are skipped before the line start is sought: in "a\n{}\n" the end is index 3,
// the newline before it index 1, and the line is "{}". Text that is not JSON gives a discarded
// value instead of an exception, so callers check is_object().
nlohmann::json lastJsonLine(const std::string& out) {
  size_t end = out.find_last_not_of("\n");
  size_t start = out.rfind('\n', end);
  std::string line = out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
  return nlohmann::json::parse(line, nullptr, false);
}

TEST(CommandLine, ANewGameEndsInTheVillage) {
  Outcome r = run("--headless --seed 3 --data-dir " + tempDir("new") + " --play new --seconds 10 --report");
  ASSERT_EQ(r.code, 0) << r.out;
  auto j = lastJsonLine(r.out);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j["scene"], "village");
  EXPECT_EQ(j["levelName"], "village");
  // The worn item has the same name as the one in backpack slot 0: wearing an item does not take
  // it out of its cell.
  EXPECT_EQ(j["equipment"][2], "item (1)");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(j["backpack"][i], "item (" + std::to_string(i + 1) + ")");
  for (const char* key : {"level", "exp", "expgate", "remainingsp", "gold", "diamonds", "dungeondifficulty",
                          "currenthp", "totalhp", "currentmp", "totalmp", "potions", "arrows", "depot"})
    EXPECT_TRUE(j.contains(key)) << key;
}

TEST(CommandLine, BadOptionsAndInputLinesExitTwoNamingTheProblem) {
  std::string dir = tempDir("bad");
  struct Case {
    std::string args, mentions;
  };
  std::ofstream(dir + "/bad1.txt") << "0.5 use\nsoon press MainMenu\n";
  std::ofstream(dir + "/bad2.txt") << "1 axis Horizontal\n";
  std::ofstream(dir + "/bad3.txt") << "# fine\n2 dance\n";
  for (const Case& c : {Case{"--headless --frobnicate", "--frobnicate"}, Case{"--headless --play later", "later"},
                        Case{"--headless --seconds", "--seconds"}, Case{"--headless --seed x1", "x1"},
                        Case{"--headless --input " + dir + "/bad1.txt", "line 2"},
                        Case{"--headless --input " + dir + "/bad2.txt", "line 1"},
                        Case{"--headless --input " + dir + "/bad3.txt", "dance"},
                        Case{"--headless --input " + dir + "/missing.txt", "missing.txt"}}) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST(CommandLine, ContentValidates) {
  Outcome r = run("--validate-content --data-dir " + tempDir("validate"));
  EXPECT_EQ(r.code, 0) << r.out;
}

}  // namespace

namespace {

// From the village the hero walks into the way down, and on the floor he
// walks to the stairs and takes them: two steps of difficulty.
TEST(CommandLine, AWalkFromTheVillageDownTheStairs) {
  std::string dir = tempDir("descent");
  // At roughly 5 units a second, 0.4 s moves the hero about 2 units in x and 3.6 s about 18
  // towards lower z. The axes are released before the use press.
  const std::string walk =
      "3.0 axis Horizontal 1\n3.4 axis Horizontal 0\n3.4 axis Vertical -1\n7.0 axis Vertical 0\n7.1 use\n";
  std::ofstream(dir + "/walk.txt") << walk;
  std::string common = "--headless --seed 11 --play new --seconds 11 --data-dir ";
  // The two runs get separate data folders, so the second also starts as a new game and can repeat
  // the first walk.
  Outcome first = run(common + dir + "/a --input " + dir + "/walk.txt --report-map");
  ASSERT_EQ(first.code, 0) << first.out;
  auto j = lastJsonLine(first.out);
  ASSERT_EQ(j["scene"], "dungeon2") << first.out;
  EXPECT_EQ(j["dungeondifficulty"], 1);
  // The same seed lays the same floor: find a floor cell beside an exit.
  const auto& map = j["currentmap"];
  // Finds an exit (99) and an open neighbour. The outer row and column are left out so that r + dr
  // and c + dc stay inside the map; the break leaves only the direction loop, and er >= 0 ends the
  // other two.
  int er = -1, ec = -1, fr = -1, fc = -1;
  for (int r = 1; r + 1 < static_cast<int>(map.size()) && er < 0; ++r)
    for (int c = 1; c + 1 < static_cast<int>(map[r].size()) && er < 0; ++c) {
      if (map[r][c] != 99) continue;
      for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        int v = map[r + dr][c + dc];
        if (v == 0 || v == 10) {
          er = r, ec = c, fr = r + dr, fc = c + dc;
          break;
        }
      }
    }
  ASSERT_GE(er, 0) << "no exit beside a floor cell";
  std::ostringstream more;
  // Cells are 2 units apart, rows along x and columns along z. For an exit at (5,8) with floor at
  // (6,8) this writes "warp 12 3 16", then Horizontal -1 and Vertical 0, which pushes the hero
  // from the floor cell towards the exit.
  more << walk << "11.5 warp " << 2 * fr << " 3 " << 2 * fc << "\n"
       << "11.6 axis Horizontal " << (er - fr) << "\n11.6 axis Vertical " << (ec - fc) << "\n"
       << "11.9 axis Horizontal 0\n11.9 axis Vertical 0\n12.0 use\n";
  std::ofstream(dir + "/descent.txt") << more.str();
  Outcome second = run("--headless --seed 11 --play new --seconds 14 --data-dir " + dir + "/b --input " + dir +
                       "/descent.txt --report");
  ASSERT_EQ(second.code, 0) << second.out;
  auto k = lastJsonLine(second.out);
  // The scene name is the same before and after the stairs, so only the difficulty, 1 after the
  // door and now 3, shows that they were taken.
  EXPECT_EQ(k["scene"], "dungeon2");
  EXPECT_EQ(k["dungeondifficulty"], 3) << second.out;
}

}  // namespace
