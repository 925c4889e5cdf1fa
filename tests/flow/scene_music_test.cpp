/*
 * Checks that scenes start the right tune, that buttons have a click sound and that the sound
 * files are sound themselves. The scene tests run the game on a silent audio backend, which
 * records the music cues and effects asked of it and can render them to samples. The content tests
 * need no engine: they take names from the assets or from the source text, resolve them to paths
 * and look at the files behind them.
 */
#include "flow/scene_music.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "platform/audio.h"
#include "platform/components/ui.h"
#include "platform/sound_clip.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class SceneMusic : public GameTest {
 protected:
  // The cast to a reference throws std::bad_cast if the fixture ever runs with another audio
  // backend, so a test cannot go on with a wrong one.
  rd::SilentAudio& silent() { return dynamic_cast<rd::SilentAudio&>(engine->audio()); }
  // Cues that merely change the gain of a running tune are left out, so the list holds the tunes
  // in the order they were started.
  std::vector<std::string> cueNames() {
    std::vector<std::string> out;
    for (const auto& c : silent().musicCues())
      if (!c.gainOnly) out.push_back(c.name);
    return out;
  }
};

TEST_F(SceneMusic, EachKindOfSceneHasItsTune) {
  const std::vector<std::pair<std::string, std::string>> scenes = {
      {"mainmenu", "menu"},   {"prologue", "village"},     {"village", "village"},      {"safehouse", "village"},
      {"dungeon2", "floors"}, {"gladiatorArena", "arena"}, {"uberBossRoom", "bossroom"}};
  for (const auto& [scene, tune] : scenes) {
    loadScene(scene);
    EXPECT_EQ(engine->audio().music(), tune) << scene;
  }
  // An unknown scene yields an empty tune name, not some default tune.
  EXPECT_EQ(sceneTune("somewhere"), "");
  for (const char* tune : {"menu", "village", "floors", "arena", "bossroom", "boss"})
    EXPECT_FALSE(engine->assets.musicPath(tune).empty()) << tune;
  EXPECT_TRUE(engine->audio().missing().empty());
}

TEST_F(SceneMusic, TheRoadOfANewGameFadesFromTheMenuToTheVillageOnce) {
  newGameToVillage();
  EXPECT_EQ(cueNames(), (std::vector<std::string>{"menu", "village"})) << "the prologue's tune goes on in the village";
  // Cue 1 is the village tune; a fade above zero means it blends in after the menu's.
  EXPECT_GT(silent().musicCues()[1].fade, 0);
  EXPECT_EQ(engine->audio().playCounts().at("click"), 2) << "the new-game button and the prologue's exit";
}

TEST_F(SceneMusic, AtVolumeZeroNothingIsHeard) {
  engine->audio().setVolume(rd::Volume::Master, 0);
  newGameToVillage();
  runSeconds(1);
  EXPECT_TRUE(engine->audio().playCounts().empty());
  EXPECT_TRUE(silent().effects().empty());
  rd::SoundClip heard = silent().render();
  // Without this length check an empty rendering would pass the loop below, which would have
  // nothing to compare.
  EXPECT_GT(heard.samples.size(), 22050u);
  for (int16_t s : heard.samples) ASSERT_EQ(s, 0);
}

TEST_F(SceneMusic, EveryButtonOfTheEditorsAndTheServicesWindowsClicks) {
  loadScene("village");
  data::level = 30;  // the herald's window stays open
  for (const char* window :
       {"UI/gameServices", "UI/leaderboards", "UI/skinArtist", "UI/skinCreator", "UI/skinCreatorCharacter"}) {
    SCOPED_TRACE(window);
    rd::Entity* w = engine->instantiate(window, rd::Vec3(0, 0, 0));
    ASSERT_NE(w, nullptr);
    int buttons = 0;
    // The lambda calls itself for the children, which is why it is held in a std::function and
    // captured by reference.
    std::function<void(rd::Entity&)> walk = [&](rd::Entity& e) {
      if (auto* b = e.get<rd::Button>()) {
        ++buttons;
        EXPECT_FALSE(engine->assets.soundPath(b->clickSound).empty()) << e.path() << " is silent";
      }
      for (rd::Entity* c : e.children()) walk(*c);
    };
    walk(*w);
    // A window whose buttons were not found would otherwise pass without a single check.
    EXPECT_GT(buttons, 0);
    engine->destroy(w);
    runFrames(1);
  }
}

// What tools/audio writes, read by the game's reader and by SDL alike.
TEST(SoundContent, EverySoundReadsTheSameThroughSdl) {
  rd::Assets assets;
  std::vector<std::string> files;
  for (const std::string& n : assets.allSoundNames()) files.push_back(assets.soundPath(n));
  for (const std::string& n : assets.allMusicNames()) files.push_back(assets.musicPath(n));
  ASSERT_GE(files.size(), 30u);
  for (const std::string& path : files) {
    std::string error;
    auto ours = rd::readWavFile(path, &error);
    ASSERT_TRUE(ours) << error;
    EXPECT_EQ(ours->rate, 22050) << path;
    EXPECT_GT(ours->samples.size(), 200u) << path;
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    ASSERT_TRUE(SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &length)) << path << ": " << SDL_GetError();
    // SDL gives the length in bytes and a sample takes two, so 1000 bytes make 500 samples.
    std::vector<int16_t> sdl(length / 2);
    std::memcpy(sdl.data(), buffer, length);
    // SDL owns the buffer it allocated; it is freed after the copy, and the comparison uses the
    // copy.
    SDL_FreeWAV(buffer);
    EXPECT_EQ(wavFormat.channels, 1) << path;
    EXPECT_TRUE(ours->samples == sdl) << path;
  }
}

// Every effect and tune the game's code names by a literal exists, so a rarely
// taken road cannot play a typo.
TEST(SoundContent, EveryNamePlayedInTheCodeHasItsFile) {
  rd::Assets assets;
  // Group 1 is the method and group 2 the quoted name; calls that pass a variable are not matched.
  // The pattern itself contains a parenthesis followed by a quote, so the raw string needs its own
  // delimiter, re.
  const std::regex call(R"re(\b(play|playVaried|playInterface|playMusic)\("([^"]+)")re");
  size_t seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(RUNEDEEP_SOURCE_DIR "/src")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
      const std::string kind = (*it)[1], name = (*it)[2];
      // Music and effects are looked up separately, so a tune's name passed to play does not count
      // as found merely because the tune exists.
      const std::string path = kind == "playMusic" ? assets.musicPath(name) : assets.soundPath(name);
      EXPECT_FALSE(path.empty()) << entry.path().filename() << " plays \"" << name << "\", which has no file";
      ++seen;
    }
  }
  // A wrong source folder or a pattern that matches nothing would leave the loop with nothing to
  // fail on; this count catches that.
  EXPECT_GT(seen, 20u);
}

}  // namespace
