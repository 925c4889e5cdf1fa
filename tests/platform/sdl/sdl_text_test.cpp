// Small texts keep their glyphs apart and evenly spaced: the hinted glyphs of a
// tabular "1" no longer fill their advance at a few pixels, which drew
// "END 125" as "END 1 25", or ran a "1" into the next digit.
#include "platform/sdl/sdl_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/components/ui.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The blank columns between the ink of one word drawn at px pixels, left to
// right; a gap of 0 is two glyphs touching.
struct Drawn {
  std::vector<int> gaps;
  int runs = 0;
};

Drawn drawWord(const std::string& word, int px, bool outline) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 400, 60, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  Drawn d;
  {
    rd::SdlText text(r, kFont);
    rd::Text t;
    t.text = word;
    t.fontSize = static_cast<float>(px);
    t.color = {1, 1, 1, 1};
    t.outline = outline;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    text.draw(t, SDL_FRect{0, 0, 400, 60}, 1, 1);
    SDL_RenderPresent(r);
    std::vector<bool> ink(s->w, false);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        // Only the body: the outline is black like the background.
        if (p[0] > 128) ink[x] = true;
      }
    int last = -1;
    for (int x = 0; x < s->w; ++x) {
      if (!ink[x]) continue;
      if (last < 0 || x > last + 1) {
        ++d.runs;
        if (last >= 0) d.gaps.push_back(x - last - 1);
      }
      last = x;
    }
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
  return d;
}

TEST(SdlText, DigitsStayApartAndEvenlySpacedAtSmallSizes) {
  ASSERT_TRUE(std::filesystem::exists(kFont)) << "install fonts-dejavu-core (tools/setup.sh)";
  // Every digit after a "1" and before one, and the figures of the heads-up display.
  const std::string words[] = {"125", "1121314151617181910", "20765", "999999"};
  for (bool outline : {false, true})
    for (int px = 7; px <= 24; ++px)
      for (const std::string& w : words) {
        SCOPED_TRACE(w + " at " + std::to_string(px) + " px" + (outline ? ", outlined" : ""));
        const Drawn d = drawWord(w, px, outline);
        EXPECT_EQ(d.runs, static_cast<int>(w.size())) << "glyphs run into each other";
        for (int gap : d.gaps) {
          EXPECT_GE(gap, 1);
          // A blank as wide as a narrow digit reads as a space.
          EXPECT_LE(gap, std::max(2, px / 5));
        }
      }
}

}  // namespace
