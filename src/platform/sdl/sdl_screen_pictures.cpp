#include "platform/sdl/sdl_screen_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rd {

SdlScreenPictures::~SdlScreenPictures() {
  for (auto& [k, e] : entries_)
    if (e.tex) SDL_DestroyTexture(e.tex);
}

size_t SdlScreenPictures::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>{}(k.texture);
  uint32_t cx = 0, cy = 0;
  std::memcpy(&cx, &k.cx, sizeof cx);
  std::memcpy(&cy, &k.cy, sizeof cy);
  for (uint64_t v :
       {k.version, static_cast<uint64_t>(k.sx), static_cast<uint64_t>(k.sy), static_cast<uint64_t>(k.sw),
        static_cast<uint64_t>(k.sh), static_cast<uint64_t>(k.w), static_cast<uint64_t>(k.h), static_cast<uint64_t>(cx),
        static_cast<uint64_t>(cy), static_cast<uint64_t>(k.steps), static_cast<uint64_t>(k.flipX) * 2 + k.flipY})
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

SDL_Texture* SdlScreenPictures::get(const std::shared_ptr<Texture>& t, const SDL_Rect& src, int w, int h,
                                    SDL_FPoint centre, float angle, bool flipX, bool flipY, SDL_Rect& placed,
                                    bool* solid) {
  if (!t || w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0) return nullptr;
  const int turn = 360 * static_cast<int>(std::lround(1.0f / kAngleStep));
  int steps = static_cast<int>(std::lround(angle / kAngleStep)) % turn;
  if (steps < 0) steps += turn;
  // An unturned picture does not depend on the centre.
  const SDL_FPoint c = steps == 0 ? SDL_FPoint{0, 0} : centre;
  const Key key{t.get(), t->version(), src.x, src.y, src.w, src.h, w, h, c.x, c.y, steps, flipX, flipY};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (!it->second.source.owner_before(t) && !t.owner_before(it->second.source)) {
      it->second.lastUsed = frame_;
      placed = it->second.placed;
      if (solid) *solid = it->second.solid;
      return it->second.tex;
    }
    drop(it);
  }

  // Quarter turns exactly, so their pictures keep every edge pixel.
  const double a = steps * static_cast<double>(kAngleStep) * 3.14159265358979323846 / 180.0;
  double ca = std::cos(a), sa = std::sin(a);
  if (steps * kAngleStep == 90.0f * std::round(steps * kAngleStep / 90.0f)) {
    ca = std::round(ca);
    sa = std::round(sa);
  }
  // The turned rectangle's bounds, on whole pixels.
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  for (int i = 0; i < 4; ++i) {
    const double x = (i == 1 || i == 2 ? w : 0) - centre.x, y = (i >= 2 ? h : 0) - centre.y;
    const double px = centre.x + x * ca - y * sa, py = centre.y + x * sa + y * ca;
    x0 = std::min(x0, px);
    x1 = std::max(x1, px);
    y0 = std::min(y0, py);
    y1 = std::max(y1, py);
  }
  const int bx = static_cast<int>(std::floor(x0 + 1e-4)), by = static_cast<int>(std::floor(y0 + 1e-4));
  const int bw = std::max(1, static_cast<int>(std::ceil(x1 - 1e-4)) - bx);
  const int bh = std::max(1, static_cast<int>(std::ceil(y1 - 1e-4)) - by);
  if (static_cast<int64_t>(bw) * bh > kMaxPicturePixels) return nullptr;

  // Each pixel takes the texel its centre falls on, turned back; written as
  // ARGB8888, the channel order of the screen's surfaces.
  const std::vector<uint8_t>& px = t->bytes();
  const int tw = t->width(), th = t->height();
  auto argb = [](const uint8_t* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
  };
  scratch_.assign(static_cast<size_t>(bw) * bh, 0);
  if (steps == 0) {
    // Unturned (mirrored or not): whole texels by whole pixels.
    for (int y = 0; y < bh; ++y) {
      int v = std::min(src.h - 1, static_cast<int>((static_cast<int64_t>(y) * 2 + 1) * src.h / (2 * int64_t{h})));
      if (flipY) v = src.h - 1 - v;
      const int ty = th - 1 - (src.y + v);
      if (ty < 0 || ty >= th) continue;
      uint32_t* out = scratch_.data() + static_cast<size_t>(y) * bw;
      for (int x = 0; x < bw; ++x) {
        int u = std::min(src.w - 1, static_cast<int>((static_cast<int64_t>(x) * 2 + 1) * src.w / (2 * int64_t{w})));
        if (flipX) u = src.w - 1 - u;
        const int tx = src.x + u;
        if (tx >= 0 && tx < tw) out[x] = argb(px.data() + (static_cast<size_t>(ty) * tw + tx) * 4);
      }
    }
  }
  for (int y = 0; y < bh && steps != 0; ++y) {
    const double dy = by + y + 0.5 - centre.y;
    for (int x = 0; x < bw; ++x) {
      const double dx = bx + x + 0.5 - centre.x;
      const double qx = centre.x + dx * ca + dy * sa, qy = centre.y - dx * sa + dy * ca;
      if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
      int u = std::min(src.w - 1, static_cast<int>(qx * src.w / w));
      int v = std::min(src.h - 1, static_cast<int>(qy * src.h / h));
      if (flipX) u = src.w - 1 - u;
      if (flipY) v = src.h - 1 - v;
      const int tx = src.x + u, ty = th - 1 - (src.y + v);  // the texture's rows run from the bottom
      if (tx < 0 || ty < 0 || tx >= tw || ty >= th) continue;
      const uint8_t* p = px.data() + (static_cast<size_t>(ty) * tw + tx) * 4;
      scratch_[static_cast<size_t>(y) * bw + x] =
          (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
    }
  }
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bw, bh);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(tex, nullptr, scratch_.data(), bw * 4);
  Entry& e = entries_[key];
  e.source = t;
  e.tex = tex;
  e.placed = {bx, by, bw, bh};
  e.solid = std::all_of(scratch_.begin(), scratch_.end(), [](uint32_t p) { return p >> 24 == 255; });
  e.lastUsed = frame_;
  pixels_ += static_cast<size_t>(bw) * bh;
  trim();
  placed = e.placed;
  if (solid) *solid = e.solid;
  return tex;
}

void SdlScreenPictures::drop(Entries::iterator it) {
  if (it->second.tex) SDL_DestroyTexture(it->second.tex);
  pixels_ -= static_cast<size_t>(it->second.placed.w) * it->second.placed.h;
  entries_.erase(it);
}

// Over the limit, the least recently drawn go (never this frame's).
void SdlScreenPictures::trim() {
  while (pixels_ > kMaxPixels) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.lastUsed != frame_ && (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest == entries_.end()) return;
    drop(oldest);
  }
}

void SdlScreenPictures::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (frame_ - it->second.lastUsed > kKeepFrames) drop(it);
    it = next;
  }
}

}  // namespace rd
