// What a text costs the first time it is drawn (laid out glyph by glyph, its
// outline drawn, turned into a texture): a dialogue box typing one more letter
// each frame, and a number of the heads-up display changing, shrunk to its box.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "platform/components/ui.h"
#include "platform/sdl/sdl_text.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

const std::string kSpeech =
    "This window allows You to create Your own, custom skin for Your character.\n\nTo pick a color, touch the white "
    "square above 'ok' button (this is Your current color indicator), and then chose a color by touching it. From now "
    "on, You will be using this color to draw (notice how color in indicator has changed).";

struct Canvas {
  Canvas() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Canvas() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
};

void typedSpeech(benchmark::State& state) {
  Canvas c;
  rd::SdlText text(c.renderer, kFont);
  rd::Text t;
  t.fontSize = 16;
  t.alignment = "left";
  t.verticalAlignment = "top";
  size_t typed = 1;
  for (auto _ : state) {
    t.text.assign(kSpeech, 0, typed);
    text.draw(t, SDL_FRect{100, 30, 560, 420}, 1, 1);
    text.endFrame();
    typed = typed % kSpeech.size() + 1;
  }
}
BENCHMARK(typedSpeech)->Unit(benchmark::kMicrosecond);

void changingNumber(benchmark::State& state) {
  Canvas c;
  rd::SdlText text(c.renderer, kFont);
  rd::Text t;
  t.fontSize = 14;
  t.outline = true;
  t.bestFit = true;
  t.minFontSize = 6;
  int n = 1000000;
  for (auto _ : state) {
    t.text = "x" + std::to_string(n++);
    text.draw(t, SDL_FRect{10, 10, 52, 20}, 1, 1);
    text.endFrame();
  }
}
BENCHMARK(changingNumber)->Unit(benchmark::kMicrosecond);

}  // namespace
