#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>

#include "platform/components/ui.h"
#include "platform/log.h"

namespace rd {

namespace {
SDL_Color toSdl(const Color& c) { return {c.r8(), c.g8(), c.b8(), 255}; }
}  // namespace

SdlText::SdlText(SDL_Renderer* renderer, std::string fontPath) : renderer_(renderer), fontPath_(std::move(fontPath)) {
  if (fontPath_.empty()) {
    logError("no font under content/fonts: texts are not drawn");
    return;
  }
  ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!ttfReady_) logError(std::string("SDL_ttf: ") + TTF_GetError());
}

SdlText::~SdlText() {
  for (auto& [k, r] : cache_)
    if (r.tex) SDL_DestroyTexture(r.tex);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* SdlText::font(int px, bool outline) {
  auto key = std::make_pair(px, outline);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = ttfReady_ ? TTF_OpenFont(fontPath_.c_str(), px) : nullptr;
  if (f) {
    TTF_SetFontHinting(f, TTF_HINTING_MONO);
    if (outline) TTF_SetFontOutline(f, 1);
  } else if (ttfReady_) {
    logError("cannot open font " + fontPath_ + ": " + TTF_GetError());
  }
  fonts_[key] = f;
  return f;
}

size_t SdlText::KeyHash::operator()(const KeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  for (uint64_t v : {static_cast<uint64_t>(k.look.px), static_cast<uint64_t>(k.look.wrap),
                     static_cast<uint64_t>(k.look.align), static_cast<uint64_t>(k.look.color),
                     static_cast<uint64_t>(k.look.outline), static_cast<uint64_t>(k.look.outlineColor)})
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

SdlText::Rendered* SdlText::render(const Text& t, int px, int wrapWidth) {
  int align = t.alignment == "left"    ? TTF_WRAPPED_ALIGN_LEFT
              : t.alignment == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                       : TTF_WRAPPED_ALIGN_CENTER;
  auto rgb = [](const Color& c) {
    return (static_cast<uint32_t>(c.r8()) << 16) | (static_cast<uint32_t>(c.g8()) << 8) | c.b8();
  };
  Look look{px, wrapWidth, align, rgb(t.color), t.outline, t.outline ? rgb(t.outlineColor) : 0};
  auto it = cache_.find(KeyView{t.text, look});
  if (it != cache_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = font(px, false);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, align);
  SDL_Surface* body = TTF_RenderUTF8_Solid_Wrapped(f, t.text.c_str(), toSdl(t.color), std::max(0, wrapWidth));
  if (!body) return nullptr;
  SDL_Surface* out = body;
  if (t.outline) {
    TTF_Font* of = font(px, true);
    SDL_Surface* ring = nullptr;
    if (of) {
      TTF_SetFontWrappedAlign(of, align);
      ring = TTF_RenderUTF8_Solid_Wrapped(of, t.text.c_str(), toSdl(t.outlineColor), std::max(0, wrapWidth + 2));
    }
    if (ring) {
      out = SDL_CreateRGBSurfaceWithFormat(0, std::max(ring->w, body->w + 2), std::max(ring->h, body->h + 2), 32,
                                           SDL_PIXELFORMAT_RGBA32);
      if (out) {
        SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
        SDL_BlitSurface(ring, nullptr, out, nullptr);
        SDL_Rect at{1, 1, body->w, body->h};
        SDL_BlitSurface(body, nullptr, out, &at);
        SDL_FreeSurface(body);
      } else {
        out = body;
      }
      SDL_FreeSurface(ring);
    }
  }
  Rendered r;
  r.tex = SDL_CreateTextureFromSurface(renderer_, out);
  r.w = out->w;
  r.h = out->h;
  r.lastUsed = frame_;
  SDL_FreeSurface(out);
  if (!r.tex) return nullptr;
  SDL_SetTextureScaleMode(r.tex, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(r.tex, SDL_BLENDMODE_BLEND);
  return &(cache_[Key{t.text, look}] = r);
}

SdlText::Rendered* SdlText::place(const Text& t, const SDL_FRect& rect, float pixelScale, SDL_FRect& dst) {
  if (!ttfReady_ || t.text.empty()) return nullptr;
  int wrap = static_cast<int>(std::floor(rect.w));
  int px = std::max(1, static_cast<int>(std::lround(t.fontSize * pixelScale)));
  Rendered* r = render(t, px, wrap);
  if (t.bestFit) {
    int minPx = std::max(1, static_cast<int>(std::lround(t.minFontSize * pixelScale)));
    while (r && px > minPx && (r->h > rect.h || r->w > rect.w + 2)) {
      px = std::max(minPx, px * 9 / 10);
      r = render(t, px, wrap);
    }
  }
  if (!r) return nullptr;
  float x = rect.x + (rect.w - r->w) * 0.5f;
  if (t.alignment == "left") x = rect.x;
  if (t.alignment == "right") x = rect.x + rect.w - r->w;
  float y = rect.y + (rect.h - r->h) * 0.5f;
  if (t.verticalAlignment == "top") y = rect.y;
  if (t.verticalAlignment == "bottom") y = rect.y + rect.h - r->h;
  // Whole pixels keep the glyphs sharp.
  dst = {std::round(x), std::round(y), static_cast<float>(r->w), static_cast<float>(r->h)};
  return r;
}

SDL_FRect SdlText::extent(const Text& t, const SDL_FRect& rect, float pixelScale) {
  SDL_FRect dst{0, 0, 0, 0};
  place(t, rect, pixelScale, dst);
  return dst;
}

void SdlText::draw(const Text& t, const SDL_FRect& rect, float pixelScale, float alpha, float angleDegrees) {
  if (alpha <= 0) return;
  SDL_FRect dst;
  Rendered* r = place(t, rect, pixelScale, dst);
  if (!r) return;
  SDL_SetTextureAlphaMod(r->tex, static_cast<uint8_t>(std::clamp(alpha * t.color.a, 0.0f, 1.0f) * 255 + 0.5f));
  if (std::fabs(angleDegrees) < 0.01f) {
    SDL_RenderCopyF(renderer_, r->tex, nullptr, &dst);
  } else {
    SDL_FPoint centre{rect.x + rect.w * 0.5f - dst.x, rect.y + rect.h * 0.5f - dst.y};
    SDL_RenderCopyExF(renderer_, r->tex, nullptr, &dst, angleDegrees, &centre, SDL_FLIP_NONE);
  }
}

void SdlText::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > 120) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace rd
