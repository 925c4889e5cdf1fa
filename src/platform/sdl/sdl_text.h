#pragma once
// Text widgets drawn with SDL_ttf glyphs: crisp pixel rendering (mono hinting,
// no smoothing), an optional one-pixel outline, wrapping to the rectangle, and a
// cache of rendered strings so unchanged texts cost one copy per frame (and no
// allocation: the cache is looked up by the text and its look as they stand).
// Glyphs are placed here rather than by SDL_ttf: at small sizes the hinted
// glyphs no longer fill their advances (a "1" among tabular digits leaves a
// hole, or runs into the next digit), so the blank between two glyphs' ink is
// held between one pixel and a few.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rd {

class Text;

class SdlText {
 public:
  SdlText(SDL_Renderer* renderer, std::string fontPath);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  // Draws t inside rect (window pixels, top-left origin); pixelScale is window
  // pixels per layout unit.
  void draw(const Text& t, const SDL_FRect& rect, float pixelScale, float alpha, float angleDegrees = 0);
  // Where draw() would put the text (unturned): it may spill over the rectangle.
  SDL_FRect extent(const Text& t, const SDL_FRect& rect, float pixelScale);
  // Forgets strings not drawn for a while.
  void endFrame();
  bool hasFont() const { return !fontPath_.empty(); }

 private:
  struct Rendered {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool brokenWord = false;  // a word wider than the rectangle was cut
    uint64_t lastUsed = 0;
  };
  // What a rendering depends on.
  struct Look {
    int px = 0, wrap = 0;
    int align = 0;
    uint32_t color = 0;
    bool outline = false;
    uint32_t outlineColor = 0;
    bool operator==(const Look&) const = default;
  };
  struct Key {
    std::string text;
    Look look;
  };
  struct KeyView {
    std::string_view text;
    Look look;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const;
    size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, k.look}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView view(const Key& k) { return {k.text, k.look}; }
    static const KeyView& view(const KeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return view(a).text == view(b).text && view(a).look == view(b).look;
    }
  };
  // One glyph's image at a size, and the columns its ink covers.
  struct Glyph {
    SDL_Surface* image = nullptr;  // 8-bit, index 0 blank; x 0 is the pen
    int advance = 0;
    int inkLeft = 0, inkRight = -1;  // none when inkRight < inkLeft
  };
  struct PlacedGlyph {
    const Glyph* glyph;
    int x;
  };
  struct Line {
    std::vector<PlacedGlyph> glyphs;
    int width = 0;
    bool brokenWord = false;  // it ends inside a word too wide for a line
  };
  TTF_Font* font(int px);
  const Glyph& glyph(TTF_Font* f, int px, uint32_t codepoint);
  Line layLine(TTF_Font* f, int px, const std::vector<uint32_t>& text, size_t begin, size_t end);
  std::vector<Line> layOut(TTF_Font* f, int px, const std::vector<uint32_t>& text, int wrapWidth);
  Rendered* render(const Text& t, int px, int wrapWidth);
  // The rendering for the rectangle and where it goes; null if nothing is drawn.
  Rendered* place(const Text& t, const SDL_FRect& rect, float pixelScale, SDL_FRect& dst);
  SDL_Renderer* renderer_;
  std::string fontPath_;
  bool ttfReady_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::pair<int, uint32_t>, Glyph> glyphs_;
  std::unordered_map<Key, Rendered, KeyHash, KeyEqual> cache_;
  uint64_t frame_ = 0;
};

}  // namespace rd
