/*
 * Turns texts into textures and draws them. Code points are laid into lines using cached glyphs
 * that know where their ink begins and ends, the lines are stamped into a mask, and the mask is
 * coloured into a picture kept by text and look. draw() and extent() both go through place(),
 * which picks the font size and the position, so what is measured is what is drawn. endFrame(),
 * meant to run once a frame, lets unused pictures go; fonts and glyphs stay until the object is
 * destroyed.
 */
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>

#include "platform/components/ui.h"
#include "platform/log.h"

namespace rd {

namespace {

// The code points of a UTF-8 string; a broken sequence reads as U+FFFD.
std::vector<uint32_t> codepointsOf(std::string_view s) {
  // The lead byte gives the length and each following byte adds six bits: C3 A9 starts as 3 and
  // becomes 3 * 64 + 41 = 233. After a broken sequence only one byte is skipped, so a good
  // character right behind it is still read.
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? b : len == 2 ? b & 0x1f : len == 3 ? b & 0x0f : b & 0x07;
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c >> 6) == 2;
      cp = (cp << 6) | (c & 0x3f);
    }
    out.push_back(ok ? cp : 0xfffd);
    i += ok ? len : 1;
  }
  return out;
}

// The widest blank kept between two glyphs' ink at a size.
int widestGap(int px) { return std::max(2, (px + 3) / 6); }

}  // namespace

SdlText::SdlText(SDL_Renderer* renderer, std::string fontPath) : renderer_(renderer), fontPath_(std::move(fontPath)) {
  if (fontPath_.empty()) {
    logError("no font under content/fonts: texts are not drawn");
    return;
  }
  ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!ttfReady_) logError(std::string("SDL_ttf: ") + TTF_GetError());
}

// Has to run before the renderer is destroyed and before SDL_ttf is shut down, since it hands back
// textures and fonts of theirs.
SdlText::~SdlText() {
  for (auto& [k, r] : cache_)
    if (r.tex) SDL_DestroyTexture(r.tex);
  for (auto& [k, g] : glyphs_)
    if (g.image) SDL_FreeSurface(g.image);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* SdlText::font(int px) {
  auto it = fonts_.find(px);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = ttfReady_ ? TTF_OpenFont(fontPath_.c_str(), px) : nullptr;
  if (f) {
    TTF_SetFontHinting(f, TTF_HINTING_MONO);
  } else if (ttfReady_) {
    logError("cannot open font " + fontPath_ + ": " + TTF_GetError());
  }
  // A failed open is kept as null too, so it is logged once per size and not for every text.
  fonts_[px] = f;
  return f;
}

const SdlText::Glyph& SdlText::glyph(TTF_Font* f, int px, uint32_t codepoint) {
  // The entry exists before anything is measured, so a glyph that fails is kept as it stands and
  // not tried again.
  auto [it, added] = glyphs_.try_emplace({px, codepoint});
  Glyph& g = it->second;
  if (!added) return g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
  g.advance = advance;
  g.image = TTF_RenderGlyph32_Solid(f, codepoint, SDL_Color{255, 255, 255, 255});
  if (!g.image || g.image->format->BytesPerPixel != 1) return g;
  g.inkLeft = g.image->w;
  for (int y = 0; y < g.image->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(g.image->pixels) + y * g.image->pitch;
    for (int x = 0; x < g.image->w; ++x) {
      if (!row[x]) continue;
      g.inkLeft = std::min(g.inkLeft, x);
      g.inkRight = std::max(g.inkRight, x);
    }
  }
  return g;
}

// Places text[begin, end) from pen 0 and measures it. The line holds pointers into glyphs_, so
// cached glyphs must stay where they are while a line is in use.
SdlText::Line SdlText::layLine(TTF_Font* f, int px, const std::vector<uint32_t>& text, size_t begin, size_t end) {
  Line line;
  int pen = 0;
  int lastInk = -1;  // the right column of the previous glyph's ink; none after a blank
  uint32_t prev = 0;
  for (size_t i = begin; i < end; ++i) {
    const Glyph& g = glyph(f, px, text[i]);
    if (prev) pen += TTF_GetFontKerningSizeGlyphs32(f, prev, text[i]);
    prev = text[i];
    const bool inked = g.inkRight >= g.inkLeft;
    // Leaves at least one blank column between two inks and at most widestGap(px), which at 24
    // pixels is 27 / 6 = 4. With the last ink in column 10 and inkLeft 1, pen is held to 11
    // through 14, so the new ink starts in column 12 to 15. As widestGap() is never below 2, the
    // lower bound stays under the upper.
    if (inked && lastInk >= 0) pen = std::clamp(pen, lastInk + 2 - g.inkLeft, lastInk + 1 + widestGap(px) - g.inkLeft);
    line.glyphs.push_back({&g, pen});
    line.width = std::max(line.width, pen + g.advance);
    if (inked) line.width = std::max(line.width, pen + g.inkRight + 1);
    // A glyph without ink switches the clamp off for the next one, so spaces between words keep
    // their width.
    lastInk = inked ? pen + g.inkRight : -1;
    pen += g.advance;
  }
  return line;
}

std::vector<SdlText::Line> SdlText::layOut(TTF_Font* f, int px, const std::vector<uint32_t>& text, int wrapWidth) {
  std::vector<Line> lines;
  size_t para = 0;
  // The <= gives an empty text, or one ending in a newline, its last empty line.
  while (para <= text.size()) {
    size_t paraEnd = para;
    while (paraEnd < text.size() && text[paraEnd] != '\n') ++paraEnd;
    if (wrapWidth <= 0) {
      lines.push_back(layLine(f, px, text, para, paraEnd));
    } else {
      // Greedy: as many words as fit, a word wider than the width broken where it must.
      size_t start = para;
      while (true) {
        while (start < paraEnd && text[start] == ' ') ++start;
        size_t fit = start;  // the end of what fits so far
        size_t at = start;
        while (at < paraEnd) {
          size_t wordEnd = at;
          while (wordEnd < paraEnd && text[wordEnd] == ' ') ++wordEnd;
          while (wordEnd < paraEnd && text[wordEnd] != ' ') ++wordEnd;
          // The whole line is measured again for each word, because kerning and the gap limits
          // depend on neighbouring glyphs.
          if (layLine(f, px, text, start, wordEnd).width > wrapWidth) break;
          fit = at = wordEnd;
        }
        bool broken = false;
        // If four letters fit, "abcdef" becomes "abcd", marked broken, and then "ef". Taking at
        // least one letter keeps the loop moving even when the width is less than a glyph.
        if (fit == start && start < paraEnd) {
          // Not even one word: as many of its letters as fit, at least one.
          fit = start + 1;
          while (fit < paraEnd && text[fit] != ' ' && layLine(f, px, text, start, fit + 1).width <= wrapWidth) ++fit;
          broken = fit < paraEnd && text[fit] != ' ';
        }
        lines.push_back(layLine(f, px, text, start, fit));
        lines.back().brokenWord = broken;
        start = fit;
        while (start < paraEnd && text[start] == ' ') ++start;
        if (start >= paraEnd) break;
      }
    }
    para = paraEnd + 1;
  }
  return lines;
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
  // The text colour's alpha is left out because draw() applies it, so a fading text keeps one
  // picture. The outline colour counts only with the outline on, and vertical alignment only moves
  // the picture, so it is not here either.
  Look look{px, wrapWidth, align, rgb(t.color), t.outline, t.outline ? rgb(t.outlineColor) : 0};
  auto it = cache_.find(KeyView{t.text, look});
  if (it != cache_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = font(px);
  if (!f) return nullptr;
  const std::vector<Line> lines = layOut(f, px, codepointsOf(t.text), wrapWidth);
  int bodyW = 1;
  bool brokenWord = false;
  for (const Line& l : lines) {
    bodyW = std::max(bodyW, l.width);
    brokenWord = brokenWord || l.brokenWord;
  }
  const int skip = TTF_FontLineSkip(f);
  // The last line needs the full font height, those before it only the skip: 3 lines with height
  // 18 and skip 20 give 58.
  const int bodyH = TTF_FontHeight(f) + skip * static_cast<int>(lines.size() - 1);
  const int border = t.outline ? 1 : 0;
  const int w = bodyW + 2 * border, h = bodyH + 2 * border;
  // 0 blank, 1 ink, 2 outline.
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    int x0 = border + (align == TTF_WRAPPED_ALIGN_LEFT    ? 0
                       : align == TTF_WRAPPED_ALIGN_RIGHT ? bodyW - l.width
                                                          : (bodyW - l.width) / 2);
    const int y0 = border + skip * static_cast<int>(li);
    for (const PlacedGlyph& p : l.glyphs) {
      const SDL_Surface* img = p.glyph->image;
      if (!img || p.glyph->inkRight < p.glyph->inkLeft) continue;
      for (int y = 0; y < img->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(img->pixels) + y * img->pitch;
        for (int x = p.glyph->inkLeft; x <= p.glyph->inkRight; ++x) {
          const int mx = x0 + p.x + x, my = y0 + y;
          if (row[x] && mx >= 0 && mx < w && my >= 0 && my < h) mask[static_cast<size_t>(my) * w + mx] = 1;
        }
      }
    }
  }
  if (t.outline) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Only ink grows a ring, and only into blank pixels, so ring pixels met later in the scan
        // do not spread further.
        if (mask[static_cast<size_t>(y) * w + x] != 1) continue;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            uint8_t& m = mask[static_cast<size_t>(ny) * w + nx];
            if (m == 0) m = 2;
          }
      }
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  const uint32_t ink = SDL_MapRGBA(out->format, t.color.r8(), t.color.g8(), t.color.b8(), 255);
  const uint32_t ring = SDL_MapRGBA(out->format, t.outlineColor.r8(), t.outlineColor.g8(), t.outlineColor.b8(), 255);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < w; ++x) {
      const uint8_t m = mask[static_cast<size_t>(y) * w + x];
      row[x] = m == 1 ? ink : m == 2 ? ring : 0;
    }
  }
  Rendered r;
  r.tex = SDL_CreateTextureFromSurface(renderer_, out);
  r.w = out->w;
  r.h = out->h;
  r.brokenWord = brokenWord;
  r.lastUsed = frame_;
  SDL_FreeSurface(out);
  if (!r.tex) return nullptr;
  SDL_SetTextureScaleMode(r.tex, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(r.tex, SDL_BLENDMODE_BLEND);
  return &(cache_[Key{t.text, look}] = r);
}

// Returns null and leaves dst untouched when there is nothing to draw. The picture returned still
// belongs to the cache.
SdlText::Rendered* SdlText::place(const Text& t, const SDL_FRect& rect, float pixelScale, SDL_FRect& dst) {
  if (!ttfReady_ || t.text.empty()) return nullptr;
  // A rect less than one pixel wide gives 0 or below, which layOut() takes as no wrapping.
  int wrap = static_cast<int>(std::floor(rect.w));
  int px = std::max(1, static_cast<int>(std::lround(t.fontSize * pixelScale)));
  Rendered* r = render(t, px, wrap);
  if (t.bestFit) {
    // The two extra pixels allowed in width are what an outline adds to a line that fills the wrap
    // width.
    int minPx = std::max(1, static_cast<int>(std::lround(t.minFontSize * pixelScale)));
    // Smaller until it fits, and no word is cut across two lines (a number would read as two).
    while (r && px > minPx && (r->h > rect.h || r->w > rect.w + 2 || r->brokenWord)) {
      // In whole numbers 20 goes to 18, 16, 14, 12 and so on, at least one less each time, so the
      // loop ends at minPx. Each size tried is cached, so later frames find it by lookup.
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
  // Set on every draw, since texts of the same look share a texture and may differ in alpha.
  SDL_SetTextureAlphaMod(r->tex, static_cast<uint8_t>(std::clamp(alpha * t.color.a, 0.0f, 1.0f) * 255 + 0.5f));
  if (std::fabs(angleDegrees) < 0.01f) {
    SDL_RenderCopyF(renderer_, r->tex, nullptr, &dst);
  } else {
    // The turn is about the middle of rect, not of the picture, given from dst's corner: with
    // rect.x 100, rect.w 200 and a picture placed at x 150, centre.x is 50.
    SDL_FPoint centre{rect.x + rect.w * 0.5f - dst.x, rect.y + rect.h * 0.5f - dst.y};
    SDL_RenderCopyExF(renderer_, r->tex, nullptr, &dst, angleDegrees, &centre, SDL_FLIP_NONE);
  }
}

void SdlText::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // Checked at every 60th frame, so a picture goes after 121 to 180 frames without use. A
    // bestFit text looks its larger sizes up again on each draw, which keeps those alive too.
    if (frame_ - it->second.lastUsed > 120) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace rd
