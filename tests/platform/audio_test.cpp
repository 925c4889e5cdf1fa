/*
 * Checks effects, music, volumes and pauses against a silent audio device that records what would
 * have sounded and can render it to samples. The fixture writes clips of constant level into a
 * temporary content folder and then builds the engine, so the level expected at any moment can be
 * worked out by hand. Time passes only through the engine's frames, 60 to the second, which turns
 * frame counts into positions in the render. Some tests build further engines over the same
 * folder; stored settings carry over from one to the next, which the volume tests rely on or have
 * to undo.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "platform/support/temp_content.h"
#include "platform/system.h"

namespace {

// A square-ish clip of constant level, so levels in a render can be read off.
rd::SoundClip flat(double seconds, int16_t value, int rate = 22050) {
  rd::SoundClip c;
  c.rate = rate;
  // The count is cut to a whole number: 0.1 s at 22050 gives 2205 samples, 0.05 s at 11025 gives
  // 551.
  c.samples.assign(static_cast<size_t>(seconds * rate), value);
  return c;
}

class AudioTest : public ::testing::Test {
 protected:
  // The clips are written before the engine is made from the folder. Storm is twice as loud as
  // calm, so their shares in a mix can be told apart, and the click has half the sample rate of
  // the others, to test the conversion.
  AudioTest() {
    writeClip("sounds/tick.wav", flat(0.1, 10000));
    writeClip("sounds/ui/click.wav", flat(0.05, 10000, 11025));
    writeClip("music/calm.wav", flat(1.0, 8000));
    writeClip("music/storm.wav", flat(1.0, 16000));
    engine = content.engine();
  }
  // Returns void because ASSERT needs that, and a constructor could not use ASSERT itself. The
  // folders are created first, since a name such as sounds/ui/click.wav has one more level.
  void writeClip(const std::string& rel, const rd::SoundClip& clip) {
    const auto path = content.root / "content" / rel;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(rd::writeWavFile(path.string(), clip));
  }
  // The cast to a reference throws if the engine has another kind of audio, so a wrong setup fails
  // at once.
  rd::SilentAudio& silent() { return dynamic_cast<rd::SilentAudio&>(engine->audio()); }
  // The level of the render at a moment, as a fraction of full scale.
  static double at(const rd::SoundClip& c, double seconds) {
    // The index is cut down, 0.25 s at 22050 being sample 5512, and is not checked: the moment
    // must lie inside the clip.
    return c.samples[static_cast<size_t>(seconds * c.rate)] / 32768.0;
  }

  // Declared before the engine, so it is destroyed after it and the folder outlasts the engine
  // that uses it.
  rd::test::TempContent content{"rd-audio"};
  std::unique_ptr<rd::Engine> engine;
};

TEST_F(AudioTest, EffectsPlayByNameAtTheVolumesOfTheSettings) {
  rd::Audio& audio = engine->audio();
  EXPECT_FALSE(audio.live());
  audio.setVolume(rd::Volume::Effects, 50);
  audio.play("tick", 0.5f, 1.5f);
  audio.play("ui/click");
  ASSERT_EQ(silent().effects().size(), 2u);
  const auto& e = silent().effects()[0];
  EXPECT_EQ(e.name, "tick");
  // A setting of 50 gives 0.5 * 0.5 = 0.25, and the gain of 0.5 asked for in the call makes it
  // 0.125.
  EXPECT_FLOAT_EQ(e.gain, 0.25f * 0.5f);  // a slider's level goes with the square
  EXPECT_FLOAT_EQ(e.pitch, 1.5f);
  EXPECT_EQ(audio.playCounts().at("tick"), 1);
  EXPECT_EQ(audio.playCounts().at("ui/click"), 1);
  // Once a frame: a second start in the same frame is the same sound.
  audio.play("tick");
  EXPECT_EQ(audio.playCounts().at("tick"), 1);
  engine->step();
  audio.play("tick");
  EXPECT_EQ(audio.playCounts().at("tick"), 2);
}

TEST_F(AudioTest, NothingPlaysAtVolumeZeroWhilePausedOrInTheBackground) {
  struct Case {
    const char* what;
    std::function<void(rd::Audio&)> set;
  };
  const std::vector<Case> cases = {
      {"master at 0", [](rd::Audio& a) { a.setVolume(rd::Volume::Master, 0); }},
      {"effects at 0", [](rd::Audio& a) { a.setVolume(rd::Volume::Effects, 0); }},
      {"paused", [](rd::Audio& a) { a.pause(); }},
      {"in the background", [](rd::Audio& a) { a.setBackground(true); }},
  };
  for (const Case& c : cases) {
    // An engine of its own for each case, so a pause or a background state does not reach the next
    // one.
    auto fresh = content.engine();
    rd::Audio& audio = fresh->audio();
    c.set(audio);
    audio.play("tick");
    audio.play("tick", 0.0f);
    audio.playVaried("tick");
    EXPECT_TRUE(audio.playCounts().empty()) << c.what;
    EXPECT_TRUE(dynamic_cast<rd::SilentAudio&>(audio).effects().empty()) << c.what;
    // The settings outlive the engine in the shared folder. A master volume left at 0 would
    // silence the later cases too, and they would pass for the wrong reason.
    fresh->storage.deleteKey(rd::Audio::kMasterKey);
    fresh->storage.deleteKey(rd::Audio::kEffectsKey);
  }
  // A play asked at volume 0 with the settings up plays nothing either.
  engine->audio().play("tick", 0.0f);
  EXPECT_TRUE(engine->audio().playCounts().empty());
}

TEST_F(AudioTest, PauseAndBackgroundHoldTheClockAndBothMustEnd) {
  rd::Audio& audio = engine->audio();
  engine->runFrames(6);
  const double before = silent().clock();
  EXPECT_NEAR(before, 0.1, 1e-6);
  audio.pause();
  audio.setBackground(true);
  engine->runFrames(6);
  // Ends only the pause. The background state still holds the clock, so the six frames after this
  // add nothing.
  audio.resume();
  engine->runFrames(6);
  EXPECT_DOUBLE_EQ(silent().clock(), before) << "still in the background";
  audio.setBackground(false);
  engine->runFrames(6);
  // Of the 24 frames run, only the first six and the last six count: 0.1 + 0.1 = 0.2 s.
  EXPECT_NEAR(silent().clock(), 0.2, 1e-6);
  audio.play("tick");
  EXPECT_EQ(silent().effects().size(), 1u);
}

TEST_F(AudioTest, TheGamePausedHoldsTheSoundUntilItGoesOn) {
  engine->runFrames(6);
  const double before = silent().clock();
  engine->setPaused(true);
  engine->setPaused(true);  // twice is still one pause
  EXPECT_TRUE(engine->audio().paused());
  engine->runFrames(6);
  // Asked for during the pause, this play is dropped and not kept for later: after the pause ends,
  // the list holds only the one started then.
  engine->audio().play("tick");
  EXPECT_DOUBLE_EQ(silent().clock(), before);
  EXPECT_TRUE(silent().effects().empty());
  engine->setPaused(false);
  EXPECT_FALSE(engine->audio().paused());
  engine->runFrames(6);
  EXPECT_NEAR(silent().clock(), before + 0.1, 1e-6);
  engine->audio().play("tick");
  EXPECT_EQ(silent().effects().size(), 1u);
}

TEST_F(AudioTest, ACappedEffectStartsSoOftenInAnyStretchOfGameTimeAndNoMore) {
  rd::Audio& audio = engine->audio();
  // At most two starts within any half second of game time.
  const rd::SoundCap cap{2, 0.5f};
  // Asked every frame for 0.75 s: twice at the start, twice half a second on.
  for (int frame = 0; frame < 45; ++frame) {
    audio.play("tick", 1, 1, cap);
    audio.playVaried("ui/click", 1, cap);
    engine->step();
  }
  // Frames 0 and 1 start the sound, then the cap refuses it until those starts are half a second
  // old, about frame 30, when two more get through: four in 45 frames.
  EXPECT_EQ(audio.playCounts().at("tick"), 4);
  EXPECT_EQ(audio.playCounts().at("ui/click"), 4) << "each effect has its own count";
  // The cap counts game time: a pause does not make room.
  engine->setPaused(true);
  engine->runFrames(60);
  engine->setPaused(false);
  audio.play("tick", 1, 1, cap);
  // The last two starts are only about 15 frames of game time old, as the 60 paused frames do not
  // count, so this play is refused. Thirty more frames put both outside the half second and the
  // next one is let through.
  EXPECT_EQ(audio.playCounts().at("tick"), 4);
  engine->runFrames(30);
  audio.play("tick", 1, 1, cap);
  EXPECT_EQ(audio.playCounts().at("tick"), 5);
}

TEST_F(AudioTest, TheInterfaceIsHeardThroughAPauseButNotInTheBackground) {
  struct Case {
    const char* what;
    bool paused, away, heard;
  };
  // The click's result depends on the background alone; the plain effect played beside it needs
  // both states to be off.
  const Case cases[] = {
      {"playing", false, false, true},
      {"paused", true, false, true},
      {"in the background", false, true, false},
      {"paused in the background", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fresh = content.engine();
    rd::Audio& audio = fresh->audio();
    if (c.paused) audio.pause();
    audio.setBackground(c.away);
    audio.playInterface("ui/click");
    audio.play("tick");
    EXPECT_EQ(audio.playCounts().count("ui/click"), c.heard ? 1u : 0u);
    EXPECT_EQ(audio.playCounts().count("tick"), c.paused || c.away ? 0u : 1u);
    if (c.heard) {
      // The click was asked for first, so it is at the front even in the case where the tick
      // sounds as well.
      const auto& e = dynamic_cast<rd::SilentAudio&>(audio).effects().front();
      EXPECT_TRUE(e.interface);
    }
  }
}

TEST_F(AudioTest, ARecordingHearsThePauseSilentButForItsClicksAndGoesOnWhereItStood) {
  rd::Audio& audio = engine->audio();
  // Heard time runs like this: tune from 0 to 0.1 s, pause from 0.1 to 0.3 s with the click at 0.2
  // s, tune again from 0.3 to 0.4 s.
  audio.playMusic("calm", true, 0);
  engine->runFrames(6);  // 0.1 s of the tune
  engine->setPaused(true);
  engine->runFrames(6);
  audio.playInterface("ui/click");  // at 0.2 s heard
  engine->runFrames(6);
  engine->setPaused(false);
  engine->runFrames(6);
  EXPECT_NEAR(silent().clock(), 0.2, 1e-6) << "the game's sound stood through the pause";
  // All 24 frames count here, the 12 paused ones included, while the game's clock has only the
  // other 12.
  EXPECT_NEAR(silent().heardClock(), 0.4, 1e-6);
  rd::SoundClip c = silent().render();
  ASSERT_EQ(c.samples.size(), static_cast<size_t>(0.4 * 22050 + 0.5));
  // 80 % squared is 0.64, so the tune is heard at 5120 of 32768, about 0.156.
  const double tune = 8000 * 0.64 / 32768;  // music at 80 %
  const double click = 10000 / 32768.0;
  EXPECT_NEAR(at(c, 0.05), tune, 0.002);
  EXPECT_NEAR(at(c, 0.15), 0, 1e-9) << "paused: the tune holds";
  EXPECT_NEAR(at(c, 0.22), click, 0.002) << "the click is heard in the pause";
  EXPECT_NEAR(at(c, 0.29), 0, 1e-9);
  EXPECT_NEAR(at(c, 0.35), tune, 0.002) << "the tune goes on";
  // A part of the recording starting in the pause.
  rd::SoundClip part = silent().render(0.15, 0.35);
  // Moments in a part count from its start: 0.07 is 0.22 s of the whole recording, inside the
  // click, and 0.19 is 0.34 s, after the pause.
  EXPECT_NEAR(at(part, 0.07), click, 0.002);
  EXPECT_NEAR(at(part, 0.19), tune, 0.002);
}

TEST_F(AudioTest, MissingSoundsAreLoggedOnceAndPlayNothing) {
  rd::Audio& audio = engine->audio();
  audio.play("nope");
  audio.play("nope");
  audio.playMusic("calm");
  audio.playMusic("silence");
  // Effects and tunes share one list, in the order they were first missed, and the second request
  // for the same name adds nothing.
  EXPECT_EQ(audio.missing(), (std::vector<std::string>{"nope", "silence"}));
  EXPECT_TRUE(audio.playCounts().empty());
  EXPECT_EQ(audio.music(), "calm") << "a missing tune leaves the one playing";
}

TEST_F(AudioTest, VariedPitchesFollowTheirOwnSequenceNotTheGameRandomSource) {
  // An engine that plays nothing, to compare random draws with at the end.
  auto other = content.engine();
  for (int i = 0; i < 8; ++i) {
    engine->audio().playVaried("tick");
    // A new frame for each play, because the same effect starts only once in a frame.
    engine->step();
  }
  std::set<float> pitches;
  for (const auto& e : silent().effects()) pitches.insert(e.pitch);
  // Two of the eight pitches may happen to coincide, so fewer than eight different ones are
  // accepted.
  EXPECT_GE(pitches.size(), 6u);
  for (float p : pitches) EXPECT_NEAR(p, 1.0f, 0.06f);
  // Same seed, same draws, whatever sounded.
  EXPECT_EQ(engine->random.range(0, 1000000), other->random.range(0, 1000000));
}

TEST_F(AudioTest, VolumesAreKeptInTheSettingsBesideTheOthers) {
  engine->storage.setInt("cameraZoom", 7);
  engine->audio().setVolume(rd::Volume::Master, 80);
  engine->audio().setVolume(rd::Volume::Music, 150);
  engine->audio().setVolume(rd::Volume::Effects, -3);
  // The first engine is gone before the second is built, so the volumes below can only come from
  // the stored settings.
  engine.reset();
  auto again = content.engine();
  EXPECT_EQ(again->audio().volume(rd::Volume::Master), 80);
  EXPECT_EQ(again->audio().volume(rd::Volume::Music), 100);
  // Values are brought into 0 to 100: 150 was kept as 100 and -3 as 0.
  EXPECT_EQ(again->audio().volume(rd::Volume::Effects), 0);
  EXPECT_EQ(again->storage.getInt("cameraZoom"), 7);
  EXPECT_FALSE(again->storage.hasKey("GPGState"));
  // A hand-edited file out of range is taken within range.
  again->storage.setInt(rd::Audio::kMusicKey, 900);
  again.reset();
  // The 900 went straight into the storage, past setVolume, so the limit has to be applied on
  // reading as well.
  EXPECT_EQ(content.engine()->audio().volume(rd::Volume::Music), 100);
}

TEST_F(AudioTest, TheSameTuneGoesOnAndAnotherCrossFades) {
  rd::Audio& audio = engine->audio();
  audio.playMusic("calm", true, 0);
  engine->runFrames(30);
  audio.playMusic("calm");
  audio.playMusic("storm", true, 0.5f);
  engine->runFrames(60);
  audio.stopMusic(0.25f);
  EXPECT_EQ(audio.music(), "");
  engine->runFrames(30);
  const auto& cues = silent().musicCues();
  // Asking for calm while it plays adds no cue. The three are calm, storm and the stop, which is
  // recorded with an empty name.
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0].name, "calm");
  EXPECT_EQ(cues[1].name, "storm");
  EXPECT_FLOAT_EQ(cues[1].fade, 0.5f);
  EXPECT_EQ(cues[2].name, "");

  // calm (8000) alone, then halfway through the fade, storm (16000) alone, its fade-out, silence.
  const float g = std::pow(rd::Audio::kDefaultMusic / 100.0f, 2.0f);
  rd::SoundClip c = silent().render();
  EXPECT_NEAR(c.seconds(), 2.0, 1e-3);
  EXPECT_NEAR(at(c, 0.25), g * 8000 / 32768.0, 1e-3);
  // Halfway through the fade from 0.5 to 1.0 s each tune is at half its level: 4000 of calm and
  // 8000 of storm.
  EXPECT_NEAR(at(c, 0.75), g * (4000 + 8000) / 32768.0, 2e-3);
  EXPECT_NEAR(at(c, 1.25), g * 16000 / 32768.0, 1e-3);
  // Storm began at 0.5 s and is one second long, so from 1.5 s on it has to repeat. The fade-out
  // lasts from 1.5 to 1.75 s, and its middle leaves 8000 of 16000.
  EXPECT_NEAR(at(c, 1.625), g * 8000 / 32768.0, 2e-3) << "storm looped and is halfway out";
  EXPECT_EQ(at(c, 1.8), 0);
  EXPECT_EQ(silent().limitedSamples(), 0u);
}

TEST_F(AudioTest, RenderPlacesEffectsInTimeWithTheirPitchAndGain) {
  rd::Audio& audio = engine->audio();
  engine->runFrames(30);
  audio.play("tick", 1.0f, 2.0f);  // half a tenth of a second at 2x
  engine->runFrames(30);
  audio.play("ui/click");  // 11025 a second: read at the output's rate, same length
  engine->runFrames(30);
  rd::SoundClip c = silent().render();
  EXPECT_EQ(c.rate, 22050);
  EXPECT_NEAR(at(c, 0.49), 0, 1e-9);
  EXPECT_NEAR(at(c, 0.52), 10000 / 32768.0, 1e-3);
  EXPECT_NEAR(at(c, 0.56), 0, 1e-9) << "a pitch of 2 halves the length";
  // The click starts at 1.0 s and lasts 0.05 s. Read at 22050 without conversion it would end at
  // 1.025 s, and this moment would be silent.
  EXPECT_NEAR(at(c, 1.04), 10000 / 32768.0, 1e-3);
  EXPECT_NEAR(at(c, 1.06), 0, 1e-9);
  // A window of the clock.
  rd::SoundClip part = silent().render(1.0, 1.1);
  EXPECT_EQ(part.samples.size(), 2205u);
  EXPECT_NEAR(at(part, 0.02), 10000 / 32768.0, 1e-3);
}

TEST_F(AudioTest, MusicAtVolumeZeroIsSilentAndAChangeOfVolumeIsHeardFromThen) {
  rd::Audio& audio = engine->audio();
  audio.setVolume(rd::Volume::Music, 0);
  audio.playMusic("calm", true, 0);
  engine->runFrames(30);
  audio.setVolume(rd::Volume::Music, 100);
  engine->runFrames(30);
  rd::SoundClip c = silent().render();
  // The tune runs on unheard at volume 0; raising the volume at 0.5 s must not change the part
  // before it.
  EXPECT_EQ(at(c, 0.25), 0);
  EXPECT_NEAR(at(c, 0.75), 8000 / 32768.0, 1e-3);
}

TEST_F(AudioTest, LoudSumsAreLimitedNotClippedAndTheWavFileReadsBack) {
  rd::Audio& audio = engine->audio();
  // One tick in each of four frames, since the same effect cannot start twice in one; each lasts
  // 0.1 s, so they overlap.
  for (int i = 0; i < 4; ++i) {
    audio.play("tick");
    engine->step();
  }
  engine->runFrames(8);
  const std::string path = (content.root / "data" / "out.wav").string();
  ASSERT_TRUE(silent().writeWav(path));
  // Three and four at once go past full scale, from the third's start to the second's end.
  EXPECT_GT(silent().limitedSamples(), 1400u);
  auto back = rd::readWavFile(path);
  ASSERT_TRUE(back);
  // Four frames and eight more are 0.2 s, which is 4410 samples at 22050.
  EXPECT_EQ(back->samples.size(), 4410u);
  int16_t top = *std::max_element(back->samples.begin(), back->samples.end());
  EXPECT_LE(top, static_cast<int16_t>(0.9 * 32767 + 1));
  EXPECT_GT(top, static_cast<int16_t>(0.85 * 32767)) << "turned down to the ceiling, no lower";
  EXPECT_EQ(back->samples[10], 10000) << "one alone is untouched";
}

// The engine tells systems which scene is being built, the first one too.
TEST_F(AudioTest, SystemsHearEveryScenePutUp) {
  struct Listener : rd::System {
    // Has to be set before the system is added, since each scene's name is written through it.
    std::vector<std::string>* heard;
    void sceneLoading(const std::string& name) override { heard->push_back(name); }
  };
  content.write("scenes/a.json", R"({"entities": []})");
  content.write("scenes/b.json", R"({"entities": []})");
  auto e = content.engine();
  std::vector<std::string> heard;
  auto l = std::make_unique<Listener>();
  l->heard = &heard;
  e->addSystem(std::move(l));
  ASSERT_TRUE(e->loadSceneNow("a"));
  e->loadScene("b");
  // The second scene was only requested; the step lets the engine build it before the names are
  // compared.
  e->step();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
}

}  // namespace

namespace {

// A window that can lose its focus.
struct FocusBackend : rd::Backend {
  bool away = false;
  bool headless() const override { return true; }
  void pollInput(rd::Engine&) override {}
  void draw(rd::Engine&) override {}
  // A fixed step, so that 12 frames with the window in front come to 0.2 s on the sound's clock.
  float frameDelta(rd::Engine&) override { return 1.0f / 60; }
  bool quitRequested() const override { return false; }
  int width() const override { return 800; }
  int height() const override { return 480; }
  bool suspended() const override { return away; }
};

TEST_F(AudioTest, SoundIsMutedWhileTheWindowIsInTheBackground) {
  FocusBackend window;
  engine->setBackend(&window);
  engine->audio().playMusic("calm", true, 0);
  engine->runFrames(6);
  window.away = true;
  engine->runFrames(6);
  EXPECT_TRUE(engine->audio().background());
  engine->audio().play("tick");
  EXPECT_TRUE(engine->audio().playCounts().empty());
  window.away = false;
  engine->runFrames(6);
  EXPECT_FALSE(engine->audio().background());
  EXPECT_NEAR(silent().clock(), 0.2, 1e-6) << "the tune went on where it stopped";
  engine->audio().play("tick");
  EXPECT_EQ(engine->audio().playCounts().at("tick"), 1);
  // The backend lives on the test's stack while the engine belongs to the fixture and outlives it,
  // so the pointer is taken back before the window is gone.
  engine->setBackend(nullptr);
}

}  // namespace
