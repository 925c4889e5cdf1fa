/*
 * Wears a wall piece down until floor replaces it. A bullet hit while a pickaxe is worn cracks the
 * picture, takes one endurance and at zero calls spawnnewwalls; an explosion only prepares the
 * wall for its last hit. firsthit makes the hit handlers set up the crack texture once, and
 * broken_ keeps a wall from giving way twice. xPos and yPos must match the piece's cell in
 * data::currentmap, because breaking reads the neighbours there and writes the new floor.
 */
#include "dungeon/destroyableRock1616.h"

#include <algorithm>

#include "dungeon/dungeon_functions.h"
#include "dungeon/dungeon_layout.h"
#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace {
// Asked at the moment of impact, so the weapon worn then decides, not the one that fired. An empty
// slot or an item without itemstats counts as no pickaxe.
bool pickaxeWorn() {
  rd::Entity* weapon = inventory::inv[2].get();
  if (!weapon) return false;
  auto* stats = weapon->get<itemstats>();
  return stats && stats->isPickaxe;
}
}  // namespace

void destroyableRock1616::onCollisionEnter(rd::Entity& other) {
  if (other.tag != "Bullet" || broken_) return;
  if (!pickaxeWorn()) return;
  if (!firsthit) {
    firsthit = true;
    SwapTextures();
  }
  endurance -= 1;
  Detorioratetexture();
  // From 5, the fifth hit breaks the wall. An edge wall goes on cracking below zero, as
  // spawnnewwalls refuses it.
  if (endurance <= 0) spawnnewwalls();
}

void destroyableRock1616::onTriggerEnter(rd::Entity& other) {
  if (other.tag != "explosion" || broken_) return;
  if (!firsthit) {
    firsthit = true;
    SwapTextures();
  }
  // The next pickaxe hit takes this to 0 and breaks the wall.
  endurance = 1;
}

void destroyableRock1616::SwapTextures() {
  originaltexture = dungeon_pieces::mainTexture(entity());
  // Cracks are drawn on a copy, because the original may be shared with other walls that would
  // crack along with this one.
  detorioratedtexture = rd::Texture::create(16, 16, originaltexture ? originaltexture->name : std::string());
  detorioratedtexture->fill(rd::Color{0, 0, 0, 0});
  if (originaltexture)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) detorioratedtexture->setPixel(x, y, originaltexture->getPixel(x, y));
  detorioratedtexture->pointFilter = true;
  detorioratedtexture->clampEdges = true;
}

void destroyableRock1616::Detorioratetexture() {
  if (!detorioratedtexture) SwapTextures();
  rd::Random& random = engine().random;
  const auto& colours = data::listOfBorderColors;
  for (int i = 0; i < 11; ++i) {
    // The draw may return 16, one past the last pixel of a 16-pixel side, hence the cap at 15.
    int a = std::min(random.range(0, 16), 15);
    int b = std::min(random.range(0, 16), 15);
    if (colours.empty()) continue;
    detorioratedtexture->setPixel(a, b, colours[random.range(0, static_cast<int>(colours.size()) - 1)]);
  }
  detorioratedtexture->apply();
  dungeon_pieces::setMainTexture(entity(), detorioratedtexture);
}

bool destroyableRock1616::holdsTheEdge() const {
  const auto& grid = data::currentmap;
  // Comes first because grid[xPos] below is valid only for a cell inside the map.
  if (!dungeon_layout::inside(grid, xPos, yPos)) return true;
  const int rows = static_cast<int>(grid.size());
  const int columns = static_cast<int>(grid[xPos].size());
  return xPos == 0 || yPos == 0 || xPos == rows - 1 || yPos == columns - 1;
}

void destroyableRock1616::spawnnewwalls() {
  if (broken_ || holdsTheEdge()) return;
  broken_ = true;
  const int x = xPos, y = yPos;
  // Corners are included, so rock that touches the opening only diagonally also becomes a wall.
  static constexpr int around[8][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
  for (auto& d : around) {
    // Outside the grid counts as open, not as rock.
    if (dungeon_layout::at(data::currentmap, x + d[0], y + d[1], dungeon_layout::floorCode) == dungeon_layout::rockCode)
      general_functions::spawnNewWall(x + d[0], y + d[1]);
  }
  const rd::Vec3 here = transform().position();
  // One below the wall: a wall at height 2 leaves its floor at height 1, level with the ground
  // pieces of arena_builder.
  dungeon_pieces::placeUnturned(data::currentFloor.name, here + rd::Vec3(0, -1, 0));
  data::currentmap[x][y] = dungeon_layout::floorCode;
  engine().audio().play("rock_break");
  engine().destroy(&entity());
  dungeon_pieces::placeUnturned("destroyableRockRocks", here);
  if (data::luck >= 10) {
    rd::Random& random = engine().random;
    // Luck 25 gives 25 / 10 = 2, so 0 to 2 diamonds; below 10 there are none.
    int n = random.range(0, data::luck / 10);
    for (int i = 0; i < n; ++i) {
      int a = random.range(-1, 0);
      int b = random.range(-1, 0);
      dungeon_pieces::placeUnturned("diamond", here + rd::Vec3(static_cast<float>(a), 0, static_cast<float>(b)));
    }
  }
}

RD_COMPONENT(destroyableRock1616, "destroyableRock1616") {
  d.field("xPos", &destroyableRock1616::xPos)
      .field("yPos", &destroyableRock1616::yPos)
      .field("originaltexture", &destroyableRock1616::originaltexture)
      .field("firsthit", &destroyableRock1616::firsthit)
      .field("endurance", &destroyableRock1616::endurance)
      .op("SwapTextures", &destroyableRock1616::SwapTextures)
      .op("Detorioratetexture", &destroyableRock1616::Detorioratetexture)
      .op("spawnnewwalls", &destroyableRock1616::spawnnewwalls);
}
