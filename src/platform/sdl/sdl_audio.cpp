#include "platform/sdl/sdl_audio.h"

#ifdef RUNEDEEP_SDL_MIXER

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"

namespace rd {

namespace {

constexpr int kChannels = 24;
constexpr int kMusicChannels = 2;  // 0 and 1: the tune and the one it fades from
constexpr size_t kMaxPitched = 512;

// SDL_mixer clips as it adds the channels up: they play with room to spare, and
// the limiter brings the sum back up (postMix).
int mixVolume(float gain) {
  return std::clamp(static_cast<int>(std::lround(gain / Limiter::kHeadroom * MIX_MAX_VOLUME)), 1, MIX_MAX_VOLUME);
}
int millis(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * 1000))); }

// The device is opened on the loader thread: opening it (or finding there is none)
// can take a tenth of a second, which the first frame should not wait for. Until it
// is open, effects are missed and the tune asked for waits.
class SdlAudio : public Audio {
 public:
  SdlAudio(Assets& assets, Storage* storage) : Audio(assets, storage) {
    loader_ = std::thread([this] {
      loadLoop();
      // SDL keeps its error text per thread; a thread SDL did not start frees it itself.
      SDL_TLSCleanup();
    });
    // Every effect at once: they are small, and the first swing should not be silent.
    for (const std::string& name : assets.allSoundNames()) request(assets.soundPath(name));
  }

  ~SdlAudio() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    loader_.join();
    if (device_.load() != Device::Open) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    collect();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [key, chunk] : pitched_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool live() const override { return true; }

  void advanced(float) override {
    if (!configured_ && !configure()) return;
    collect();
    if (!pending_.path.empty()) startPending();
    // A fade-in ends on the volume it started from: a change made meanwhile is put back now.
    if (Mix_Playing(musicChannel_) && Mix_FadingChannel(musicChannel_) == MIX_NO_FADING &&
        Mix_Volume(musicChannel_, -1) != mixVolume(musicGain_))
      Mix_Volume(musicChannel_, mixVolume(musicGain_));
  }

 protected:
  void startEffect(const std::string&, const std::string& path, float gain, float pitch, bool interface) override {
    if (!configured_) return;
    Mix_Chunk* chunk = ready(path);
    if (!chunk) return;  // still loading: this one is missed, the next is heard
    if (std::fabs(pitch - 1) >= 0.005f) chunk = pitched(path, chunk, pitch);
    // A held channel still counts as playing: it goes on after the pause.
    for (int ch = kMusicChannels; ch < kChannels; ++ch) {
      if (Mix_Playing(ch)) continue;
      // The level first, so not one sample sounds at the channel's last level.
      Mix_Volume(ch, mixVolume(gain));
      Mix_PlayChannel(ch, chunk, 0);
      // Nothing starts while its kind is held, so a channel left held by a pause plays now.
      Mix_Resume(ch);
      interface_[static_cast<size_t>(ch)] = interface;
      return;
    }
  }

  void startMusic(const std::string& name, const std::string& path, float gain, bool loop, float fadeSeconds) override {
    musicGain_ = gain;
    if (name.empty()) {
      pending_ = {};
      if (configured_)
        for (int ch = 0; ch < kMusicChannels; ++ch) fadeOut(ch, fadeSeconds);
      return;
    }
    pending_ = {path, loop, fadeSeconds};
    if (!ready(path)) request(path);
    if (configured_) startPending();
  }

  void setMusicGain(float gain) override {
    musicGain_ = gain;
    if (configured_ && Mix_FadingChannel(musicChannel_) != MIX_FADING_IN) Mix_Volume(musicChannel_, mixVolume(gain));
  }

  void setHeld(bool game, bool interface) override {
    heldGame_ = game;
    heldInterface_ = interface;
    if (!configured_) return;
    // The pause holds the tunes and the game's effects; a click goes on.
    for (int ch = 0; ch < kChannels; ++ch) {
      if (interface || (game && !interface_[static_cast<size_t>(ch)]))
        Mix_Pause(ch);
      else
        Mix_Resume(ch);
    }
  }

 private:
  struct Pending {
    std::string path;
    bool loop = true;
    float fade = 0;
  };
  enum class Device { Opening, Open, Failed };

  // On the loader thread, before any file: the sounds are made at 22050 a second,
  // mono, and SDL converts for the device; 512 samples a block, 23 ms from a rule
  // step to the ear.
  bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logLine(std::string("playing without sound (no audio: ") + SDL_GetError() + ")");
      device_ = Device::Failed;
      return false;
    }
    if (Mix_OpenAudioDevice(22050, AUDIO_S16SYS, 1, 512, nullptr, 0) != 0) {
      logLine(std::string("playing without sound (no audio device: ") + Mix_GetError() + ")");
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      device_ = Device::Failed;
      return false;
    }
    device_ = Device::Open;
    return true;
  }

  // On the main thread, once the device is open: the channels and the limiter.
  bool configure() {
    if (device_.load() != Device::Open) return false;
    Mix_QuerySpec(&rate_, &format_, &deviceChannels_);
    limiter_ = Limiter(rate_);
    if (format_ == AUDIO_S16SYS) Mix_SetPostMix(postMix, this);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kMusicChannels);
    configured_ = true;
    setHeld(heldGame_, heldInterface_);
    return true;
  }

  // On SDL's audio thread: the mixed block, through the limiter.
  static void postMix(void* self, Uint8* stream, int length) {
    Limiter& limit = static_cast<SdlAudio*>(self)->limiter_;
    auto* s = reinterpret_cast<int16_t*>(stream);
    for (int i = 0; i < length / 2; ++i) {
      const float v = limit(s[i] / 32768.0f * Limiter::kHeadroom);
      s[i] = static_cast<int16_t>(std::clamp(std::lround(v * 32767.0f), -32768L, 32767L));
    }
  }

  void fadeOut(int ch, float seconds) {
    if (!Mix_Playing(ch)) return;
    // SDL_mixer does not fade out a channel at volume 0 (a fade-in just begun): it is not heard yet anyway.
    if (millis(seconds) > 0 && Mix_Volume(ch, -1) > 0) {
      if (Mix_FadingChannel(ch) != MIX_FADING_OUT) Mix_FadeOutChannel(ch, millis(seconds));
    } else {
      Mix_HaltChannel(ch);
    }
  }

  void startPending() {
    Mix_Chunk* chunk = ready(pending_.path);
    if (!chunk) return;
    const int next = 1 - musicChannel_;
    fadeOut(musicChannel_, pending_.fade);
    Mix_HaltChannel(next);
    Mix_Volume(next, mixVolume(musicGain_));
    const int loops = pending_.loop ? -1 : 0;
    if (millis(pending_.fade) > 0)
      Mix_FadeInChannel(next, chunk, loops, millis(pending_.fade));
    else
      Mix_PlayChannel(next, chunk, loops);
    if (held()) Mix_Pause(next);
    musicChannel_ = next;
    pending_ = {};
  }

  Mix_Chunk* ready(const std::string& path) {
    auto it = chunks_.find(path);
    return it == chunks_.end() ? nullptr : it->second;
  }

  // A copy of the chunk resampled to the pitch (1 % steps), kept for the next time.
  Mix_Chunk* pitched(const std::string& path, Mix_Chunk* chunk, float pitch) {
    const int step = static_cast<int>(std::lround(pitch * 100));
    const std::string key = path + '#' + std::to_string(step);
    if (auto it = pitched_.find(key); it != pitched_.end()) return it->second;
    if (format_ != AUDIO_S16SYS || deviceChannels_ < 1 || pitched_.size() >= kMaxPitched) return chunk;
    const auto* in = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t ch = static_cast<size_t>(deviceChannels_);
    const size_t frames = chunk->alen / (2 * ch);
    if (frames < 2) return chunk;
    const double ratio = step / 100.0;
    const size_t outFrames = static_cast<size_t>(static_cast<double>(frames - 1) / ratio);
    auto* out = static_cast<int16_t*>(SDL_malloc(outFrames * ch * 2));
    auto* copy = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!out || !copy) {
      SDL_free(out);
      SDL_free(copy);
      return chunk;
    }
    for (size_t i = 0; i < outFrames; ++i) {
      const double pos = static_cast<double>(i) * ratio;
      const size_t j = static_cast<size_t>(pos);
      const double frac = pos - static_cast<double>(j);
      for (size_t c = 0; c < ch; ++c) {
        const double a = in[j * ch + c], b = in[(j + 1) * ch + c];
        out[i * ch + c] = static_cast<int16_t>(std::lround(a + (b - a) * frac));
      }
    }
    copy->allocated = 1;  // Mix_FreeChunk frees the samples too
    copy->abuf = reinterpret_cast<Uint8*>(out);
    copy->alen = static_cast<Uint32>(outFrames * ch * 2);
    copy->volume = MIX_MAX_VOLUME;
    pitched_[key] = copy;
    return copy;
  }

  void request(const std::string& path) {
    if (path.empty() || requested_.count(path)) return;
    requested_.insert(path);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(path);
    }
    wake_.notify_one();
  }

  // On the main thread: what the loader finished.
  void collect() {
    std::deque<std::pair<std::string, Mix_Chunk*>> done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done.swap(done_);
    }
    for (auto& [path, chunk] : done) {
      if (chunk)
        chunks_[path] = chunk;
      else if (path == pending_.path)
        pending_ = {};
    }
  }

  void loadLoop() {
    if (!openDevice()) return;
    for (;;) {
      std::string path;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        path = queue_.front();
        queue_.pop_front();
      }
      // Reads, decodes and converts to the device's format, away from the frames.
      Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
      if (!chunk) logError("cannot read sound " + path + ": " + Mix_GetError());
      std::lock_guard<std::mutex> lock(mutex_);
      done_.emplace_back(path, chunk);
    }
  }

  int rate_ = 22050, deviceChannels_ = 0;
  Limiter limiter_{22050};
  std::array<bool, kChannels> interface_{};  // each channel's last effect was the interface's
  Uint16 format_ = 0;
  int musicChannel_ = 0;
  float musicGain_ = 0;
  Pending pending_;
  std::map<std::string, Mix_Chunk*> chunks_, pitched_;
  std::set<std::string> requested_;

  std::thread loader_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  std::deque<std::pair<std::string, Mix_Chunk*>> done_;
  bool stopping_ = false;
  std::atomic<Device> device_{Device::Opening};
  bool configured_ = false;  // on the main thread, after the device opened
  bool heldGame_ = false, heldInterface_ = false;
};

}  // namespace

std::unique_ptr<Audio> createSdlAudio(Assets& assets, Storage* storage, std::string*) {
  return std::make_unique<SdlAudio>(assets, storage);
}

}  // namespace rd

#else

namespace rd {

std::unique_ptr<Audio> createSdlAudio(Assets&, Storage*, std::string* error) {
  if (error) *error = "built without SDL_mixer";
  return nullptr;
}

}  // namespace rd

#endif
