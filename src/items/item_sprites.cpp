#include "items/item_sprites.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace {

constexpr int kSpliceSize = 16;

bool contains(const std::vector<rd::Color>& list, const rd::Color& c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

namespace general_functions {

std::shared_ptr<rd::Texture> rerolltexture(const rd::Texture& baseTexture, int baseSize) {
  // Pixels are compared as their four bytes packed in one word, which is exact
  // channel equality; a handful of distinct colours per picture, so linear lists
  // beat a map.
  const std::vector<uint8_t>& bytes = baseTexture.bytes();
  const int w = baseTexture.width(), h = baseTexture.height();
  auto pixelAt = [&](int x, int y) -> uint32_t {
    if (w == 0 || h == 0) return 0;
    // Reads past the edge clamp, as the sampler does.
    const uint8_t* q = &bytes[(size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))) * 4];
    return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
  };
  auto opaque = [](uint32_t p) { return (p >> 24) != 0; };
  std::vector<uint32_t> sources;
  for (int x = 0; x < baseSize; ++x)
    for (int y = 0; y < baseSize; ++y) {
      uint32_t p = pixelAt(x, y);
      if (opaque(p) && std::find(sources.begin(), sources.end(), p) == sources.end()) sources.push_back(p);
    }

  const std::vector<rd::Color>& palette = data::listOfAllColors;
  std::vector<rd::Color> targets;
  targets.reserve(sources.size());
  for (uint32_t p : sources) {
    rd::Color c = rd::Color::fromBytes(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
    // Without a palette there is nothing to draw from; the colour stays.
    if (contains(data::listOfBorderColors, c) || palette.empty())
      targets.push_back(c);
    else
      targets.push_back(palette[size_t(rd::engine().random.range(0, int(palette.size()) - 1))]);
  }

  auto out = rd::Texture::create(baseSize, baseSize, baseTexture.name);  // starts transparent black
  for (int x = 0; x < baseSize; ++x)
    for (int y = 0; y < baseSize; ++y) {
      uint32_t p = pixelAt(x, y);
      if (!opaque(p)) continue;
      size_t i = size_t(std::find(sources.begin(), sources.end(), p) - sources.begin());
      out->setPixel(x, y, targets[i]);
    }
  out->pointFilter = true;
  out->clampEdges = true;
  out->apply();
  return out;
}

std::shared_ptr<rd::Texture> rerolltextureWcombining(const rd::Texture& baseTexture, int baseSize,
                                                     bool diagonalTOrHorizontalF, const std::string& itemType) {
  auto pictures = rd::engine().assets.textureFolder("qelmSprites/Items/" + itemType);
  if (pictures.empty()) return rerolltexture(baseTexture, baseSize);
  const rd::Texture& donor = *pictures[size_t(rd::engine().random.range(0, int(pictures.size()) - 1))];

  // The base is usually the shared hand-drawn picture: splice into a copy so
  // other items, later splices and saves keep seeing the original pixels.
  auto spliced = baseTexture.clone();
  for (int x = 0; x < kSpliceSize; ++x)
    for (int y = 0; y < kSpliceSize; ++y) {
      bool fromDonor = diagonalTOrHorizontalF ? x + y >= kSpliceSize - 1 : y >= 6;
      if (fromDonor) spliced->setPixel(x, y, donor.getPixel(x, y));
    }
  return rerolltexture(*spliced, baseSize);
}

}  // namespace general_functions

void rerolltexture(itemstats& item) {
  auto* renderer = item.entity().get<rd::SpriteRenderer>();
  if (!renderer || !renderer->mainTexture()) return;
  const rd::Texture& base = *renderer->mainTexture();
  const std::string& kind = item.typeOfItem;
  std::shared_ptr<rd::Texture> picture;
  if (kind == "weapon_bow" || kind == "weapon_wand") {
    picture = general_functions::rerolltexture(base, 16);
  } else if (kind == "helmet" || kind == "armor" || kind == "shield") {
    if (rd::engine().random.range(0, 9) >= 5)
      picture = general_functions::rerolltextureWcombining(base, 16, false, kind);
    else
      picture = general_functions::rerolltexture(base, 16);
  } else if (kind == "weapon") {
    picture = general_functions::rerolltextureWcombining(base, 16, true, kind);
  } else {
    return;
  }
  renderer->setMainTexture(std::move(picture));
}
