// runedeep-contactsheet: a PNG of freshly generated item pictures, to judge the
// recolouring and splicing by eye.
//
// Layout: one block of 8 x 8 items per equipment kind, left to right armor,
// helmet, shield, weapon, weapon_bow, weapon_wand; the top row of blocks from
// the ordinary template "Item", the bottom row from "itemEpic" (kind preset, as
// shops do). The background is dark grey; transparent pixels show it.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "skins/palette.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace {

const char* kUsage =
    "usage: runedeep-contactsheet [--out FILE] [--seed N] [--level N] [--scale N]\n"
    "  writes a PNG of 64 generated items of each equipment kind (default contactsheet.png,\n"
    "  seed 1, hero level 10, every pixel scaled 3 times)\n";

constexpr int kCell = 16, kGap = 2, kPerSide = 8, kMargin = 6;
constexpr int kBlock = kPerSide * kCell + (kPerSide - 1) * kGap;
const char* const kKinds[] = {"armor", "helmet", "shield", "weapon", "weapon_bow", "weapon_wand"};
const char* const kTemplates[] = {"Item", "itemEpic"};
const rd::Color kBackground{0.16f, 0.15f, 0.18f, 1};

bool parseInt(const char* s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!end || *end || v < 0 || v > 100000) return false;
  out = int(v);
  return true;
}

// Draws `picture` over the sheet at (x0, y0), blending by alpha.
void blit(rd::Texture& sheet, const rd::Texture& picture, int x0, int y0) {
  for (int x = 0; x < kCell; ++x)
    for (int y = 0; y < kCell; ++y) {
      rd::Color c = picture.getPixel(x, y);
      rd::Color b = sheet.getPixel(x0 + x, y0 + y);
      sheet.setPixel(x0 + x, y0 + y, {b.r + (c.r - b.r) * c.a, b.g + (c.g - b.g) * c.a, b.b + (c.b - b.b) * c.a, 1});
    }
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "contactsheet.png";
  int seed = 1, level = 10, scale = 3;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--out" && hasValue) {
      out = argv[++i];
    } else if (a == "--seed" && hasValue && parseInt(argv[i + 1], seed)) {
      ++i;
    } else if (a == "--level" && hasValue && parseInt(argv[i + 1], level)) {
      ++i;
    } else if (a == "--scale" && hasValue && parseInt(argv[i + 1], scale) && scale >= 1 && scale <= 32) {
      ++i;
    } else {
      std::cerr << "runedeep-contactsheet: bad argument \"" << a << "\"\n" << kUsage;
      return 2;
    }
  }

  rd::EngineConfig cfg;
  cfg.seed = uint64_t(seed);
  rd::Engine engine(cfg);
  rd::HeadlessBackend backend;
  engine.setBackend(&backend);
  installGameSystems(engine);
  engine.createEntity("LoadColors")->add<LoadColors>();
  engine.step();
  if (data::listOfAllColors.empty()) {
    std::cerr << "runedeep-contactsheet: no palette in " << engine.assets.root() << "\n";
    return 1;
  }
  data::level = level;

  const int kinds = int(std::size(kKinds));
  const int rows = int(std::size(kTemplates));
  auto sheet = rd::Texture::create(kinds * kBlock + (kinds + 1) * kMargin, rows * kBlock + (rows + 1) * kMargin);
  sheet->fill(kBackground);

  for (int row = 0; row < rows; ++row)
    for (int k = 0; k < kinds; ++k) {
      std::vector<rd::Entity*> items;
      for (int i = 0; i < kPerSide * kPerSide; ++i) {
        rd::Entity* e = engine.instantiate(kTemplates[row], rd::Vec3(0, 100, 0));
        if (!e) {
          std::cerr << "runedeep-contactsheet: no template " << kTemplates[row] << "\n";
          return 1;
        }
        e->get<itemstats>()->typeOfItem = kKinds[k];
        items.push_back(e);
      }
      engine.step();  // the items generate themselves
      // Top row of blocks on top: pixel rows count from the bottom.
      int bx = kMargin + k * (kBlock + kMargin);
      int by = kMargin + (rows - 1 - row) * (kBlock + kMargin);
      for (int i = 0; i < int(items.size()); ++i) {
        auto* r = items[size_t(i)]->get<rd::SpriteRenderer>();
        if (!r || !r->mainTexture()) continue;
        int cx = bx + (i % kPerSide) * (kCell + kGap);
        int cy = by + (kPerSide - 1 - i / kPerSide) * (kCell + kGap);
        blit(*sheet, *r->mainTexture(), cx, cy);
      }
      for (rd::Entity* e : items) engine.destroy(e);
      engine.step();
    }

  auto scaled = rd::Texture::create(sheet->width() * scale, sheet->height() * scale);
  for (int x = 0; x < scaled->width(); ++x)
    for (int y = 0; y < scaled->height(); ++y) scaled->setPixel(x, y, sheet->getPixel(x / scale, y / scale));
  std::string err;
  if (!rd::savePng(*scaled, out, &err)) {
    std::cerr << "runedeep-contactsheet: cannot write " << out << ": " << err << "\n";
    return 1;
  }
  std::cout << out << ": " << scaled->width() << " x " << scaled->height() << "\n";
  return 0;
}
