// The headless command line, driven as a player or a script would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome {
  int code = -1;
  std::string out;
};

Outcome run(const std::string& args) {
  std::string cmd = std::string(RUNEDEEP_BINARY) + " " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string tempDir(const std::string& name) {
  auto d = std::filesystem::temp_directory_path() / ("rd-cli-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  std::filesystem::create_directories(d);
  return d.string();
}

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
