/*
 * Reads two small pictures into the shared lists of fill and outline colours. The component
 * refills both lists whenever it runs, while the free function acts only if both are empty, so
 * either may come first. The two share one scan, so the same picture gives the same order by
 * either path.
 */
#include "skins/palette.h"

#include <string>
#include <vector>

#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/log.h"
#include "state/data.h"

namespace {

// Column by column, bottom to top; only the width is read, the pictures are square.
// Gaps (alpha 0) are skipped, repeats kept: a repeated colour is drawn more often.
std::vector<rd::Color> readPalette(const rd::Texture* picture) {
  std::vector<rd::Color> out;
  // No picture gives an empty list, not an error.
  if (!picture) return out;
  const int size = picture->width();
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y) {
      rd::Color c = picture->getPixel(x, y);
      if (c.a != 0) out.push_back(c);
    }
  return out;
}

}  // namespace

void LoadColors::LoadAllColors() {
  // The content's picture is kept in the field, so a later call reuses it.
  if (!allColors) allColors = rd::engine().assets.texture("palette/allColors");
  if (!borderColors) borderColors = rd::engine().assets.texture("palette/borderColors");
  data::listOfAllColors = readPalette(allColors.get());
  data::listOfBorderColors = readPalette(borderColors.get());
  rd::logDebug(std::to_string(data::listOfAllColors.size()) + " " + std::to_string(data::listOfBorderColors.size()));
}

void loadPaletteIfEmpty() {
  // One filled list is enough to stop here, even if the other is empty.
  if (!data::listOfAllColors.empty() || !data::listOfBorderColors.empty()) return;
  data::listOfAllColors = readPalette(rd::engine().assets.texture("palette/allColors").get());
  data::listOfBorderColors = readPalette(rd::engine().assets.texture("palette/borderColors").get());
}

void colorswitch::start() {
  // An entity without an image widget is left alone.
  if (auto* image = entity().get<rd::Image>()) image->color = rd::Color{0, 0, 0, 0};
}

RD_COMPONENT(LoadColors, "LoadColors") {
  d.field("allColors", &LoadColors::allColors)
      .field("borderColors", &LoadColors::borderColors)
      .op("LoadAllColors", &LoadColors::LoadAllColors);
}
RD_COMPONENT(colorswitch, "colorswitch") {}
