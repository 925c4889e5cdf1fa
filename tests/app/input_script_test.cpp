// The lines a recording adds to the input file: the files it carries, and the
// held keys, buttons and fingers it replays.
#include "app/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RecordingFiles, CarriedFilesComeBackByteForByte) {
  // The lengths run from 0 to 5, covering every remainder of a division by three, and one entry
  // ends in a zero byte that string-style handling would lose.
  const std::vector<std::vector<uint8_t>> contents = {
      {}, {0}, {0xff, 0}, {1, 2, 3}, {0xfb, 0xef, 0xbe, 0x7f}, {'s', 'a', 'v', 'e', '\n'}};
  std::string text;
  for (size_t i = 0; i < contents.size(); ++i) text += fileLine("Saves/f" + std::to_string(i), contents[i]);
  // An ordinary action after the file lines: the file reader has to pass it over, and it is the
  // one action counted below.
  text += "0.5 key i\n";
  std::string error;
  const auto files = inputFileFiles(text, error);
  ASSERT_TRUE(files) << error;
  ASSERT_EQ(files->size(), contents.size());
  for (size_t i = 0; i < contents.size(); ++i) {
    EXPECT_EQ((*files)[i].path, "Saves/f" + std::to_string(i));
    EXPECT_EQ((*files)[i].bytes, contents[i]) << i;
  }
  // The game itself passes the file lines over.
  const auto actions = parseInputScript(text, error);
  ASSERT_TRUE(actions) << error;
  EXPECT_EQ(actions->size(), 1u);
}

TEST(RecordingFiles, AFileLineOutsideTheSavesOrDamagedIsRefused) {
  // The first four rows have a bad path; "Saves/../../x" shows that starting with the right folder
  // is not enough. The next four have a good path but damaged data or an extra field, and the last
  // has no fields.
  for (const char* line : {
           "file ../settings.json AAAA",
           "file Saves/../../x AAAA",
           "file /etc/passwd AAAA",
           "file Saves/.hidden AAAA",
           "file Saves/save.kvf AAA",
           "file Saves/save.kvf A=AA",
           "file Saves/save.kvf !!!!",
           "file Saves/save.kvf AAAA BBBB",
           "file",
       }) {
    std::string error;
    EXPECT_FALSE(inputFileFiles(std::string(line) + "\n", error)) << line;
    EXPECT_NE(error.find("input line 1"), std::string::npos) << error;
  }
}

TEST(RecordedInput, HeldKeysButtonsAndFingersAreRead) {
  std::string error;
  // The fields are shared between kinds: `number` holds a button, a finger or the window's width,
  // and `name` a touch phase or a slider's path.
  const auto actions = parseInputScript(
      "1 key-down w\n2 key-up w\n3 button-down 7\n4 button 0\n5 touch move 2 10.5 20\n6 window 480 800\n"
      "7 slider 3 potionShop(Clone)/Slider\n8 end\n",
      error);
  ASSERT_TRUE(actions) << error;
  ASSERT_EQ(actions->size(), 8u);
  EXPECT_EQ((*actions)[2].number, 7);
  EXPECT_EQ((*actions)[4].name, "move");
  EXPECT_EQ((*actions)[4].number, 2);
  EXPECT_FLOAT_EQ((*actions)[4].point.x, 10.5f);
  EXPECT_EQ((*actions)[5].number, 480);
  EXPECT_EQ((*actions)[5].height, 800);
  EXPECT_EQ((*actions)[6].name, "potionShop(Clone)/Slider");
  EXPECT_FLOAT_EQ((*actions)[6].value, 3);
  for (const auto& a : *actions) EXPECT_TRUE(isPlayerInput(a.kind)) << a.kind;
  // Limits shown here: button 32 is too high, finger 0 too low, a window 10 wide too small and
  // floor seed 0 not accepted. The other rows have missing, surplus or unreadable words.
  for (const char* bad :
       {"1 key-down", "1 key-up a b", "1 button 32", "1 button-down x", "1 touch down 0 1 1", "1 touch press 1 1 1",
        "1 window 10 800", "1 window 480", "1 slider x a", "1 end now", "1 floorseed 0"}) {
    EXPECT_FALSE(parseInputScript(std::string(bad) + "\n", error)) << bad;
  }
  // These lines parse like the rest but must not count as something a player did.
  const auto aids = parseInputScript("1 set level 40\n2 floorseed 9\n", error);
  ASSERT_TRUE(aids) << error;
  for (const auto& a : *aids) EXPECT_FALSE(isPlayerInput(a.kind)) << a.kind;
}

}  // namespace
