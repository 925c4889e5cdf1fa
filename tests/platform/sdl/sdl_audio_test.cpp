#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/support/temp_content.h"

namespace {

rd::SoundClip steadyTone(double seconds, int16_t value) {
  rd::SoundClip c;
  c.samples.assign(static_cast<size_t>(seconds * c.rate), value);
  return c;
}

// SDL's dummy driver: a device that consumes sound at its pace and plays nothing.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto [rel, seconds] : {std::pair{"sounds/tick.wav", 0.3}, {"music/calm.wav", 2.0}, {"music/storm.wav", 2.0}}) {
      auto path = content.root / "content" / rel;
      std::filesystem::create_directories(path.parent_path());
      ASSERT_TRUE(rd::writeWavFile(path.string(), steadyTone(seconds, 8000)));
    }
    engine = content.engine();
    std::string error;
    audio = rd::createSdlAudio(engine->assets, &engine->storage, &error);
    ASSERT_TRUE(audio) << error;
    // The device opens on the loader thread; the mixer is only asked once it is set up
    // (a frame after it opened).
    ASSERT_TRUE(frameUntil([] {
      int rate = 0, channels = 0;
      Uint16 format = 0;
      return Mix_QuerySpec(&rate, &format, &channels) != 0;
    }));
    audio->advance(1.0f / 60);
  }
  void TearDown() override {
    audio.reset();
    ::unsetenv("SDL_AUDIODRIVER");
  }
  // Frames until the loader thread has delivered (a bounded wait, not a measure of speed).
  bool frameUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
      audio->advance(1.0f / 60);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  static bool anyEffectPlaying() {
    for (int ch = 2; ch < Mix_AllocateChannels(-1); ++ch)
      if (Mix_Playing(ch)) return true;
    return false;
  }

  rd::test::TempContent content{"rd-sdl-audio"};
  std::unique_ptr<rd::Engine> engine;
  std::unique_ptr<rd::Audio> audio;
};

TEST_F(SdlAudioTest, EffectsAndCrossFadedTunesReachTheDevice) {
  EXPECT_TRUE(audio->live());
  ASSERT_TRUE(frameUntil([&] {
    audio->play("tick", 1, 1.5f);  // a pitched copy, made on the spot
    return anyEffectPlaying();
  }));
  audio->playMusic("calm", true, 0.1f);
  ASSERT_TRUE(frameUntil([] { return Mix_Playing(0) || Mix_Playing(1); }));
  const int first = Mix_Playing(0) ? 0 : 1;
  ASSERT_TRUE(frameUntil([&] { return Mix_FadingChannel(first) == MIX_NO_FADING; })) << "faded in";
  audio->playMusic("storm", true, 0.5f);
  ASSERT_TRUE(frameUntil([&] { return Mix_Playing(1 - first) != 0; }));
  EXPECT_EQ(Mix_FadingChannel(first), MIX_FADING_OUT) << "the old tune fades out under the new";
  EXPECT_EQ(audio->music(), "storm");

  audio->pause();
  EXPECT_GT(Mix_Paused(-1), 0);
  audio->resume();
  audio->setBackground(true);
  EXPECT_GT(Mix_Paused(-1), 0);
  audio->setBackground(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  audio->stopMusic(0);
  EXPECT_FALSE(Mix_Playing(0) || Mix_Playing(1)) << "the tune and the one fading out under it";

  // A change of tune at once after another: the one not heard yet stops, the new one plays.
  audio->playMusic("calm", true, 0.5f);
  ASSERT_TRUE(frameUntil([] { return Mix_Playing(0) || Mix_Playing(1); }));
  audio->playMusic("storm", true, 0.5f);
  ASSERT_TRUE(frameUntil([] { return Mix_Playing(0) != Mix_Playing(1); })) << "the old one ends, the new one goes on";
}

TEST_F(SdlAudioTest, AVolumeChangeReachesThePlayingTune) {
  audio->playMusic("calm", true, 0);
  ASSERT_TRUE(frameUntil([] { return Mix_Playing(0) || Mix_Playing(1); }));
  const int ch = Mix_Playing(0) ? 0 : 1;
  const int before = Mix_Volume(ch, -1);
  audio->setVolume(rd::Volume::Music, 35);
  audio->advance(1.0f / 60);
  EXPECT_LT(Mix_Volume(ch, -1), before);
  EXPECT_GT(Mix_Volume(ch, -1), 0);
}

}  // namespace
