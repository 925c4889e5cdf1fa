#pragma once
// Pictures at their size on the screen, for SDL's software renderer, made once
// and kept. That renderer blends a scaled copy pixel by pixel through its
// slowest path, and turns or mirrors one through three temporary surfaces on
// every call (a copy of the source, the scaled picture and the turned one).
// Here each look of a picture (its part, size on the screen, turn and mirroring)
// is drawn into a texture of the screen's channel order the first time, and
// copied at its own size, which the renderer blends fast, afterwards.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/texture.h"

namespace rd {

class SdlScreenPictures {
 public:
  // Turns are kept to the nearest step, in degrees.
  static constexpr float kAngleStep = 1.0f;
  // Pictures not drawn for this many frames are let go.
  static constexpr uint64_t kKeepFrames = 120;
  // At most this many pixels are kept (the least recently drawn go first).
  static constexpr size_t kMaxPixels = size_t{6} << 20;
  // A larger picture is not kept (the caller draws it directly).
  static constexpr int kMaxPicturePixels = 512 * 512;

  explicit SdlScreenPictures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlScreenPictures();
  SdlScreenPictures(const SdlScreenPictures&) = delete;
  SdlScreenPictures& operator=(const SdlScreenPictures&) = delete;

  // The picture of `src` (texels, rows from the top) drawn `w` x `h` pixels,
  // mirrored, then turned `angle` degrees clockwise about `centre` (pixels from
  // the unturned rectangle's top-left corner). `placed` is where it goes,
  // relative to that corner; `solid` whether every pixel of it is opaque (a
  // turned picture has clear corners, or a clear edge where the turn leaves half
  // pixels). Null if it is too large or cannot be made.
  SDL_Texture* get(const std::shared_ptr<Texture>& t, const SDL_Rect& src, int w, int h, SDL_FPoint centre, float angle,
                   bool flipX, bool flipY, SDL_Rect& placed, bool* solid = nullptr);
  // Called once a frame.
  void endFrame();
  size_t size() const { return entries_.size(); }
  size_t pixels() const { return pixels_; }

 private:
  struct Key {
    const Texture* texture;
    uint64_t version;
    int sx, sy, sw, sh, w, h;
    float cx, cy;
    int steps;  // the angle in kAngleStep
    bool flipX, flipY;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    std::weak_ptr<Texture> source;  // a freed texture's address may come back for a new one
    SDL_Texture* tex = nullptr;
    SDL_Rect placed{0, 0, 0, 0};
    bool solid = false;
    uint64_t lastUsed = 0;
  };
  using Entries = std::unordered_map<Key, Entry, KeyHash>;
  void drop(Entries::iterator it);
  void trim();

  SDL_Renderer* renderer_;
  Entries entries_;
  std::vector<uint32_t> texels_;  // the part being drawn, ARGB8888, rows from the top
  std::vector<int> columns_;
  size_t pixels_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace rd
