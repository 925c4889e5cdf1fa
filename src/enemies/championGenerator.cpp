/*
 * Scales a monster to its depth at birth and may then turn it into a champion. changeToChampion
 * raises the statistics, gathers the distinct visible colours of the first animation frame, gives
 * each a replacement and repaints the frames with that one mapping, so a colour changes the same
 * way throughout the animation. The evil eye boss calls it directly on its minions and does the
 * depth scaling itself beforehand.
 */
#include "enemies/championGenerator.h"

#include <algorithm>
#include <vector>

#include "enemies/enemy_functions.h"
#include "enemies/npc_data.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "presentation/animatespriteobject.h"
#include "state/data.h"

namespace {

// Colours compare as the 8-bit values the pictures hold.
uint32_t key(const rd::Color& c) {
  // Red goes into the top byte and alpha into the lowest, so bytes 1, 2, 3, 255 give 0x010203FF.
  // changeToChampion takes the key apart in the same order.
  return (uint32_t{c.r8()} << 24) | (uint32_t{c.g8()} << 16) | (uint32_t{c.b8()} << 8) | c.a8();
}

bool contains(const std::vector<rd::Color>& list, uint32_t k) {
  return std::any_of(list.begin(), list.end(), [k](const rd::Color& c) { return key(c) == k; });
}

}  // namespace

void championGenerator::start() {
  // The depth scaling comes first, then the champion's own factors and caps.
  if (auto* npc = entity().get<npc_data>()) npc->scale();
  if (data::level < 30) return;
  // The draw runs from 0 to 49 and passes up to 24: 25 cases of 50, an even chance.
  int r = engine().random.range(0, 49);
  if (r + 1 <= 25) changeToChampion();
}

void championGenerator::changeToChampion() {
  if (auto* npc = entity().get<npc_data>()) {
    npc->strength = monsters::mul(npc->strength, 2);
    npc->endurance = monsters::mul(npc->endurance, 3);
    npc->agility *= 1.3f;
    npc->exp = monsters::mul(npc->exp, 3);
    // The cap follows the factor: agility 8 becomes 10.4 and ends at 10.
    if (npc->agility >= 10) npc->agility = 10;
  }
  animatespriteobject* anim = monsters::animation(entity());
  // The statistics are already raised here, so a monster without a usable picture is still a
  // champion, only not repainted.
  if (!anim || anim->frames.empty() || !anim->frames[0]) return;
  const rd::Texture& first = *anim->frames[0];
  const int s = first.height();

  std::vector<uint32_t> sources;
  for (int x = 0; x < s; ++x)
    for (int y = 0; y < s; ++y) {
      rd::Color c = first.getPixel(x, y);
      if (c.a8() == 0) continue;
      uint32_t k = key(c);
      if (std::find(sources.begin(), sources.end(), k) == sources.end()) sources.push_back(k);
    }
  std::vector<rd::Color> targets;
  targets.reserve(sources.size());
  rd::Random& random = engine().random;
  const auto& all = data::listOfAllColors;
  // Adds exactly one target per source, so a colour's position in sources is also the position of
  // its replacement. Border colours keep their own value.
  for (uint32_t k : sources) {
    rd::Color original = rd::Color::fromBytes(k >> 24, (k >> 16) & 255, (k >> 8) & 255, k & 255);
    // Without a palette there is nothing to paint with.
    if (contains(data::listOfBorderColors, k) || all.empty())
      targets.push_back(original);
    else
      targets.push_back(all[static_cast<size_t>(random.range(0, static_cast<int>(all.size()) - 1))]);
  }

  for (auto& frame : anim->frames) {
    if (!frame) continue;
    // Painted into a new texture, so the one the frame pointed to before keeps its pixels.
    auto painted = rd::Texture::create(s, s, frame->name);
    painted->fill(rd::Color{0, 0, 0, 0});
    for (int x = 0; x < s; ++x)
      for (int y = 0; y < s; ++y) {
        // A frame may be smaller than the first one, whose height sets s; cells outside it stay
        // transparent.
        if (!frame->inside(x, y)) continue;
        rd::Color c = frame->getPixel(x, y);
        if (c.a8() == 0) continue;
        auto it = std::find(sources.begin(), sources.end(), key(c));
        if (it != sources.end()) painted->setPixel(x, y, targets[static_cast<size_t>(it - sources.begin())]);
      }
    painted->pointFilter = true;
    painted->clampEdges = true;
    painted->apply();
    frame = painted;
  }
  anim->CreateSprites();
}

RD_COMPONENT(championGenerator, "championGenerator") { d.op("changeToChampion", &championGenerator::changeToChampion); }
