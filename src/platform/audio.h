#pragma once
// The sound of the game: effects by asset name (content/sounds/NAME.wav), one
// tune at a time (content/music/NAME.wav) with cross-fades, pausing with the
// game, muting in the background, and the master, music and effects volumes,
// kept in the stored settings. Two outputs implement it: SilentAudio (headless
// runs and tests; it records what was played and can write it to a WAV) and the
// SDL_mixer one of the desktop (platform/sdl/sdl_audio.h).
//
// No call here waits on the device, reads a file on the spot or draws from the
// game's random source: play() may be called from any rule step.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound_clip.h"

namespace rd {

class Assets;
class Storage;

enum class Volume { Master, Music, Effects };

// The last step of the mix: keeps a sum of many sounds under full scale without
// the crackle of clipping. It follows the peak at once and lets go over 80 ms.
// Both outputs mix with kHeadroom to spare and end in it, so they sound alike.
class Limiter {
 public:
  static constexpr float kHeadroom = 4;  // the sources are mixed this much lower, then brought back here
  explicit Limiter(int rate, float ceiling = 0.9f, float releaseSeconds = 0.08f)
      : ceiling_(ceiling), fall_(std::exp(-1.0f / (static_cast<float>(rate) * releaseSeconds))) {}
  // One sample, full scale 1.
  float operator()(float x) {
    const float a = std::fabs(x);
    peak_ = std::max(a, peak_ * fall_);
    if (peak_ <= ceiling_) return x;
    ++limited_;
    return x * (ceiling_ / peak_);
  }
  // Samples turned down so far.
  uint64_t limited() const { return limited_; }

 private:
  float ceiling_, fall_, peak_ = 0;
  uint64_t limited_ = 0;
};

// At most `starts` starts of one effect in any `seconds` of game time, for
// sounds that come in crowds (a bullet pattern's shots); none: no cap beyond
// once a frame.
struct SoundCap {
  int starts = 0;
  float seconds = 0;
};

class Audio {
 public:
  // Settings keys of the three volumes, whole percents 0..100.
  static constexpr const char* kMasterKey = "masterVolume";
  static constexpr const char* kMusicKey = "musicVolume";
  static constexpr const char* kEffectsKey = "effectsVolume";
  static constexpr int kDefaultMaster = 100, kDefaultMusic = 80, kDefaultEffects = 100;

  // Storage may be null (nothing kept); its volumes are read now.
  Audio(Assets& assets, Storage* storage);
  virtual ~Audio() = default;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // An effect by asset name, volume 0..1 on top of the settings, pitch 1 as made
  // (2 an octave up). Nothing plays at a volume of 0, while paused or in the
  // background, or for a name without a file (logged once); an effect starts
  // once a frame at most (five coins taken at once ring once, not five times louder).
  void play(const std::string& name, float volume = 1, float pitch = 1, SoundCap cap = {});
  // The same, a little higher or lower each time (a fixed sequence of our own),
  // for sounds heard often, so a run of them does not drone.
  void playVaried(const std::string& name, float volume = 1, SoundCap cap = {});
  // A sound of the interface (a button's click): it plays while the game is
  // paused too, since the windows over the pause are pressed then; only the
  // background holds it.
  void playInterface(const std::string& name, float volume = 1);

  // Cross-fades to a tune over fadeSeconds; the same tune again goes on playing.
  void playMusic(const std::string& name, bool loop = true, float fadeSeconds = 1);
  void stopMusic(float fadeSeconds = 1);
  // The tune playing or fading in; empty for none.
  const std::string& music() const { return music_; }

  // With the game: everything holds where it is and goes on from there.
  void pause();
  void resume();
  bool paused() const { return paused_; }
  // The window out of focus or the app in the background: mute, the same way.
  void setBackground(bool away);
  bool background() const { return background_; }

  int volume(Volume which) const;
  // 0..100, kept in the stored settings at once.
  void setVolume(Volume which, int percent);

  // Once a frame, after the frame's work: seconds of game time it advanced.
  // A paused frame passes its seconds too: the interface's sounds go on.
  void advance(float seconds) {
    ++frame_;
    if (!held()) time_ += seconds;
    advanced(seconds);
  }
  // True when the sound reaches a device.
  virtual bool live() const { return false; }

  // How many times each effect started in this run (what the report shows).
  const std::map<std::string, int>& playCounts() const { return counts_; }
  // Effect and tune names asked for that have no file.
  const std::vector<std::string>& missing() const { return missing_; }

 protected:
  // What an output does; gain is the final linear level (> 0). An interface
  // effect goes on while the game is paused.
  virtual void startEffect(const std::string& name, const std::string& path, float gain, float pitch,
                           bool interface) = 0;
  // fadeSeconds 0: at once. An empty name: the music stops (fading out).
  virtual void startMusic(const std::string& name, const std::string& path, float gain, bool loop,
                          float fadeSeconds) = 0;
  virtual void setMusicGain(float gain) = 0;
  // The game's sounds held (paused or in the background) and the interface's
  // (in the background), or neither any more.
  virtual void setHeld(bool game, bool interface) = 0;
  virtual void advanced(float seconds) {}

  float musicGain() const;
  float effectsGain() const;
  bool held() const { return paused_ || background_; }
  Assets& assets() const { return assets_; }

 private:
  void noteMissing(const std::string& what, const std::string& name);
  void heldChanged(bool wasHeld, bool wasAway);
  void start(const std::string& name, float volume, float pitch, SoundCap cap, bool interface);

  Assets& assets_;
  Storage* storage_;
  int master_ = kDefaultMaster, musicVolume_ = kDefaultMusic, effectsVolume_ = kDefaultEffects;
  std::string music_;
  bool paused_ = false, background_ = false;
  uint32_t variety_ = 0;
  uint64_t frame_ = 1;
  double time_ = 0;  // game time, standing while held
  std::map<std::string, uint64_t> startedInFrame_;
  std::map<std::string, std::vector<double>> startTimes_;  // of capped effects, the window's
  std::map<std::string, int> counts_;
  std::vector<std::string> missing_;
};

// No device: records what was played, on a clock of its own that stands still
// while held, and renders it as it would have sounded: the game's sounds stand
// still through a pause while the interface's go on.
class SilentAudio : public Audio {
 public:
  struct Effect {
    double at;  // seconds on this output's clock
    std::string name, path;
    float gain, pitch;
    bool interface = false;
    double heardAt = 0;  // seconds on the heard clock
  };
  struct MusicCue {
    double at;
    std::string name, path;  // empty: the music stops
    float gain;              // for a gain change: the new gain
    bool loop = true;
    float fade = 0;
    bool gainOnly = false;
  };

  using Audio::Audio;
  ~SilentAudio() override;

  double clock() const { return clock_; }
  // The time that was heard: the clock and the pauses, not the background.
  double heardClock() const { return heard_; }
  const std::vector<Effect>& effects() const { return effects_; }
  const std::vector<MusicCue>& musicCues() const { return cues_; }

  // What would have sounded between two moments of the heard clock (to < 0:
  // now), at 22050 samples a second, through the limiter.
  SoundClip render(double from = 0, double to = -1);
  // Samples of the last render the limiter turned down (a loud moment).
  size_t limitedSamples() const { return limited_; }
  bool writeWav(const std::string& path, std::string* error = nullptr, double from = 0, double to = -1);

 protected:
  void startEffect(const std::string& name, const std::string& path, float gain, float pitch, bool interface) override;
  void startMusic(const std::string& name, const std::string& path, float gain, bool loop, float fadeSeconds) override;
  void setMusicGain(float gain) override;
  void setHeld(bool game, bool interface) override;
  void advanced(float seconds) override;

 private:
  const SoundClip* clip(const std::string& path);

  // A long headless run keeps the start of its story, not all of it.
  static constexpr size_t kMaxRecorded = 200000;
  // The clock at a moment heard (a pause counts on the heard clock only).
  double clockAt(double heard) const;

  double clock_ = 0, heard_ = 0;
  bool held_ = false, away_ = false;
  std::vector<std::pair<double, double>> pauses_;  // heard clock: from, to (infinity: still paused)
  std::vector<Effect> effects_;
  std::vector<MusicCue> cues_;
  std::map<std::string, std::unique_ptr<SoundClip>> clips_;
  size_t limited_ = 0;
};

}  // namespace rd
