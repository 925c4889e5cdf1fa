/*
 * Turns WAV bytes into mono 16-bit samples and back. readWav() first walks the chunks, noting only
 * the format, the frame count and where the data lies, and decodes after the walk, so it doesn't
 * depend on the format coming before the data. PCM is converted there, while IMA ADPCM goes
 * through decodeIma() block by block; both sum the channels of a frame and divide by their number.
 * wavBytes() goes the other way, with a 44-byte header before the samples.
 */
#include "platform/sound_clip.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/storage.h"

namespace rd {

namespace {

constexpr std::array<int, 89> kImaSteps = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 8> kImaIndex = {-1, -1, -1, -1, 2, 4, 6, 8};

// The top byte is made unsigned before the shift, because 0x80 or more shifted by 24 would not fit
// an int.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Format {
  int tag = 0, channels = 0, bits = 0, blockAlign = 0, samplesPerBlock = 0;
  uint32_t rate = 0;
};

std::optional<SoundClip> fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

int16_t clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// One IMA ADPCM nibble decoded on top of the running prediction.
int imaStep(int code, int& predicted, int& index) {
  int step = kImaSteps[static_cast<size_t>(index)];
  // The low three bits add a whole, a half and a quarter step to an eighth of it, and bit 8 is the
  // sign. With index 0 the step is 7, so code 7 gives 0 + 7 + 3 + 1 = 11 and code 15 gives -11;
  // both then raise the index to 8.
  int delta = step >> 3;
  if (code & 4) delta += step;
  if (code & 2) delta += step >> 1;
  if (code & 1) delta += step >> 2;
  predicted = std::clamp(code & 8 ? predicted - delta : predicted + delta, -32768, 32767);
  // The clamp keeps the index inside the 89 steps for the next nibble.
  index = std::clamp(index + kImaIndex[static_cast<size_t>(code & 7)], 0, 88);
  return predicted;
}

// Frames of all channels, summed down to one channel.
bool decodeIma(const Format& f, const uint8_t* data, size_t size, std::vector<int16_t>& out, std::string* error) {
  const int ch = f.channels;
  const size_t header = 4u * static_cast<size_t>(ch);
  // After a 4-byte header per channel, a block must hold whole rounds of one word per channel. For
  // stereo, 1024 passes: 1024 - 8 = 1016 divides by 8. This also keeps the block size above zero,
  // so the loop below moves on.
  if (f.blockAlign <= static_cast<int>(header) || (f.blockAlign - static_cast<int>(header)) % (4 * ch) != 0) {
    if (error) *error = "IMA ADPCM with a block size of " + std::to_string(f.blockAlign);
    return false;
  }
  std::vector<int> mix;
  // A tail no longer than the headers is left out, which also keeps len - header from wrapping
  // below zero.
  for (size_t at = 0; at + header < size; at += static_cast<size_t>(f.blockAlign)) {
    // The last block may be cut short.
    const size_t len = std::min(size - at, static_cast<size_t>(f.blockAlign));
    const uint8_t* b = data + at;
    // The header carries one sample itself and each word eight more: a mono block of 256 bytes has
    // 63 words and gives 1 + 504 = 505 frames. Bytes short of a whole round are dropped.
    const size_t words = (len - header) / (4u * ch);
    mix.assign(1 + words * 8, 0);
    for (int c = 0; c < ch; ++c) {
      int predicted = static_cast<int16_t>(le16(b + 4 * c));
      int index = b[4 * c + 2];
      // The index comes straight from the file and is about to subscript the step table; later
      // ones are clamped by imaStep().
      if (index > 88) {
        if (error) *error = "IMA ADPCM block with a step index of " + std::to_string(index);
        return false;
      }
      mix[0] += predicted;
      // Each channel's nibbles come in words of 4 bytes (8 samples), channels taking turns.
      size_t frame = 1;
      for (size_t w = 0; w < words; ++w)
        for (size_t k = 0; k < 4; ++k) {
          uint8_t byte = b[header + 4 * (w * ch + c) + k];
          // The low nibble is the earlier sample.
          mix[frame++] += imaStep(byte & 0xF, predicted, index);
          mix[frame++] += imaStep(byte >> 4, predicted, index);
        }
    }
    for (int v : mix) out.push_back(clamp16(v / ch));
  }
  return true;
}

}  // namespace

std::optional<SoundClip> readWav(const std::vector<uint8_t>& bytes, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail(error, "not a WAV file");
  Format f;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  uint32_t factFrames = 0;
  // A chunk header needs 8 readable bytes; fewer at the end stop the walk.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint8_t* chunk = bytes.data() + at;
    // A chunk that claims more than the file holds is cut to what is there.
    const size_t size = std::min<size_t>(le32(chunk + 4), bytes.size() - at - 8);
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return fail(error, "WAV format chunk too short");
      f.tag = le16(body);
      f.channels = le16(body + 2);
      f.rate = le32(body + 4);
      f.blockAlign = le16(body + 12);
      f.bits = le16(body + 14);
      if (f.tag == 0xFFFE && size >= 26) f.tag = le16(body + 24);  // extensible: the real format is in its GUID
      if (f.tag == 0x11 && size >= 20) f.samplesPerBlock = le16(body + 18);
      haveFormat = true;
    } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4) {
      factFrames = le32(body);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = body;
      dataSize = size;
    }
    // Chunks start at even offsets: one of 5 bytes is followed by a pad byte, so the walk moves on
    // by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  if (!haveFormat) return fail(error, "WAV file without a format chunk");
  if (!data) return fail(error, "WAV file without data");
  // Checked before decoding, since the channel count is a divisor in both decoders.
  if (f.channels < 1 || f.channels > 8) return fail(error, "WAV with " + std::to_string(f.channels) + " channels");
  if (f.rate < 1000 || f.rate > 384000) return fail(error, "WAV at " + std::to_string(f.rate) + " samples a second");
  SoundClip clip;
  clip.rate = static_cast<int>(f.rate);
  const int ch = f.channels;
  if (f.tag == 1 && (f.bits == 16 || f.bits == 8)) {
    const size_t width = static_cast<size_t>(f.bits / 8) * ch;
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, 4 bytes a frame, give 2
    // frames.
    const size_t frames = dataSize / width;
    clip.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
      int sum = 0;
      for (int c = 0; c < ch; ++c) {
        const uint8_t* p = data + i * width + static_cast<size_t>(c) * (f.bits / 8);
        // 8-bit samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and 255 becomes
        // 32512.
        sum += f.bits == 16 ? static_cast<int16_t>(le16(p)) : (static_cast<int>(p[0]) - 128) * 256;
      }
      clip.samples[i] = clamp16(sum / ch);
    }
  } else if (f.tag == 0x11 && f.bits == 4) {
    // decodeIma() has already written the reason, so fail() is not used here.
    if (!decodeIma(f, data, dataSize, clip.samples, error)) return std::nullopt;
    // The count of the last block's frames that are real, when the file says.
    if (factFrames > 0 && factFrames < clip.samples.size()) clip.samples.resize(factFrames);
  } else {
    return fail(error, "WAV format " + std::to_string(f.tag) + " with " + std::to_string(f.bits) +
                           " bits is not read (PCM of 8 or 16 bits and IMA ADPCM are)");
  }
  return clip;
}

std::optional<SoundClip> readWavFile(const std::string& path, std::string* error) {
  auto bytes = Storage::readFile(path);
  if (!bytes) return fail(error, "cannot read " + path);
  // The reason is caught locally so that the path can be put before it, and so that the caller may
  // pass no error string.
  std::string why;
  auto clip = readWav(*bytes, &why);
  if (!clip && error) *error = path + ": " + why;
  return clip;
}

std::vector<uint8_t> wavBytes(const SoundClip& clip) {
  const uint32_t dataSize = static_cast<uint32_t>(clip.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize);
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size counts what follows its own field: the 44 header bytes less 8, plus the data.
  put32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  // A 16-byte format body follows: PCM, one channel, samples a second, bytes a second (44100 for a
  // rate of 22050), bytes a frame, bits a sample.
  put32(16);
  put16(1);
  put16(1);
  put32(static_cast<uint32_t>(clip.rate));
  put32(static_cast<uint32_t>(clip.rate) * 2);
  put16(2);
  put16(16);
  // Two bytes a sample make the size even, so no pad byte is needed after the data.
  tag("data");
  put32(dataSize);
  for (int16_t s : clip.samples) put16(static_cast<uint16_t>(s));
  return out;
}

bool writeWavFile(const std::string& path, const SoundClip& clip, std::string* error) {
  return Storage::writeFileAtomic(path, wavBytes(clip), error);
}

}  // namespace rd
