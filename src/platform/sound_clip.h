#pragma once
// A sound as samples (mono, 16-bit), and the WAV files they come from and go to.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rd {

struct SoundClip {
  int rate = 22050;  // samples a second
  std::vector<int16_t> samples;
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// Reads a RIFF WAVE file: PCM of 8 or 16 bits, or IMA ADPCM (what tools/audio
// writes for tunes); several channels are mixed down to one. Anything else, or a
// damaged file, gives nullopt with the reason in error. Bounded: a header
// cannot make it allocate more than the file's own data implies.
std::optional<SoundClip> readWav(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<SoundClip> readWavFile(const std::string& path, std::string* error = nullptr);

// 16-bit mono PCM.
std::vector<uint8_t> wavBytes(const SoundClip& clip);
bool writeWavFile(const std::string& path, const SoundClip& clip, std::string* error = nullptr);

}  // namespace rd
