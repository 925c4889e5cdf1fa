/*
 * Keeps an SDL copy of each engine texture asked for, found by the engine object's address. get()
 * finds or makes the entry, and upload() compares the engine's pixels with the shadow from the
 * last upload and sends the rectangle that covers the differences. Entries hold their source
 * weakly, so collect() can tell which are gone. The SDL textures are owned here and must be
 * destroyed before their renderer is.
 */
#include "platform/sdl/sdl_textures.h"

#include <algorithm>
#include <cstring>

namespace rd {

SdlTextureCache::~SdlTextureCache() { clear(); }

void SdlTextureCache::clear() {
  for (auto& [k, e] : entries_)
    if (e.tex) SDL_DestroyTexture(e.tex);
  entries_.clear();
}

void SdlTextureCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* SdlTextureCache::get(const std::shared_ptr<Texture>& t, bool* opaque) {
  if (!t || t->width() <= 0 || t->height() <= 0) return nullptr;
  Entry& e = entries_[t.get()];
  // A freed texture's address may come back for a new one.
  bool fresh = !e.tex || e.source.expired() || e.source.lock() != t || e.w != t->width() || e.h != t->height();
  if (fresh) {
    if (e.tex) SDL_DestroyTexture(e.tex);
    e = Entry{};
    e.source = t;
    e.w = t->width();
    e.h = t->height();
    // Pixel art: no smoothing between texels.
    e.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, e.w, e.h);
    if (!e.tex) {
      entries_.erase(t.get());
      return nullptr;
    }
    SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
    upload(e, *t, true);
  } else if (e.version != t->version()) {
    upload(e, *t, false);
  }
  if (opaque) *opaque = e.opaque;
  return e.tex;
}

void SdlTextureCache::upload(Entry& e, const Texture& t, bool whole) {
  const std::vector<uint8_t>& px = t.bytes();
  const int w = e.w, h = e.h;
  const size_t row = static_cast<size_t>(w) * 4;
  int x0 = 0, x1 = w - 1, y0 = 0, y1 = h - 1;  // bottom-up rows
  if (!whole && e.shadow.size() == px.size()) {
    x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y) {
      const uint8_t* a = px.data() + y * row;
      const uint8_t* b = e.shadow.data() + y * row;
      if (std::memcmp(a, b, row) == 0) continue;
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
      for (int x = 0; x < w; ++x)
        if (std::memcmp(a + x * 4, b + x * 4, 4) != 0) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
        }
    }
  }
  e.version = t.version();
  // A new version with the same pixels sends nothing; the version is already noted, so the next
  // get() skips the comparison.
  if (x1 < x0 || y1 < y0) return;
  // Judged over the whole picture: a pixel outside the changed rectangle may still be translucent.
  e.opaque = true;
  for (size_t i = 3; i < px.size() && e.opaque; i += 4) e.opaque = px[i] == 255;
  int rw = x1 - x0 + 1, rh = y1 - y0 + 1;
  scratch_.resize(static_cast<size_t>(rw) * rh * 4);
  // SDL counts rows from the top.
  for (int r = 0; r < rh; ++r) {
    int srcY = y1 - r;
    std::memcpy(scratch_.data() + static_cast<size_t>(r) * rw * 4, px.data() + srcY * row + x0 * 4,
                static_cast<size_t>(rw) * 4);
  }
  // Rows turn over here: with h = 16 and changed rows 2 to 5 from the bottom, the target starts at
  // 16 - 1 - 5 = 10 and source row 5 is copied first.
  SDL_Rect dst{x0, h - 1 - y1, rw, rh};
  SDL_UpdateTexture(e.tex, &dst, scratch_.data(), rw * 4);
  uploadedPixels_ += static_cast<uint64_t>(rw) * rh;
  e.shadow = px;
}

}  // namespace rd
