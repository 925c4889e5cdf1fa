/*
 * Paints the current floor as a picture when the component starts. createmap reads the grid, level
 * name and seed from data, so the floor has to be laid out first. It sets the seed label, then
 * either paints a dungeon cell by cell or shows the fixed labirynthMap; under another level name
 * the picture is left as it was.
 */
#include "dungeon/map_generate.h"

#include <cmath>

#include "dungeon/dungeon_layout.h"
#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "state/data.h"

void map_generate::start() { createmap(); }

namespace {
void placeWidget(rd::Entity& e, int rows, int columns, float margin = 0) {
  auto* rect = e.getOrAdd<rd::RectTransform>();
  rect->anchoredPosition = {0, 0};
  // Eight units a cell, with the margin on both sides: 50 rows and a margin of 8 give 400 + 16 =
  // 416.
  rect->sizeDelta = {8.0f * rows + 2 * margin, 8.0f * columns + 2 * margin};
}
rd::Image& imageOf(rd::Entity& e) { return *e.getOrAdd<rd::Image>(); }
}  // namespace

void map_generate::createmap() {
  const auto& grid = data::currentmap;
  const int rows = static_cast<int>(grid.size());
  const int columns = rows ? static_cast<int>(grid[0].size()) : 0;
  const std::string level = data::levelName.value_or("");
  if (seedLabel) {
    // Drawn seeds begin at 1, so a value of 0 or less counts as no seed and hides the label.
    const bool onFloor = (level == "dungeon" || level == "labirynth") && data::floorSeed > 0;
    if (auto* text = seedLabel->get<rd::Text>()) text->text = onFloor ? seedText(data::floorSeed) : "";
    seedLabel->setActive(onFloor);
  }

  // Rock pixels are clear: without a backdrop the world would show through them.
  auto showBackdrop = [&] {
    if (!backdrop) return;
    placeWidget(*backdrop, rows, columns, backdropMargin);
    imageOf(*backdrop).color = backdropColor;
    backdrop->setActive(true);
  };

  if (level == "dungeon") {
    placeWidget(entity(), rows, columns);
    showBackdrop();
    if (rows == 0 || columns == 0) return;
    auto picture = rd::Texture::create(rows, columns, "map");
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns && c < static_cast<int>(grid[r].size()); ++c) {
        // Clear is the base for codes the switch doesn't name.
        picture->setPixel(r, c, clear);
        switch (grid[r][c]) {
          case dungeon_layout::floorCode:
          case dungeon_layout::startCode:
            picture->setPixel(r, c, grey);
            break;
          case dungeon_layout::wallCode:
            picture->setPixel(r, c, black);
            break;
          case dungeon_layout::exitCode:
            picture->setPixel(r, c, red);
            break;
          default:
            break;
        }
      }
    // The hero goes on after the cells, or the floor colour would cover the green pixel.
    if (rd::Entity* hero = engine().findWithTag("Player")) {
      rd::Vec3 p = hero->transform.position();
      // Converting a float too large for an int is undefined, so far-off positions become -1e6,
      // whose cell fails the inside test.
      if (std::fabs(p.x) > 1e6f || std::fabs(p.z) > 1e6f) p = rd::Vec3(-1e6f, 0, -1e6f);
      // Undoes the 2-unit cell spacing. Rounding first matters: 5.98 becomes 6 and cell 3, where
      // plain truncation would give 2.
      int x = static_cast<int>(std::nearbyint(p.x)) / 2;
      int y = static_cast<int>(std::nearbyint(p.z)) / 2;
      // A hero parked off the floor has no cell on the map.
      if (picture->inside(x, y)) picture->setPixel(x, y, green);
    }
    picture->pointFilter = true;
    picture->clampEdges = true;
    picture->apply();
    imageOf(entity()).texture = picture;
  } else if (level == "labirynth") {
    placeWidget(entity(), rows, columns);
    showBackdrop();
    imageOf(entity()).texture = labirynthMap;
  }
}

std::string map_generate::seedText(int seed) { return "Floor seed " + std::to_string(seed); }

RD_COMPONENT(map_generate, "map_generate") {
  d.field("labirynthMap", &map_generate::labirynthMap)
      .field("backdrop", &map_generate::backdrop)
      .field("seedLabel", &map_generate::seedLabel)
      .op("createmap", &map_generate::createmap);
}
