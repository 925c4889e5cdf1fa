#pragma once
// GPU (or software renderer) copies of engine textures. A copy is refreshed
// when the texture's version changes, and then only over the rows and columns
// whose pixels differ from what was uploaded.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/texture.h"

namespace rd {

class SdlTextureCache {
 public:
  explicit SdlTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlTextureCache();
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  // Null if the texture is empty or cannot be made. `opaque` tells whether
  // every pixel is fully opaque (such pictures can be copied without blending).
  SDL_Texture* get(const std::shared_ptr<Texture>& t, bool* opaque = nullptr);
  // Drops copies of textures that no longer exist.
  void collect();
  void clear();

  // Pixels sent by the last uploads (for tests of partial uploads).
  uint64_t uploadedPixels() const { return uploadedPixels_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Texture> source;
    SDL_Texture* tex = nullptr;
    uint64_t version = 0;
    int w = 0, h = 0;
    bool opaque = false;
    std::vector<uint8_t> shadow;  // what was uploaded, rows from the bottom
  };
  void upload(Entry& e, const Texture& t, bool whole);
  SDL_Renderer* renderer_;
  std::unordered_map<const Texture*, Entry> entries_;
  std::vector<uint8_t> scratch_;
  uint64_t uploadedPixels_ = 0;
};

}  // namespace rd
