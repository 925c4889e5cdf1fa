/*
 * Builds WAV files byte by byte in memory and checks what the reader makes of them: the samples
 * and rate it returns, or the reason it gives for refusing. The little-endian writers feed one
 * assembler of RIFF chunks, which can produce sound files as well as deliberately broken ones. For
 * IMA ADPCM, a sine tone goes through a small encoder, and the reader's output is compared with
 * both the source tone and SDL's decoding of the same bytes. No test reads a file from disk.
 */
#include "platform/sound_clip.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Low byte first, as WAV requires. The casts keep only the low 8 bits, so negative values come out
// in two's complement: -32768 becomes 00 80.
void put16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// A WAV file of any format from its parts: fmt fields, optional extra fmt bytes and chunks.
std::vector<uint8_t> wav(int format, int channels, int rate, int blockAlign, int bits, const std::vector<uint8_t>& data,
                         const std::vector<uint8_t>& fmtExtra = {}, const std::vector<uint8_t>& extraChunks = {}) {
  std::vector<uint8_t> fmt;
  put16(fmt, format);
  put16(fmt, channels);
  put32(fmt, static_cast<uint32_t>(rate));
  put32(fmt, static_cast<uint32_t>(rate * blockAlign));
  put16(fmt, blockAlign);
  put16(fmt, bits);
  // Extra bytes count towards the format chunk's size, which is 16 without them and 20 with the
  // four that the ADPCM tests add.
  for (uint8_t c : fmtExtra) fmt.push_back(c);
  // The body is built before the RIFF header because that header needs its final size, counted
  // from "WAVE" onwards.
  std::vector<uint8_t> body;
  tag(body, "WAVE");
  tag(body, "fmt ");
  put32(body, static_cast<uint32_t>(fmt.size()));
  for (uint8_t c : fmt) body.push_back(c);
  for (uint8_t c : extraChunks) body.push_back(c);
  tag(body, "data");
  put32(body, static_cast<uint32_t>(data.size()));
  for (uint8_t c : data) body.push_back(c);
  // Chunks start on even offsets, so odd data gets a pad byte that the data size written above
  // leaves out.
  if (data.size() % 2) body.push_back(0);
  std::vector<uint8_t> out;
  tag(out, "RIFF");
  put32(out, static_cast<uint32_t>(body.size()));
  for (uint8_t c : body) out.push_back(c);
  return out;
}

// The standard IMA ADPCM encoder, for one channel, so the reader can be held
// against SDL's decoder on the same bytes.
std::vector<uint8_t> imaEncode(const std::vector<int16_t>& pcm, int samplesPerBlock) {
  static const int steps[89] = {
      7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
      31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
      130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
      544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
      2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
      9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
  // Codes 0 to 3 mean the step was wide enough and shrink it slowly; 4 to 7 widen it quickly.
  static const int moves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
  std::vector<uint8_t> out;
  int index = 0;
  for (size_t start = 0; start < pcm.size(); start += static_cast<size_t>(samplesPerBlock)) {
    // Each block opens with a 4-byte header: its first sample stored exactly, the step index and a
    // zero. The prediction therefore restarts at every block, while the index carries over from
    // the previous one.
    int predicted = pcm[start];
    put16(out, predicted);
    out.push_back(static_cast<uint8_t>(index));
    out.push_back(0);
    std::vector<int> codes;
    for (size_t i = start + 1; i < start + static_cast<size_t>(samplesPerBlock); ++i) {
      // A last block that the source doesn't fill is completed with silence, so all blocks have
      // the same size.
      int s = i < pcm.size() ? pcm[i] : 0;
      int step = steps[index], diff = s - predicted, code = 0;
      if (diff < 0) code = 8, diff = -diff;
      // The delta repeats the decoder's arithmetic, so both sides follow the same prediction and
      // errors don't build up. With step 7 and a difference of 5, the 4 bit stays clear, the
      // halved step 3 sets 2 and leaves 2, then step 1 sets 1: code 3, delta 0 + 3 + 1 = 4.
      int delta = step >> 3;
      if (diff >= step) code |= 4, diff -= step, delta += step;
      step >>= 1;
      if (diff >= step) code |= 2, diff -= step, delta += step;
      step >>= 1;
      if (diff >= step) code |= 1, delta += step;
      predicted = std::clamp(code & 8 ? predicted - delta : predicted + delta, -32768, 32767);
      index = std::clamp(index + moves[code & 7], 0, 88);
      codes.push_back(code);
    }
    // Two codes share a byte, the earlier one in the low half. An odd code at the end would be
    // dropped, so samplesPerBlock must be odd.
    for (size_t i = 0; i + 1 < codes.size(); i += 2)
      out.push_back(static_cast<uint8_t>(codes[i] | (codes[i + 1] << 4)));
  }
  return out;
}

std::vector<int16_t> tone(size_t n, double hz, double amplitude) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * 3.14159265358979 * hz * i / 22050.0)));
  return s;
}

TEST(SoundClip, SixteenBitPcmRoundTripsSampleForSample) {
  rd::SoundClip clip;
  clip.rate = 11025;
  clip.samples = {0, 1, -1, 32767, -32768, 1234, -4321};
  auto back = rd::readWav(rd::wavBytes(clip));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rate, 11025);
  EXPECT_EQ(back->samples, clip.samples);
  EXPECT_NEAR(back->seconds(), 7.0 / 11025, 1e-12);
}

TEST(SoundClip, EightBitAndStereoComeDownToOneSixteenBitChannel) {
  // 8-bit unsigned: 128 is silence.
  auto eight = rd::readWav(wav(1, 1, 8000, 1, 8, {128, 255, 0}));
  ASSERT_TRUE(eight);
  // The expected values are (byte - 128) * 256, so 255 gives 32512 and 0 gives -32768.
  EXPECT_EQ(eight->samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
  // Stereo 16-bit: the two sides averaged.
  std::vector<uint8_t> frames;
  put16(frames, 1000);
  put16(frames, 3000);
  // Two full-scale negative sides add up to -65536, which overflows 16 bits unless the sum is
  // taken in a wider type.
  put16(frames, -32768);
  put16(frames, -32768);
  auto stereo = rd::readWav(wav(1, 2, 22050, 4, 16, frames));
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->samples, (std::vector<int16_t>{2000, -32768}));
}

TEST(SoundClip, ChunksAreFoundPastOthersAndOddSizesArePadded) {
  std::vector<uint8_t> list;
  tag(list, "LIST");
  put32(list, 3);
  for (uint8_t c : {'a', 'b', 'c', '\0'}) list.push_back(c);  // odd size, one pad byte
  std::vector<uint8_t> data;
  put16(data, 42);
  auto clip = rd::readWav(wav(1, 1, 22050, 2, 16, data, {}, list));
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples, std::vector<int16_t>{42});
}

TEST(SoundClip, ImaAdpcmDecodesAsSdlDoesAndCloseToTheSource) {
  // The 4-byte header holds one sample and the other 504 take half a byte each: 4 + 252 = 256.
  const int spb = 505;  // 8 k + 1 samples, 256-byte blocks
  const std::vector<int16_t> source = tone(spb * 6, 441, 12000);
  std::vector<uint8_t> extra;
  put16(extra, 2);
  put16(extra, spb);
  std::vector<uint8_t> fact;
  tag(fact, "fact");
  put32(fact, 4);
  put32(fact, static_cast<uint32_t>(source.size()));
  const std::vector<uint8_t> file = wav(0x11, 1, 22050, (spb - 1) / 2 + 4, 4, imaEncode(source, spb), extra, fact);

  std::string error;
  auto ours = rd::readWav(file, &error);
  ASSERT_TRUE(ours) << error;
  // Six whole blocks make 3030 samples, so no filler is decoded at the end.
  ASSERT_EQ(ours->samples.size(), source.size());
  double noise = 0, signal = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    double d = ours->samples[i] - source[i];
    noise += d * d;
    signal += static_cast<double>(source[i]) * source[i];
  }
  // The encoding is lossy, so the source is matched only by power: 25 dB means the signal has over
  // 316 times the power of the error.
  EXPECT_GT(10 * std::log10(signal / noise), 25) << "signal to noise in dB";

  SDL_AudioSpec wavFormat;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  // The 1 makes SDL close the stream itself, even when loading fails.
  ASSERT_TRUE(SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length)) << SDL_GetError();
  ASSERT_EQ(wavFormat.format, AUDIO_S16SYS);
  std::vector<int16_t> sdl(length / 2);
  std::memcpy(sdl.data(), buffer, length);
  SDL_FreeWAV(buffer);
  // Both decoders work from the same codes, so here every sample must be equal.
  EXPECT_EQ(ours->samples, sdl);
}

TEST(SoundClip, DamagedOrForeignFilesAreRefusedWithAReason) {
  std::vector<uint8_t> pcm;
  put16(pcm, 1);
  std::vector<uint8_t> goodIma(256, 0);
  std::vector<uint8_t> badIndex = goodIma;
  // Byte 2 of a block header is the step index; the table's last entry is 88.
  badIndex[2] = 89;
  std::vector<uint8_t> imaExtra;
  put16(imaExtra, 2);
  put16(imaExtra, 505);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Only a part of the message has to match, so the rest of its wording may change.
    const char* reason;
  };
  std::vector<uint8_t> noData = wav(1, 1, 22050, 2, 16, pcm);
  noData.resize(36);  // RIFF, WAVE and the format only
  std::vector<uint8_t> truncatedFormat = wav(1, 1, 22050, 2, 16, pcm);
  // Ends right after the format chunk's size, which still promises 16 bytes.
  truncatedFormat.resize(20);
  const std::vector<Case> cases = {
      {"empty", {}, "not a WAV file"},
      {"another RIFF kind", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV file"},
      {"format chunk cut short", truncatedFormat, "format chunk too short"},
      {"no data", noData, "without data"},
      {"no channels", wav(1, 0, 22050, 2, 16, pcm), "0 channels"},
      {"absurd rate", wav(1, 1, 10, 2, 16, pcm), "samples a second"},
      {"24-bit PCM", wav(1, 1, 22050, 3, 24, {1, 2, 3}), "is not read"},
      {"MP3 in a WAV", wav(0x55, 1, 22050, 1, 0, pcm), "is not read"},
      {"IMA with a bad block size", wav(0x11, 1, 22050, 3, 4, goodIma, imaExtra), "block size"},
      {"IMA with a bad step index", wav(0x11, 1, 22050, 256, 4, badIndex, imaExtra), "step index"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(rd::readWav(c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(SoundClip, ADataChunkLongerThanTheFileReadsWhatIsThere) {
  std::vector<uint8_t> data;
  put16(data, 7);
  put16(data, 8);
  std::vector<uint8_t> file = wav(1, 1, 22050, 2, 16, data);
  file.resize(file.size() - 2);  // the last sample lost, the header still counts it
  auto clip = rd::readWav(file);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples, std::vector<int16_t>{7});
}

}  // namespace
