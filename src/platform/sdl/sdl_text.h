#pragma once
// Text widgets drawn with SDL_ttf: crisp pixel rendering (mono hinting, no
// smoothing), an optional one-pixel outline, wrapping to the rectangle, and a
// cache of rendered strings so unchanged texts cost one copy per frame.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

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
  // Forgets strings not drawn for a while.
  void endFrame();
  bool hasFont() const { return !fontPath_.empty(); }

 private:
  struct Rendered {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  TTF_Font* font(int px, bool outline);
  Rendered* render(const Text& t, int px, int wrapWidth);
  SDL_Renderer* renderer_;
  std::string fontPath_;
  bool ttfReady_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Rendered> cache_;
  uint64_t frame_ = 0;
};

}  // namespace rd
