/*
 * Builds a dungeon floor once the component starts. initiate seeds the random source, settles the
 * theme, gathers the scene's tagged pieces, draws a layout into array and hands over to furnish.
 * furnish has build move walls and grounds onto the grid, then asks a floorPlanner for the cells
 * of everything that stands on them. The draws follow the seeding, so adding, dropping or
 * reordering one changes the floor a given seed produces. collectPools has to run before the
 * layout is chosen, since a labyrinth hardens the walls it gathered.
 */
#include "dungeon/initiateDungeon2.h"

#include <algorithm>

#include "dungeon/destroyableRock1616.h"
#include "dungeon/dungeon_functions.h"
#include "dungeon/floor_planner.h"
#include "dungeon/floor_seed.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "presentation/fades.h"
#include "state/data.h"

namespace {

// Cells are 2 units apart, with the row on x and the column on z: cell {3, 5} at y 2 stands at (6,
// 2, 10). The map turns the hero's position back into a cell by the same factor.
rd::Vec3 cellPosition(dungeonCell cell, float y) { return rd::Vec3(2.0f * cell.first, y, 2.0f * cell.second); }

}  // namespace

void initiateDungeon2::start() { initiate(); }

dungeonGrid initiateDungeon2::GenerateLabirynth() {
  // These sizes are not passed to carveLabirynth, and furnish sets both again from the finished
  // grid.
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
  // Uses height and width as they stand, which is 50 by 50 unless something set them before.
  dungeon_layout::carveRooms(grid, height, width, engine().random);
  return grid;
}

void initiateDungeon2::DisableWallBreaking() {
  // The flag outlives the loop: build reads it to give walls added later the same 999.
  unbreakableWalls_ = true;
  for (rd::Entity* wall : allWalls)
    if (auto* rock = wall->get<destroyableRock1616>()) rock->endurance = 999;
}

void initiateDungeon2::ApplyDungeonThemeFloor() {
  for (rd::Entity* ground : allGrounds)
    if (auto picture = general_functions::AssignFloorTexture(ground)) dungeon_pieces::setMainTexture(*ground, picture);
}

// Needs the xPos and yPos that build writes, so it cannot run before the walls are placed. A wall
// that gets no picture keeps the one it has.
void initiateDungeon2::ApplyDungeonTheme() {
  for (rd::Entity* wall : allWalls)
    if (auto* rock = wall->get<destroyableRock1616>())
      if (auto picture = general_functions::AssignWallTexture(rock->xPos, rock->yPos))
        dungeon_pieces::setMainTexture(*wall, picture);
}

void initiateDungeon2::GenerateDebris() {
  // Without pictures the index range below would be 0 to -1, so debris keeps its look and no draw
  // is taken.
  if (debrisGFX.empty()) return;
  for (rd::Entity* debris : allDebris) {
    auto picture = debrisGFX[engine().random.range(0, static_cast<int>(debrisGFX.size()) - 1)];
    auto* sprite = debris->getOrAdd<rd::SpriteRenderer>();
    sprite->texture = picture;
    sprite->rect = {0, 0, 16, 16};
    sprite->pivot = {0.5f, 0.5f};
  }
}

void initiateDungeon2::build() {
  // Both pointers count the pieces used so far and end as the index of the first spare one. With
  // 600 walls in the pool and 580 wall cells, entries 580 to 599 are switched off at the end.
  wallPointer = 0;
  groundPointer = 0;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      const int code = array[r][c];
      if (code == dungeon_layout::wallCode) {
        // A pool that runs short is topped up so the floor stays whole.
        if (wallPointer >= static_cast<int>(allWalls.size())) {
          rd::Entity* extra = dungeon_pieces::placeUnturned(data::currentWall.name, rd::Vec3(0, 2, 0));
          // The cell stays empty if no piece could be made. The pointer does not advance, so the
          // next wall cell tries again.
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
  // Comes before the first draw, so that the theme draws follow from the seed too.
  floor_seed::begin(random);
  const int themes = static_cast<int>(data::dungeonThemes.size());

  if (data::currentDungeonTheme.empty()) general_functions::ChangeDungeonTheme(random.range(0, themes - 1));
  // Both bounds count, so 0 to 29 is 30 of 100 values: a 30% chance to draw a theme again, which
  // may land on the current one.
  if (random.range(0, 99) <= 29) general_functions::ChangeDungeonTheme(random.range(0, themes - 1));

  data::currentWall = rd::TemplateRef{"destroyableRock1616"};
  data::currentFloor = rd::TemplateRef{"ground1616"};

  collectPools();

  // Values 0 to 19 give a labyrinth, 20 to 59 a cave and 60 to 99 rooms: 20%, 40% and 40%.
  const int b = random.range(0, 99);
  if (b < 20) {
    array = GenerateLabirynth();
    dType = layoutKind::labirynth;
    DisableWallBreaking();
    // map_generate compares this text to choose between its fixed labyrinth picture and a painted
    // map, so the spelling matters.
    data::levelName = "labirynth";
  } else if (b < 60) {
    array = GenerateDungeon();
    dType = layoutKind::irregular;
    data::levelName = "dungeon";
  } else {
    array = GenerateDungeonRooms();
    dType = layoutKind::rooms;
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
  // The sizes follow the grid, whatever the generator left in them. An empty grid gives 0 by 0,
  // and build then places nothing.
  height = static_cast<int>(array.size());
  width = height ? static_cast<int>(array[0].size()) : 0;
  stairsMoved = 0;
  build();

  data::currentmap = array;
  ApplyDungeonThemeFloor();

  floorPlanner plan(array, dType, eng.random);
  rd::Entity* hero = eng.findWithTag("Player");
  auto placeHeroAt = [&](rd::Vec3 at) {
    if (hero) hero->transform.setPosition(at);
    // Read back after the move, so the zone lies 1 below where the hero really stands, or below
    // the wanted spot if there is no hero.
    rd::Vec3 standing = hero ? hero->transform.position() : at;
    eng.instantiate("SafeZone", standing - rd::Vec3(0, 1, 0), dungeon_pieces::turnedAround());
  };
  // A labyrinth fixes hero and door in corners before the other pieces get cells. The other
  // layouts draw the start afterwards and then clear the space around it.
  if (dType == layoutKind::labirynth) {
    floorPlanner::corners corner = plan.drawCorners();
    auto [hx, hz] = floorPlanner::cornerPosition(corner.hero);
    auto [dx, dz] = floorPlanner::cornerPosition(corner.door);
    placeHeroAt(rd::Vec3(hx, 3, hz));
    eng.instantiate("rock_doorp", rd::Vec3(dx, 2, dz), dungeon_pieces::turnedAround());
  }

  // Each piece remembers its cell, so that pieces beside a start drawn later can move off.
  struct placedPiece {
    rd::Entity* entity;
    dungeonCell cell;
    bool monster;
    bool chest = false;
  };
  std::vector<placedPiece> placed;
  for (rd::Entity* chest : allChests)
    if (auto cell = plan.chestCell()) {
      chest->transform.setPosition(cellPosition(*cell, 2));
      placed.push_back({chest, *cell, false, true});
    }
  for (rd::Entity* debris : allDebris)
    if (auto cell = plan.looseCell()) {
      debris->transform.setPosition(cellPosition(*cell, 2));
      placed.push_back({debris, *cell, false});
    }
  for (rd::Entity* monster : monsterPool_) {
    if (auto cell = plan.monsterCell()) {
      monster->transform.setPosition(cellPosition(*cell, 2));
      placed.push_back({monster, *cell, true});
    } else {
      // Switched off, or it would stand at its old scene position on a floor laid out without it.
      monster->setActive(false);
    }
  }

  std::vector<rd::Entity*> stairs;
  if (dType != layoutKind::labirynth) {
    if (auto cell = plan.startCell()) placeHeroAt(cellPosition(*cell, 3));
    for (placedPiece& piece : placed) {
      if (!plan.nearStart(piece.cell)) continue;
      // Chests have a search of their own. If no cell is found, a monster is switched off, while a
      // chest or debris stays where it is.
      auto cell =
          piece.chest ? plan.moveChestAwayFromStart(piece.cell) : plan.moveAwayFromStart(piece.cell, piece.monster);
      if (cell) {
        piece.cell = *cell;
        piece.entity->transform.setPosition(cellPosition(*cell, 2));
      } else if (piece.monster) {
        piece.entity->setActive(false);
      }
    }
    // Adds up to three stairs, as a try without a cell adds nothing. A null from instantiate is
    // still pushed, which keeps the indexes in step with the cells drawn.
    for (int i = 0; i < 3; ++i)
      if (auto cell = plan.exitCell())
        stairs.push_back(eng.instantiate("rock_doorp", cellPosition(*cell, 2), dungeon_pieces::turnedAround()));
    // Each move is matched to a staircase by index, and its second part is the cell to go to.
    auto moves = plan.mendStairs();
    stairsMoved = static_cast<int>(moves.size());
    for (size_t i = 0; i < moves.size() && i < stairs.size(); ++i)
      if (stairs[i]) stairs[i]->transform.setPosition(cellPosition(moves[i].second, 2));
  }

  const dungeonCell trader = plan.traderCell();
  dungeon_pieces::placeUnturned("epicItemShopNPC", cellPosition(trader, 2));

  if (auto cell = plan.potionCell()) dungeon_pieces::placeUnturned("enemies/enemy_potion", cellPosition(*cell, 2));

  // Stored again so that currentmap matches the grid as it is once the planner has finished.
  data::currentmap = array;
  ApplyDungeonTheme();
  GenerateDebris();
  general_functions::autoSave();
  // Comes last, so the player does not see pieces moving into place.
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
