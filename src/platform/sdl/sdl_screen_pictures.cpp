/*
 * Makes ready-to-copy pictures of texture parts, already scaled, mirrored and turned in software,
 * and keeps them for later frames. get() looks a request up by everything that shapes the picture;
 * on a miss it works out the turned bounds, unpacks the texels, samples them into a new texture
 * and stores that. Entries carry the frame they were last asked for, by which trim() holds the
 * pixel total down and endFrame() lets stale ones go. pixels_ has to match the summed areas of the
 * kept entries, so both remove them through drop().
 */
#include "platform/sdl/sdl_screen_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rd {

// SDL frees a renderer's textures together with it, so this object has to be destroyed before the
// renderer.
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
  // Whole steps in a full turn, 360 here. Equal looks then share one entry: 450 becomes 90, and
  // -90, still negative after %, becomes 270.
  const int turn = 360 * static_cast<int>(std::lround(1.0f / kAngleStep));
  int steps = static_cast<int>(std::lround(angle / kAngleStep)) % turn;
  if (steps < 0) steps += turn;
  // An unturned picture does not depend on the centre.
  const SDL_FPoint c = steps == 0 ? SDL_FPoint{0, 0} : centre;
  const Key key{t.get(), t->version(), src.x, src.y, src.w, src.h, w, h, c.x, c.y, steps, flipX, flipY};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // When neither owner orders before the other they share a control block, so the entry was made
    // from this very texture and not from an earlier one at the same address.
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
  // A 4 x 2 picture turned 90 degrees about (2, 1) has corners at x 1 to 3 and y -1 to 3, so
  // placed becomes {1, -1, 2, 4}. Unturned, the centre cancels out and the bounds are 0, 0, w, h,
  // which is why the key can leave it out.
  for (int i = 0; i < 4; ++i) {
    const double x = (i == 1 || i == 2 ? w : 0) - centre.x, y = (i >= 2 ? h : 0) - centre.y;
    const double px = centre.x + x * ca - y * sa, py = centre.y + x * sa + y * ca;
    x0 = std::min(x0, px);
    x1 = std::max(x1, px);
    y0 = std::min(y0, py);
    y1 = std::max(y1, py);
  }
  // The slack keeps rounding error from adding a row or column: a right edge at 3.0000001 would
  // otherwise round up to 4.
  const int bx = static_cast<int>(std::floor(x0 + 1e-4)), by = static_cast<int>(std::floor(y0 + 1e-4));
  const int bw = std::max(1, static_cast<int>(std::ceil(x1 - 1e-4)) - bx);
  const int bh = std::max(1, static_cast<int>(std::ceil(y1 - 1e-4)) - by);
  if (static_cast<int64_t>(bw) * bh > kMaxPicturePixels) return nullptr;

  // The part's texels as ARGB8888 (the channel order of the screen's surfaces),
  // rows from the top, mirrored as asked: each pixel then takes one of them.
  const int sw = src.w, sh = src.h;
  const std::vector<uint8_t>& px = t->bytes();
  const int tw = t->width(), th = t->height();
  texels_.assign(static_cast<size_t>(sw) * sh, 0);
  for (int v = 0; v < sh; ++v) {
    const int ty = th - 1 - (src.y + (flipY ? sh - 1 - v : v));  // the texture's rows run from the bottom
    if (ty < 0 || ty >= th) continue;
    for (int u = 0; u < sw; ++u) {
      const int tx = src.x + (flipX ? sw - 1 - u : u);
      if (tx < 0 || tx >= tw) continue;
      const uint8_t* p = px.data() + (static_cast<size_t>(ty) * tw + tx) * 4;
      texels_[static_cast<size_t>(v) * sw + u] =
          (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
    }
  }

  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, bw, bh);
  if (!tex) return nullptr;
  void* locked = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &locked, &pitch) != 0) {
    SDL_DestroyTexture(tex);
    return nullptr;
  }
  uint32_t all = 0xffffffffu;  // the bits every pixel has: alpha 255 in all of them, solid
  if (steps == 0) {
    // Unturned: whole texels by whole pixels, each pixel the texel under its centre.
    columns_.resize(static_cast<size_t>(bw));
    // Doubling both sides keeps the half pixel in integers: 4 texels over 8 pixels give columns 0,
    // 0, 1, 1, 2, 2, 3, 3.
    for (int x = 0; x < bw; ++x)
      columns_[x] = std::min(sw - 1, static_cast<int>((int64_t{x} * 2 + 1) * sw / (2 * int64_t{w})));
    for (int y = 0; y < bh; ++y) {
      const int v = std::min(sh - 1, static_cast<int>((int64_t{y} * 2 + 1) * sh / (2 * int64_t{h})));
      const uint32_t* row = texels_.data() + static_cast<size_t>(v) * sw;
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + static_cast<ptrdiff_t>(y) * pitch);
      for (int x = 0; x < bw; ++x) all &= out[x] = row[columns_[x]];
    }
  } else {
    // Turned: each pixel's centre turned back onto the unturned rectangle, in
    // texels, stepped along a row in fixed point (32 bits of fraction).
    constexpr double kOne = 4294967296.0;
    const double su = static_cast<double>(sw) / w, sv = static_cast<double>(sh) / h;
    // One pixel to the right on the screen moves ca * su texels across the source and -sa * sv
    // down it, which is the turn undone.
    const auto stepU = static_cast<int64_t>(std::llround(ca * su * kOne));
    const auto stepV = static_cast<int64_t>(std::llround(-sa * sv * kOne));
    const uint64_t limitU = static_cast<uint64_t>(sw) << 32, limitV = static_cast<uint64_t>(sh) << 32;
    const double dx = bx + 0.5 - centre.x;
    for (int y = 0; y < bh; ++y) {
      const double dy = by + y + 0.5 - centre.y;
      // Each row starts afresh from doubles, so the rounding of the steps cannot build up from row
      // to row.
      auto u = static_cast<int64_t>(std::llround((centre.x + dx * ca + dy * sa) * su * kOne));
      auto v = static_cast<int64_t>(std::llround((centre.y - dx * sa + dy * ca) * sv * kOne));
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + static_cast<ptrdiff_t>(y) * pitch);
      for (int x = 0; x < bw; ++x, u += stepU, v += stepV) {
        // Outside the rectangle (either side: negatives wrap to large) stays clear.
        const uint32_t p = static_cast<uint64_t>(u) < limitU && static_cast<uint64_t>(v) < limitV
                               ? texels_[static_cast<size_t>(v >> 32) * sw + static_cast<size_t>(u >> 32)]
                               : 0;
        // Clear pixels are written too, because locked texture memory need not start out as zero.
        out[x] = p;
        all &= p;
      }
    }
  }
  SDL_UnlockTexture(tex);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  Entry& e = entries_[key];
  e.source = t;
  e.tex = tex;
  e.placed = {bx, by, bw, bh};
  e.solid = all >> 24 == 255;
  e.lastUsed = frame_;
  pixels_ += static_cast<size_t>(bw) * bh;
  // The new entry carries this frame's number, so trim() cannot take it and e stays valid.
  trim();
  placed = e.placed;
  if (solid) *solid = e.solid;
  return tex;
}

// Takes off the same area that get() added, so placed must not change while an entry is kept. The
// iterator is dead afterwards.
void SdlScreenPictures::drop(Entries::iterator it) {
  if (it->second.tex) SDL_DestroyTexture(it->second.tex);
  pixels_ -= static_cast<size_t>(it->second.placed.w) * it->second.placed.h;
  entries_.erase(it);
}

// Over the limit, the least recently drawn go (never this frame's).
void SdlScreenPictures::trim() {
  // Each pass scans the whole map for one entry. Once only this frame's are left it gives up, and
  // the total stays over the limit for now.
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
  // Sweeping at every 60th frame means a picture goes after 121 to 180 frames without use.
  if (frame_ % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto next = std::next(it);
    if (frame_ - it->second.lastUsed > kKeepFrames) drop(it);
    it = next;
  }
}

}  // namespace rd
