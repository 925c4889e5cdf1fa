/*
 * Holds a picture as one tight RGBA byte array, bottom row first, and turns it over when it goes
 * to or comes from the top-first order of PNG files. Loading goes from an SDL surface to tight
 * rows to a flipped texture, and saving takes the same path backwards. Pixel writes alter the
 * bytes alone; the version that renderers compare moves on in apply().
 */
#include "platform/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace rd {

// Negative sizes become 0 and give an empty picture. The sizes are declared before px_, so they
// are set when its length is worked out: 2 by 3 pixels take 24 bytes, all zero, which is
// transparent black.
Texture::Texture(int width, int height, std::string n)
    : name(std::move(n)), w_(std::max(0, width)), h_(std::max(0, height)), px_(size_t(w_) * size_t(h_) * 4, 0) {}

std::shared_ptr<Texture> Texture::clone() const {
  auto t = std::make_shared<Texture>(*this);
  t->version_ = 1;
  return t;
}

Color Texture::getPixel(int x, int y) const {
  // Without pixels the clamps below would get an upper bound of -1.
  if (w_ == 0 || h_ == 0) return {0, 0, 0, 0};
  x = std::clamp(x, 0, w_ - 1);
  y = std::clamp(y, 0, h_ - 1);
  const uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
  return Color::fromBytes(p[0], p[1], p[2], p[3]);
}

void Texture::setPixel(int x, int y, const Color& c) {
  if (!inside(x, y)) return;
  // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
  p[0] = c.r8();
  p[1] = c.g8();
  p[2] = c.b8();
  p[3] = c.a8();
}

void Texture::fill(const Color& c) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) setPixel(x, y, c);
}

std::vector<Color> Texture::getPixels() const {
  std::vector<Color> out;
  out.reserve(size_t(w_) * h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) out.push_back(getPixel(x, y));
  return out;
}

std::vector<uint8_t> Texture::topDownBytes() const {
  std::vector<uint8_t> out(px_.size());
  size_t row = size_t(w_) * 4;
  for (int y = 0; y < h_; ++y) std::memcpy(&out[size_t(h_ - 1 - y) * row], &px_[size_t(y) * row], row);
  return out;
}

std::shared_ptr<Texture> Texture::fromTopDown(int width, int height, const uint8_t* rgba, std::string n) {
  auto t = create(width, height, std::move(n));
  size_t row = size_t(width) * 4;
  for (int y = 0; y < height; ++y) std::memcpy(&t->px_[size_t(height - 1 - y) * row], rgba + size_t(y) * row, row);
  return t;
}

std::shared_ptr<Texture> loadPng(const std::string& path, std::string* error) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    if (error) *error = IMG_GetError();
    return nullptr;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // A surface row may be padded, with a pitch above width * 4, so rows are copied one by one into
  // a buffer without gaps.
  std::vector<uint8_t> tight(size_t(s->w) * s->h * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&tight[size_t(y) * s->w * 4], static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                size_t(s->w) * 4);
  SDL_UnlockSurface(s);
  auto t = Texture::fromTopDown(s->w, s->h, tight.data());
  SDL_FreeSurface(s);
  return t;
}

bool savePng(const Texture& t, const std::string& path, std::string* error) {
  // The surface made below uses this buffer in place, so it must outlive the surface.
  std::vector<uint8_t> top = t.topDownBytes();
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(top.data(), t.width(), t.height(), 32, t.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace rd
