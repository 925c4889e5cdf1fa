/*
 * Links the grid in data::currentmap to what stands in the world: it picks monster templates,
 * loads a theme's pictures and puts up new walls. ChangeDungeonTheme has to run before
 * AssignWallTexture and AssignFloorTexture, which turn a cell into an index through dungeon_layout
 * and give null when the loaded list is too short. A cell is 2 world units wide, with rows along x
 * and columns along z.
 */
#include "dungeon/dungeon_functions.h"

#include <algorithm>

#include "dungeon/destroyableRock1616.h"
#include "dungeon/dungeon_layout.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "state/data.h"

namespace general_functions {

std::string SpawnMonster() {
  rd::Random& random = rd::engine().random;
  const int entries = static_cast<int>(data::monsters.size());
  // The level widens the choice: level 3 draws index 0, 1 or 2, so later entries need a higher
  // level.
  int a = random.range(0, data::level - 1);
  if (a >= entries) a = random.range(0, entries - 2);
  a = std::clamp(a, 0, entries - 1);
  return std::string("enemies/") + data::monsters[a];
}

void ChangeDungeonTheme(int themeIndex) {
  const int themes = static_cast<int>(data::dungeonThemes.size());
  const std::string theme = data::dungeonThemes[std::clamp(themeIndex, 0, themes - 1)];
  static const char* const wallPieces[] = {"00", "01", "02", "10", "11", "20", "22", "T00", "T01", "T02"};
  static const char* const groundPieces[] = {"00", "01", "02", "10", "11", "12", "20", "21",
                                             "22", "H1", "H2", "H3", "V1", "V2", "V3", "P"};
  rd::Assets& assets = rd::engine().assets;
  // The push order fixes the indices that the tables in dungeon_layout use: walls take 0 to 9 and
  // ground pieces 10 to 25. A name added or moved in either list shifts the pictures behind it.
  data::currentDungeonTheme.clear();
  for (const char* p : wallPieces)
    data::currentDungeonTheme.push_back(assets.texture("qelmSprites/Objects/Wall/" + theme + p));
  for (const char* p : groundPieces)
    data::currentDungeonTheme.push_back(assets.texture("qelmSprites/Objects/Ground/" + theme + p));
}

namespace {
std::shared_ptr<rd::Texture> themePicture(int index) {
  if (index < 0 || index >= static_cast<int>(data::currentDungeonTheme.size())) return nullptr;
  return data::currentDungeonTheme[index];
}
}  // namespace

std::shared_ptr<rd::Texture> AssignWallTexture(int wallXpos, int wallYpos) {
  return themePicture(dungeon_layout::wallTextureIndex(data::currentmap, wallXpos, wallYpos));
}

std::shared_ptr<rd::Texture> AssignFloorTexture(rd::Entity* floorPiece) {
  if (!floorPiece) return nullptr;
  rd::Vec3 p = floorPiece->transform.position();
  // Undoes the placing at twice the cell: a piece at x = 6, z = 14 lies on row 3, column 7.
  int row = static_cast<int>(p.x) / 2;
  int column = static_cast<int>(p.z) / 2;
  return themePicture(dungeon_layout::floorTextureIndex(data::currentmap, row, column));
}

void spawnNewWall(int xPos, int yPos) {
  // There is no cell to hold a wall outside the grid.
  if (!dungeon_layout::inside(data::currentmap, xPos, yPos)) return;
  rd::Entity* wall = dungeon_pieces::placeUnturned(data::currentWall.name, rd::Vec3(2.0f * xPos, 2.0f, 2.0f * yPos));
  // If the template gives no entity, the cell keeps its old code, so grid and world still agree.
  if (!wall) return;
  if (auto* rock = wall->get<destroyableRock1616>()) {
    rock->xPos = xPos;
    rock->yPos = yPos;
  }
  data::currentmap[xPos][yPos] = dungeon_layout::wallCode;
}

}  // namespace general_functions

namespace dungeon_pieces {

rd::Entity* placeUnturned(const std::string& templateName, rd::Vec3 position) {
  rd::Entity* e = rd::engine().instantiate(templateName);
  if (e) e->transform.setPosition(position);
  return e;
}

rd::Quat turnedAround() { return rd::eulerDegrees(rd::Vec3(0, 180, 0)); }

std::shared_ptr<rd::Texture> mainTexture(const rd::Entity& piece) {
  auto* sprite = piece.get<rd::SpriteRenderer>();
  return sprite ? sprite->mainTexture() : nullptr;
}

void setMainTexture(rd::Entity& piece, std::shared_ptr<rd::Texture> texture) {
  if (auto* sprite = piece.get<rd::SpriteRenderer>()) sprite->setMainTexture(std::move(texture));
}

}  // namespace dungeon_pieces
