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

// The runs of inked columns and of inked rows of a text drawn in a rectangle of
// a 400 x 60 picture; a gap of 0 is two glyphs touching.
struct Drawn {
  std::vector<int> gaps;  // blank columns between two runs, left to right
  int runs = 0;
  int rowRuns = 0;  // one for each line
  SDL_FRect extent{0, 0, 0, 0};
};

Drawn draw(const rd::Text& t, SDL_FRect rect) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 400, 60, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  Drawn d;
  {
    rd::SdlText text(r, kFont);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    text.draw(t, rect, 1, 1);
    d.extent = text.extent(t, rect, 1);
    SDL_RenderPresent(r);
    std::vector<bool> column(s->w, false), row(s->h, false);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        // Only the body: the outline is black like the background.
        if (p[0] > 128) column[x] = row[y] = true;
      }
    int last = -1;
    for (int x = 0; x < s->w; ++x) {
      if (!column[x]) continue;
      if (last < 0 || x > last + 1) {
        ++d.runs;
        if (last >= 0) d.gaps.push_back(x - last - 1);
      }
      last = x;
    }
    for (int y = 0; y < s->h; ++y) d.rowRuns += row[y] && (y == 0 || !row[y - 1]);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
  return d;
}

rd::Text white(const std::string& text, float px) {
  rd::Text t;
  t.text = text;
  t.fontSize = px;
  t.color = {1, 1, 1, 1};
  return t;
}

TEST(SdlText, DigitsStayApartAndEvenlySpacedAtSmallSizes) {
  ASSERT_TRUE(std::filesystem::exists(kFont)) << "install fonts-dejavu-core (tools/setup.sh)";
  // Every digit after a "1" and before one, and the figures of the heads-up display.
  const std::string words[] = {"125", "1121314151617181910", "20765", "999999"};
  for (bool outline : {false, true})
    for (int px = 7; px <= 24; ++px)
      for (const std::string& w : words) {
        SCOPED_TRACE(w + " at " + std::to_string(px) + " px" + (outline ? ", outlined" : ""));
        rd::Text t = white(w, static_cast<float>(px));
        t.outline = outline;
        const Drawn d = draw(t, SDL_FRect{0, 0, 400, 60});
        EXPECT_EQ(d.runs, static_cast<int>(w.size())) << "glyphs run into each other";
        for (int gap : d.gaps) {
          EXPECT_GE(gap, 1);
          // A blank as wide as a narrow digit reads as a space.
          EXPECT_LE(gap, std::max(2, px / 5));
        }
      }
}

TEST(SdlText, AWordTooWideIsCutToTheWidthUnlessItMayShrinkWhole) {
  ASSERT_TRUE(std::filesystem::exists(kFont));
  const SDL_FRect narrow{10, 10, 52, 40};
  rd::Text t = white("x2000000000", 14);
  t.outline = true;
  const Drawn cut = draw(t, narrow);
  EXPECT_LE(cut.extent.w, narrow.w + 2);
  EXPECT_GE(cut.rowRuns, 2) << "cut over lines to stay in the width";

  t.bestFit = true;
  t.minFontSize = 6;
  const Drawn whole = draw(t, narrow);
  EXPECT_LE(whole.extent.w, narrow.w + 2);
  EXPECT_EQ(whole.rowRuns, 1) << "a number that shrinks to its box stays one word";

  // Words that fit are never cut, so a best fit may still wrap at a space.
  rd::Text words = white("Epic helmet of the bear", 14);
  words.bestFit = true;
  const Drawn wrapped = draw(words, SDL_FRect{10, 10, 100, 40});
  EXPECT_EQ(wrapped.rowRuns, 2);
}

}  // namespace
