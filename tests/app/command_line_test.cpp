// Parsing the screenshot sequence options and naming its pictures.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::optional<CommandLine> parse(std::vector<std::string> args, std::string& error) {
  return parseCommandLine(args, error);
}

TEST(ScreenshotSequence, OptionsAreReadAndCheckedTogether) {
  std::string error;
  auto c = parse({"--screenshot", "walk.png", "--at", "3", "--frames", "12", "--every", "0.05"}, error);
  // Asserted rather than expected, because the next lines dereference the result.
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->screenshotFrames, 12);
  EXPECT_DOUBLE_EQ(c->screenshotEvery, 0.05);
  // Without --frames the sequence is a single picture.
  c = parse({"--screenshot", "one.png"}, error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->screenshotFrames, 1);

  struct Bad {
    std::vector<std::string> args;
    const char* mentions;
  };
  // Each message must name the option when its value is zero or missing, and repeat the value when
  // it is negative or not a number. The last two rows are valid values on their own, refused
  // because no --screenshot goes with them.
  const Bad bad[] = {
      {{"--screenshot", "a.png", "--frames", "0"}, "--frames"},
      {{"--screenshot", "a.png", "--frames", "2x"}, "2x"},
      {{"--screenshot", "a.png", "--frames", "-3"}, "-3"},
      {{"--screenshot", "a.png", "--every", "0"}, "--every"},
      {{"--screenshot", "a.png", "--every"}, "--every"},
      {{"--frames", "4"}, "--screenshot"},
      {{"--every", "0.5"}, "--screenshot"},
  };
  for (const Bad& b : bad) {
    // Cleared so that a message left by the previous row cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(parse(b.args, error)) << b.args.back();
    EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
  }
}

TEST(ScreenshotSequence, PicturesAreNumberedBeforeTheExtension) {
  struct Case {
    std::string file;
    int frames, index;
    std::string expected;
  };
  // A single picture keeps its name. A sequence pads the index to three digits, or four for 1500
  // frames, where 42 becomes "0042". A dot in a folder name starts no extension, and neither does
  // the leading dot of ".png", so in those rows the number goes at the very end.
  const Case cases[] = {
      {"walk.png", 1, 0, "walk.png"},
      {"walk.png", 5, 0, "walk-000.png"},
      {"walk.png", 5, 4, "walk-004.png"},
      {"shots/walk.png", 1500, 42, "shots/walk-0042.png"},
      {"my.shots/walk", 3, 2, "my.shots/walk-002"},
      {"/tmp/x.y/.png", 2, 1, "/tmp/x.y/.png-001"},
  };
  for (const Case& c : cases) {
    CommandLine cl;
    cl.screenshot = c.file;
    cl.screenshotFrames = c.frames;
    EXPECT_EQ(screenshotFileName(cl, c.index), c.expected);
  }
}

}  // namespace

namespace {

TEST(BotAndSoakOptions, AreReadAndBadValuesNamed) {
  std::string error;
  auto c = parse({"--play", "bot", "--soak", "--wall-seconds", "90", "--software"}, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->play, "bot");
  EXPECT_TRUE(c->soak);
  // wallSeconds is optional: it must hold a value before it is read, and it stays empty when the
  // option is not given, as the empty argument list below checks.
  ASSERT_TRUE(c->wallSeconds);
  EXPECT_DOUBLE_EQ(*c->wallSeconds, 90);
  EXPECT_TRUE(c->software);
  c = parse({}, error);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->soak);
  EXPECT_FALSE(c->wallSeconds);
  struct Bad {
    std::vector<std::string> args;
    const char* mentions;
  };
  // An unknown play mode is answered with the accepted words, the other rows with the offending
  // value or option.
  const Bad bad[] = {
      {{"--wall-seconds", "soon"}, "soon"},
      {{"--wall-seconds"}, "--wall-seconds"},
      {{"--play", "robot"}, "new, continue or bot"},
  };
  for (const Bad& b : bad) {
    error.clear();
    EXPECT_FALSE(parse(b.args, error)) << b.mentions;
    EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
  }
}

TEST(RecordingOptions, AreReadAndBadValuesNamed) {
  std::string error;
  auto c = parse({"--record", "run.txt", "--setting", "cameraZoom=7", "--setting", "offset=-3"}, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->recordFile, "run.txt");
  // Settings are compared as an ordered list of pairs, so they must keep the order of the command
  // line, and a negative value must survive.
  const std::vector<std::pair<std::string, int>> settings{{"cameraZoom", 7}, {"offset", -3}};
  EXPECT_EQ(c->settings, settings);
  c = parse({"--verify-score", "leaderboard_experience:2"}, error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->verifyScore, "leaderboard_experience:2");
  struct Bad {
    std::vector<std::string> args;
    const char* mentions;
  };
  // 2147483648 is one more than a 32-bit int can hold, so it must be refused rather than wrapped.
  // A setting needs a key before its '='; a score needs a board name and a rank of at least 1.
  // Verifying a score brings its own input, which is why it cannot be combined with --input or
  // --play.
  const Bad bad[] = {
      {{"--record"}, "--record"},
      {{"--setting", "cameraZoom"}, "KEY=VALUE"},
      {{"--setting", "=5"}, "KEY=VALUE"},
      {{"--setting", "cameraZoom=big"}, "cameraZoom=big"},
      {{"--setting", "cameraZoom=2147483648"}, "whole number"},
      {{"--verify-score", "leaderboard_experience"}, "BOARD:RANK"},
      {{"--verify-score", "leaderboard_experience:0"}, "BOARD:RANK"},
      {{"--verify-score", ":1"}, "BOARD:RANK"},
      {{"--verify-score", "b:1", "--input", "x.txt"}, "own input"},
      {{"--verify-score", "b:1", "--play", "bot"}, "own input"},
  };
  for (const Bad& b : bad) {
    error.clear();
    EXPECT_FALSE(parse(b.args, error)) << b.mentions;
    EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
  }
}

}  // namespace
