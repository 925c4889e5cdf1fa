#include "dungeon/initiateDungeon2.h"

#include <algorithm>

#include "dungeon/destroyableRock1616.h"
#include "dungeon/dungeon_functions.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "presentation/fades.h"
#include "state/data.h"

namespace {

rd::Vec3 cellPosition(dungeonCell cell, float y) { return rd::Vec3(2.0f * cell.first, y, 2.0f * cell.second); }

// A random entry of the list; with take, the entry leaves the list.
dungeonCell drawEntry(dungeonCellList& list, bool take) {
  int i = rd::engine().random.range(0, static_cast<int>(list.size()) - 1);
  dungeonCell cell = list[i];
  if (take) list.erase(list.begin() + i);
  return cell;
}

}  // namespace

void initiateDungeon2::start() { initiate(); }

dungeonGrid initiateDungeon2::GenerateLabirynth() {
  height = width = 25;
  dungeonGrid grid;
  dungeon_layout::carveLabirynth(grid, engine().random);
  return grid;
}

dungeonGrid initiateDungeon2::GenerateDungeon() {
  height = width = 50;
  dungeonGrid grid;
  groundCounter = dungeon_layout::walkCave(grid, height, width, engine().random, &caveAttempts);
  return grid;
}

dungeonGrid initiateDungeon2::GenerateDungeonRooms() {
  dungeonGrid grid;
  dungeon_layout::carveRooms(grid, height, width, engine().random);
  return grid;
}

void initiateDungeon2::DisableWallBreaking() {
  unbreakableWalls_ = true;
  for (rd::Entity* wall : allWalls)
    if (auto* rock = wall->get<destroyableRock1616>()) rock->endurance = 999;
}

void initiateDungeon2::ApplyDungeonThemeFloor() {
  for (rd::Entity* ground : allGrounds)
    if (auto picture = general_functions::AssignFloorTexture(ground)) dungeon_pieces::setMainTexture(*ground, picture);
}

void initiateDungeon2::ApplyDungeonTheme() {
  for (rd::Entity* wall : allWalls)
    if (auto* rock = wall->get<destroyableRock1616>())
      if (auto picture = general_functions::AssignWallTexture(rock->xPos, rock->yPos))
        dungeon_pieces::setMainTexture(*wall, picture);
}

void initiateDungeon2::GenerateDebris() {
  if (debrisGFX.empty()) return;
  for (rd::Entity* debris : allDebris) {
    auto picture = debrisGFX[engine().random.range(0, static_cast<int>(debrisGFX.size()) - 1)];
    auto* sprite = debris->get<rd::SpriteRenderer>();
    if (!sprite) sprite = debris->add<rd::SpriteRenderer>();
    sprite->texture = picture;
    sprite->rect = {0, 0, 16, 16};
    sprite->pivot = {0.5f, 0.5f};
  }
}

void initiateDungeon2::build() {
  wallPointer = 0;
  groundPointer = 0;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      const int code = array[r][c];
      if (code == dungeon_layout::wallCode) {
        // A pool that runs short is topped up so the floor stays whole.
        if (wallPointer >= static_cast<int>(allWalls.size())) {
          rd::Entity* extra = dungeon_pieces::placeUnturned(data::currentWall.name, rd::Vec3(0, 2, 0));
          if (!extra) continue;
          if (unbreakableWalls_)
            if (auto* rock = extra->get<destroyableRock1616>()) rock->endurance = 999;
          allWalls.push_back(extra);
        }
        rd::Entity* wall = allWalls[wallPointer++];
        wall->transform.setPosition(cellPosition({r, c}, 2));
        if (auto* rock = wall->get<destroyableRock1616>()) {
          rock->xPos = r;
          rock->yPos = c;
        }
      } else if (code == dungeon_layout::floorCode) {
        if (groundPointer >= static_cast<int>(allGrounds.size())) {
          rd::Entity* extra = dungeon_pieces::placeUnturned(data::currentFloor.name, rd::Vec3(0, 1, 0));
          if (!extra) continue;
          allGrounds.push_back(extra);
        }
        allGrounds[groundPointer++]->transform.setPosition(cellPosition({r, c}, 1));
      }
    }
  for (size_t i = wallPointer; i < allWalls.size(); ++i) allWalls[i]->setActive(false);
  for (size_t i = groundPointer; i < allGrounds.size(); ++i) allGrounds[i]->setActive(false);
  // The floor never moves again: the front end can draw it from cached batches.
  for (rd::Entity* ground : allGrounds) rd::markStatic(*ground);
}

void initiateDungeon2::initiate() {
  rd::Random& random = engine().random;
  const int themes = static_cast<int>(data::dungeonThemes.size());

  if (data::currentDungeonTheme.empty()) general_functions::ChangeDungeonTheme(random.range(0, themes - 1));
  if (random.range(0, 99) <= 29) general_functions::ChangeDungeonTheme(random.range(0, themes - 1));

  data::currentWall = rd::TemplateRef{"destroyableRock1616"};
  data::currentFloor = rd::TemplateRef{"ground1616"};

  collectPools();

  const int b = random.range(0, 99);
  if (b < 20) {
    array = GenerateLabirynth();
    dType = "labirynth";
    DisableWallBreaking();
    data::levelName = "labirynth";
  } else if (b < 60) {
    array = GenerateDungeon();
    dType = "irregular";
    data::levelName = "dungeon";
  } else {
    array = GenerateDungeonRooms();
    dType = "rooms";
    data::levelName = "dungeon";
  }

  furnish();
}

void initiateDungeon2::collectPools() {
  rd::Engine& eng = engine();
  allWalls = eng.findAllWithTag("wall");
  allGrounds = eng.findAllWithTag("ground");
  allChests = eng.findAllWithTag("chest");
  allDebris = eng.findAllWithTag("debris");
  monsterPool_ = eng.findAllWithTag("enemy");
}

void initiateDungeon2::furnish() {
  rd::Engine& eng = engine();
  rd::Random& random = eng.random;
  height = static_cast<int>(array.size());
  width = height ? static_cast<int>(array[0].size()) : 0;
  build();

  data::currentmap = array;
  ApplyDungeonThemeFloor();

  dungeonCellList open, special;
  rd::Entity* hero = eng.findWithTag("Player");
  auto placeHeroAt = [&](rd::Vec3 at) {
    if (hero) hero->transform.setPosition(at);
    rd::Vec3 standing = hero ? hero->transform.position() : at;
    eng.instantiate("SafeZone", standing - rd::Vec3(0, 1, 0), dungeon_pieces::turnedAround());
  };
  if (dType == "labirynth") {
    int d = 0, e = 0;
    do {
      d = random.range(1, 4);
      e = random.range(1, 4);
    } while (d == e);
    static constexpr float corners[5][2] = {{0, 0}, {1.5f, 1.5f}, {46.5f, 1.5f}, {1.5f, 46.5f}, {46.5f, 46.5f}};
    placeHeroAt(rd::Vec3(corners[d][0], 3, corners[d][1]));
    eng.instantiate("rock_doorp", rd::Vec3(corners[e][0], 2, corners[e][1]), dungeon_pieces::turnedAround());
    open = dungeon_layout::labirynthOpenCells(array);
  } else {
    dungeon_layout::candidates lists = dungeon_layout::collectCandidates(array, dType == "rooms");
    open = std::move(lists.open);
    special = std::move(lists.special);
  }

  // Floor cells that no list offers any more, for floors too tight for their pieces.
  std::vector<std::vector<bool>> taken(height, std::vector<bool>(width, false));
  auto spareCells = [&] {
    dungeonCellList spare;
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c)
        if (array[r][c] == dungeon_layout::floorCode && !taken[r][c]) spare.push_back({r, c});
    return spare;
  };
  auto looseCell = [&](dungeonCell& out) {
    if (!open.empty()) {
      out = drawEntry(open, false);
      return true;
    }
    dungeonCellList spare = spareCells();
    if (spare.empty()) return false;
    out = drawEntry(spare, false);
    return true;
  };

  dungeonCell cell;
  for (rd::Entity* chest : allChests)
    if (looseCell(cell)) chest->transform.setPosition(cellPosition(cell, 2));
  for (rd::Entity* debris : allDebris)
    if (looseCell(cell)) debris->transform.setPosition(cellPosition(cell, 2));
  for (rd::Entity* monster : monsterPool_) {
    if (open.empty()) {
      // No free cell left: the floor does with fewer monsters.
      monster->setActive(false);
      continue;
    }
    cell = drawEntry(open, true);
    taken[cell.first][cell.second] = true;
    monster->transform.setPosition(cellPosition(cell, 2));
  }

  if (dType != "labirynth") {
    // Start and stairs come from the special cells; a floor with too few of them
    // borrows free cells so that the hero and all three stairs always find a place.
    auto fixedCell = [&](dungeonCell& out) {
      dungeonCellList* from = !special.empty() ? &special : !open.empty() ? &open : nullptr;
      dungeonCellList spare;
      if (!from) {
        spare = spareCells();
        if (spare.empty()) return false;
        from = &spare;
      }
      out = drawEntry(*from, true);
      taken[out.first][out.second] = true;
      return true;
    };
    if (fixedCell(cell)) {
      array[cell.first][cell.second] = dungeon_layout::startCode;
      placeHeroAt(cellPosition(cell, 3));
    }
    for (int i = 0; i < 3; ++i)
      if (fixedCell(cell)) {
        array[cell.first][cell.second] = dungeon_layout::exitCode;
        eng.instantiate("rock_doorp", cellPosition(cell, 2), dungeon_pieces::turnedAround());
      }
  }

  const int a = random.range(1, height - 1);
  const int k = random.range(1, width - 1);
  dungeon_pieces::placeUnturned("epicItemShopNPC", rd::Vec3(2.0f * a, 2, 2.0f * k));

  if (looseCell(cell)) dungeon_pieces::placeUnturned("enemies/enemy_potion", cellPosition(cell, 2));

  data::currentmap = array;
  ApplyDungeonTheme();
  GenerateDebris();
  general_functions::autoSave();
  general_functions::FadeScreenIn();
}

RD_COMPONENT(initiateDungeon2, "initiateDungeon2") {
  d.field("dType", &initiateDungeon2::dType)
      .field("allWalls", &initiateDungeon2::allWalls)
      .field("allGrounds", &initiateDungeon2::allGrounds)
      .field("allChests", &initiateDungeon2::allChests)
      .field("debrisGFX", &initiateDungeon2::debrisGFX)
      .field("allDebris", &initiateDungeon2::allDebris)
      .field("height", &initiateDungeon2::height)
      .field("width", &initiateDungeon2::width)
      .field("parent", &initiateDungeon2::parent)
      .field("groundCounter", &initiateDungeon2::groundCounter)
      .field("wallPointer", &initiateDungeon2::wallPointer)
      .field("groundPointer", &initiateDungeon2::groundPointer);
}
