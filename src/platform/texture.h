#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace rd {

// An RGBA picture with per-pixel access. Pixel (0, 0) is the bottom-left corner,
// y grows upward, as the game's pictures and save files count them.
// Changes reach the screen on apply(), which uploads only what changed.
class Texture {
 public:
  Texture(int width, int height, std::string name = {});
  static std::shared_ptr<Texture> create(int width, int height, std::string name = {}) {
    return std::make_shared<Texture>(width, height, std::move(name));
  }
  // A private copy (same pixels and name) that can be written without touching the original.
  std::shared_ptr<Texture> clone() const;

  std::string name;
  bool pointFilter = true;
  bool clampEdges = true;

  int width() const { return w_; }
  int height() const { return h_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  // Outside the picture reads clamp to the edge, as the sampler does.
  Color getPixel(int x, int y) const;
  void setPixel(int x, int y, const Color& c);
  void fill(const Color& c);
  std::vector<Color> getPixels() const;

  // Raw RGBA bytes, rows from the bottom.
  const std::vector<uint8_t>& bytes() const { return px_; }
  std::vector<uint8_t>& mutableBytes() { return px_; }

  void apply() { ++version_; }
  // Bumped by apply(); renderers re-upload when it differs from what they hold.
  uint64_t version() const { return version_; }

  // Rows from the top, as PNG files store them.
  std::vector<uint8_t> topDownBytes() const;
  static std::shared_ptr<Texture> fromTopDown(int width, int height, const uint8_t* rgba, std::string name = {});

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
  uint64_t version_ = 1;
};

// PNG files through SDL_image.
std::shared_ptr<Texture> loadPng(const std::string& path, std::string* error = nullptr);
bool savePng(const Texture& t, const std::string& path, std::string* error = nullptr);

}  // namespace rd
