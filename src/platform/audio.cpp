/*
 * Decides whether a requested sound may start and at what gain, then hands it to an output through
 * virtual calls; the silent output further down logs those calls and can mix them into samples
 * later. An effect request passes the gain, the path lookup, the once-a-frame check and the cap,
 * in that order, before startEffect. The silent output keeps two clocks, one standing while the
 * game is held and one standing only in the background, and its list of pauses converts between
 * them. The base class must be advanced once a frame, since the start checks compare against its
 * frame number and time.
 */
#include "platform/audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace rd {

namespace {

// A volume slider feels even when its level goes with the square of the percent.
float level(int percent) {
  float k = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  // 50 percent gives 0.5 * 0.5 = 0.25; with the master at 50 as well, the product of the two
  // levels is 0.0625.
  return k * k;
}

const char* keyOf(Volume which) {
  switch (which) {
    case Volume::Master:
      return Audio::kMasterKey;
    case Volume::Music:
      return Audio::kMusicKey;
    case Volume::Effects:
      return Audio::kEffectsKey;
  }
  return Audio::kMasterKey;
}

constexpr int kOutputRate = 22050;

}  // namespace

Audio::Audio(Assets& assets, Storage* storage) : assets_(assets), storage_(storage) {
  // Without storage the defaults from the member initialisers stay.
  if (!storage_) return;
  master_ = std::clamp(storage_->getInt(kMasterKey, kDefaultMaster), 0, 100);
  musicVolume_ = std::clamp(storage_->getInt(kMusicKey, kDefaultMusic), 0, 100);
  effectsVolume_ = std::clamp(storage_->getInt(kEffectsKey, kDefaultEffects), 0, 100);
}

float Audio::musicGain() const { return level(master_) * level(musicVolume_); }
float Audio::effectsGain() const { return level(master_) * level(effectsVolume_); }

void Audio::noteMissing(const std::string& what, const std::string& name) {
  // Sounds and tunes share this list, so a name noted as a missing sound is not logged again as a
  // missing tune.
  if (std::find(missing_.begin(), missing_.end(), name) != missing_.end()) return;
  // Noted before the check for empty content, so missing() lists the name even when nothing is
  // logged.
  missing_.push_back(name);
  // Content without any sound (an engine test's) is a silent game, not a fault.
  if (assets_.allSoundNames().empty() && assets_.allMusicNames().empty()) return;
  logError("missing " + what + " \"" + name + "\"");
}

void Audio::play(const std::string& name, float volume, float pitch, SoundCap cap) {
  if (held()) return;
  start(name, volume, pitch, cap, false);
}

void Audio::playInterface(const std::string& name, float volume) {
  if (background_) return;
  start(name, volume, 1, {}, true);
}

void Audio::start(const std::string& name, float volume, float pitch, SoundCap cap, bool interface) {
  const float gain = effectsGain() * std::clamp(volume, 0.0f, 1.0f);
  // Returning here comes before the path lookup, so a missing name asked for at zero volume is not
  // noted.
  if (!(gain > 0)) return;
  std::string path = assets_.soundPath(name);
  if (path.empty()) {
    noteMissing("sound", name);
    return;
  }
  // A new name gets 0 here while frame_ starts at 1, so a first request is never taken for a
  // repeat.
  uint64_t& started = startedInFrame_[name];
  if (started == frame_) return;
  if (cap.starts > 0) {
    std::vector<double>& times = startTimes_[name];
    // Drops starts that have left the window: with 0.5 seconds at time 2.0, those at 1.5 or
    // earlier go.
    std::erase_if(times, [&](double t) { return t <= time_ - cap.seconds; });
    if (static_cast<int>(times.size()) >= cap.starts) return;
    times.push_back(time_);
  }
  // Marked only once the cap has let the start through; a refused one leaves the frame open and is
  // not counted.
  started = frame_;
  ++counts_[name];
  startEffect(name, path, gain, std::clamp(pitch, 0.25f, 4.0f), interface);
}

void Audio::playVaried(const std::string& name, float volume, SoundCap cap) {
  // Within a semitone either way, in an order that does not repeat soon.
  static constexpr std::array<float, 8> kPitches = {1.0f, 1.04f, 0.97f, 1.06f, 0.95f, 1.02f, 0.98f, 1.05f};
  // One counter serves all names and moves on even when play() refuses. Its wrap at 2^32 is a
  // multiple of 8, so the sequence does not jump there.
  play(name, volume, kPitches[variety_++ % kPitches.size()], cap);
}

void Audio::playMusic(const std::string& name, bool loop, float fadeSeconds) {
  if (name == music_) return;
  std::string path = assets_.musicPath(name);
  // An unknown tune leaves the current one playing, as music_ has not been touched yet.
  if (path.empty()) {
    noteMissing("tune", name);
    return;
  }
  music_ = name;
  // Unlike an effect, a tune starts even at gain 0, so that setVolume can bring it up later.
  startMusic(name, path, musicGain(), loop, std::max(0.0f, fadeSeconds));
}

void Audio::stopMusic(float fadeSeconds) {
  if (music_.empty()) return;
  // Cleared so that asking for the same tune again starts it instead of matching the name in
  // playMusic.
  music_.clear();
  startMusic({}, {}, 0, false, std::max(0.0f, fadeSeconds));
}

// Callers pass the state from before their change. Pausing while already in the background changes
// neither value and sends nothing; going to the background while paused changes the second and
// does.
void Audio::heldChanged(bool wasHeld, bool wasAway) {
  if (held() != wasHeld || background_ != wasAway) setHeld(held(), background_);
}

void Audio::pause() {
  const bool was = held(), away = background_;
  paused_ = true;
  heldChanged(was, away);
}

void Audio::resume() {
  const bool was = held(), away = background_;
  paused_ = false;
  heldChanged(was, away);
}

void Audio::setBackground(bool away) {
  const bool was = held(), wasAway = background_;
  background_ = away;
  heldChanged(was, wasAway);
}

int Audio::volume(Volume which) const {
  switch (which) {
    case Volume::Master:
      return master_;
    case Volume::Music:
      return musicVolume_;
    case Volume::Effects:
      return effectsVolume_;
  }
  return 0;
}

void Audio::setVolume(Volume which, int percent) {
  percent = std::clamp(percent, 0, 100);
  int& slot = which == Volume::Master ? master_ : which == Volume::Music ? musicVolume_ : effectsVolume_;
  if (slot == percent) return;
  slot = percent;
  if (storage_) storage_->setInt(keyOf(which), percent);
  // musicGain() reads the slot, so this follows the assignment. Effects take their gain at each
  // start, so the output is told nothing for them.
  if (which != Volume::Effects) setMusicGain(musicGain());
}

// --- SilentAudio

SilentAudio::~SilentAudio() = default;

void SilentAudio::advanced(float seconds) {
  if (!held_) clock_ += seconds;
  if (!away_) heard_ += seconds;
}

void SilentAudio::setHeld(bool game, bool interface) {
  // A pause is heard (the interface goes on); the background is not.
  const bool paused = game && !interface;
  // An infinite end marks the pause that is still open; at most the last entry has one.
  const bool wasPaused = !pauses_.empty() && std::isinf(pauses_.back().second);
  if (paused && !wasPaused && pauses_.size() < kMaxRecorded)
    pauses_.emplace_back(heard_, std::numeric_limits<double>::infinity());
  // Going to the background closes an open pause too, as the heard clock then stands. Paused at 5
  // and sent away at 7, the list holds (5, 7), and coming back still paused opens (7, infinity).
  if (!paused && wasPaused) pauses_.back().second = heard_;
  held_ = game;
  away_ = interface;
}

double SilentAudio::clockAt(double heard) const {
  double t = heard;
  for (const auto& [from, to] : pauses_) {
    if (from >= heard) break;
    // With a pause (5, 7), moment 6 maps to 6 - 1 = 5 and moment 9 to 9 - 2 = 7. The min lets an
    // open pause count up to the moment asked for.
    t -= std::min(heard, to) - from;
  }
  return t;
}

void SilentAudio::startEffect(const std::string& name, const std::string& path, float gain, float pitch,
                              bool interface) {
  // Both clocks are stored because render() places game effects by the first and interface effects
  // by the second.
  if (effects_.size() < kMaxRecorded) effects_.push_back({clock_, name, path, gain, pitch, interface, heard_});
}

void SilentAudio::startMusic(const std::string& name, const std::string& path, float gain, bool loop,
                             float fadeSeconds) {
  if (cues_.size() < kMaxRecorded) cues_.push_back({clock_, name, path, gain, loop, fadeSeconds, false});
}

void SilentAudio::setMusicGain(float gain) {
  if (cues_.size() < kMaxRecorded) cues_.push_back({clock_, {}, {}, gain, true, 0, true});
}

const SoundClip* SilentAudio::clip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second.get();
  std::string error;
  auto read = readWavFile(path, &error);
  if (!read) logError("cannot read sound: " + error);
  // A failed or empty read leaves a null entry, so the file is not read, nor its error logged, a
  // second time.
  auto& slot = clips_[path];
  if (read && !read->samples.empty()) slot = std::make_unique<SoundClip>(std::move(*read));
  return slot.get();
}

SoundClip SilentAudio::render(double heardFrom, double heardTo) {
  if (heardTo < 0) heardTo = heard_;
  const double rate = kOutputRate;
  const size_t n = heardTo > heardFrom ? static_cast<size_t>(std::llround((heardTo - heardFrom) * rate)) : 0;
  // The game's sounds on their own clock first; the pauses are cut in below.
  const double from = clockAt(heardFrom), to = clockAt(heardTo);
  // Length n is enough for the game clock, since cutting out pauses can only make its span shorter
  // than the heard one.
  std::vector<float> game(n, 0.0f);
  std::vector<float>* into = &game;
  // One source read from `start` (in output samples) at `step` source samples per output sample.
  auto add = [&](const SoundClip& c, double start, double step, float gain) {
    std::vector<float>& mix = *into;
    // Callers check for at least two samples, as the unsigned size - 1 would wrap on an empty
    // clip. At step 2, 44101 source samples last 22050 output samples.
    const double length = static_cast<double>(c.samples.size() - 1) / step;
    // The start is negative for a sound begun before the window; mixing then enters at output
    // sample 0, partway into the clip.
    const double first = std::max(0.0, std::ceil(start));
    const double last = std::min(static_cast<double>(n), start + length);
    for (double i = first; i < last; i += 1) {
      const double pos = (i - start) * step;
      const size_t j = static_cast<size_t>(pos);
      const float frac = static_cast<float>(pos - static_cast<double>(j));
      const float s = c.samples[j] + (c.samples[std::min(j + 1, c.samples.size() - 1)] - c.samples[j]) * frac;
      mix[static_cast<size_t>(i)] += s * gain;
    }
  };
  for (const Effect& e : effects_) {
    if (e.interface || e.at >= to) continue;
    if (const SoundClip* c = clip(e.path); c && c->samples.size() > 1)
      add(*c, (e.at - from) * rate, e.pitch * c->rate / rate, e.gain);
  }

  // The tunes as spans: each from its cue until the next start or stop, then its fade-out.
  struct Span {
    std::string path;
    double start, fadeIn;
    bool loop;
    double end = std::numeric_limits<double>::infinity(), fadeOut = 0;
    std::vector<std::pair<double, float>> gains;
  };
  std::vector<Span> spans;
  bool playing = false;
  for (const MusicCue& cue : cues_) {
    if (cue.gainOnly) {
      // A gain change with no tune playing can be dropped, because the next start cue carries its
      // own gain.
      if (playing) spans.back().gains.emplace_back(cue.at, cue.gain);
      continue;
    }
    if (playing) {
      // The new cue's fade serves both tunes: with a cue at 10 and a fade of 2, the old one falls
      // silent at 12 just as the new one reaches its gain.
      spans.back().end = cue.at;
      spans.back().fadeOut = cue.fade;
    }
    playing = !cue.name.empty();
    if (playing)
      spans.push_back(
          {cue.path, cue.at, cue.fade, cue.loop, std::numeric_limits<double>::infinity(), 0, {{cue.at, cue.gain}}});
  }
  for (const Span& s : spans) {
    const SoundClip* c = clip(s.path);
    if (!c || c->samples.size() < 2) continue;
    const double stop = s.end + s.fadeOut;
    const double size = static_cast<double>(c->samples.size());
    size_t g = 0;
    for (size_t i = static_cast<size_t>(std::max(0.0, std::ceil((s.start - from) * rate))); i < n; ++i) {
      const double t = from + static_cast<double>(i) / rate;
      if (t >= stop) break;
      double pos = (t - s.start) * c->rate;
      if (s.loop)
        pos = std::fmod(pos, size);
      else if (pos >= size - 1)
        break;
      while (g + 1 < s.gains.size() && s.gains[g + 1].first <= t) ++g;
      double k = s.gains[g].second;
      if (s.fadeIn > 0 && t - s.start < s.fadeIn) k *= (t - s.start) / s.fadeIn;
      // With an end at 10 and a fade of 2, t = 10.5 leaves 0.75. The factor multiplies any
      // unfinished fade-in, so a tune cut early does not jump up.
      if (t >= s.end) k *= s.fadeOut > 0 ? 1 - (t - s.end) / s.fadeOut : 0;
      const size_t j = static_cast<size_t>(pos);
      const double frac = pos - static_cast<double>(j);
      // The wrap to 0 blends a loop's last sample into its first; a tune played once has already
      // stopped before its last sample.
      const size_t next = j + 1 < c->samples.size() ? j + 1 : 0;
      game[i] += static_cast<float>((c->samples[j] + (c->samples[next] - c->samples[j]) * frac) * k);
    }
  }

  // Heard: the game's sounds with their pauses cut in, and the interface's over them.
  std::vector<float> mix(n, 0.0f);
  size_t k = 0, p = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = heardFrom + static_cast<double>(i) / rate;
    while (p < pauses_.size() && pauses_[p].second <= t) ++p;
    // A paused sample stays silent without moving k, so the game's sound goes on afterwards from
    // where it stopped.
    if (p < pauses_.size() && pauses_[p].first <= t) continue;
    if (k < n) mix[i] = game[k++];
  }
  // From here the add lambda mixes on the heard clock, over the pauses.
  into = &mix;
  for (const Effect& e : effects_) {
    if (!e.interface || e.heardAt >= heardTo) continue;
    if (const SoundClip* c = clip(e.path); c && c->samples.size() > 1)
      add(*c, (e.heardAt - heardFrom) * rate, e.pitch * c->rate / rate, e.gain);
  }

  SoundClip out;
  out.rate = kOutputRate;
  out.samples.resize(n);
  // A new limiter for each render starts with no peak, so earlier renders do not affect this one.
  Limiter limiter(kOutputRate);
  for (size_t i = 0; i < n; ++i) {
    const float v = std::round(limiter(mix[i] / 32768.0f) * 32767.0f);
    out.samples[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
  }
  limited_ = limiter.limited();
  return out;
}

bool SilentAudio::writeWav(const std::string& path, std::string* error, double from, double to) {
  return writeWavFile(path, render(from, to), error);
}

}  // namespace rd
