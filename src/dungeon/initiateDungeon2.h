#pragma once
// Lays out a new dungeon floor when the dungeon scene is loaded: a labyrinth,
// a cave or a set of rooms, built by moving the scene's pooled pieces onto the
// grid, then the hero, the stairs, the traders and the surfaces' theme.
#include <memory>
#include <string>
#include <vector>

#include "dungeon/dungeon_layout.h"
#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace rd {
class Entity;
}

class initiateDungeon2 : public rd::Component {
 public:
  dungeonGrid array;
  layoutKind dType = layoutKind::labirynth;
  std::vector<rd::Entity*> allWalls;
  std::vector<rd::Entity*> allGrounds;
  std::vector<rd::Entity*> allChests;
  std::vector<std::shared_ptr<rd::Texture>> debrisGFX;
  std::vector<rd::Entity*> allDebris;
  int height = 50;
  int width = 50;
  rd::Entity* parent = nullptr;
  int groundCounter = 0;
  int wallPointer = 0;
  int groundPointer = 0;

  // Walks the cave took on this floor (0 for the other layouts).
  int caveAttempts = 0;
  // Stairs moved because none could be reached from the start.
  int stairsMoved = 0;

  void start() override;
  // The whole floor, from the theme to the fade-in.
  void initiate();
  // The pools of the scene: walls, grounds, chests, debris and monsters.
  void collectPools();
  // Builds `array` (of kind dType) from the pools and places everything on it.
  void furnish();

  dungeonGrid GenerateLabirynth();
  dungeonGrid GenerateDungeon();
  dungeonGrid GenerateDungeonRooms();
  void DisableWallBreaking();
  void ApplyDungeonThemeFloor();
  void ApplyDungeonTheme();
  void GenerateDebris();

 private:
  void build();
  std::vector<rd::Entity*> monsterPool_;
  bool unbreakableWalls_ = false;
};

// Content and reports name the layout kind by its text.
namespace rd {
template <>
struct FieldCodec<layoutKind> {
  static constexpr bool isReference = false;
  static bool decode(const nlohmann::json& j, layoutKind& v, LoadContext&, std::string& err) {
    if (j.is_string() && dungeon_layout::kindFromName(j.get<std::string>(), v)) return true;
    err = "expected \"labirynth\", \"irregular\" or \"rooms\"";
    return false;
  }
  static nlohmann::json encode(const layoutKind& v) { return dungeon_layout::kindName(v); }
};
}  // namespace rd
