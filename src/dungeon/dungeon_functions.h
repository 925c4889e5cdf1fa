#pragma once
// Dungeon operations shared with the other subsystems (boss room, arena, backpack).
#include <memory>
#include <string>

#include "platform/math.h"

namespace rd {
class Entity;
class Texture;
}  // namespace rd

namespace general_functions {
// The monster template for the hero's level ("enemies/..." of data::monsters).
std::string SpawnMonster();
// Loads the 26 wall and floor pictures of a theme into data::currentDungeonTheme.
void ChangeDungeonTheme(int themeIndex);
// The theme picture for the wall at cell (wallXpos, wallYpos) of data::currentmap.
std::shared_ptr<rd::Texture> AssignWallTexture(int wallXpos, int wallYpos);
// The theme picture for a ground piece, from the cell under its world position.
std::shared_ptr<rd::Texture> AssignFloorTexture(rd::Entity* floorPiece);
// A new breakable wall (data::currentWall) at a cell; the cell becomes wall.
void spawnNewWall(int xPos, int yPos);
}  // namespace general_functions

// Helpers for dungeon pieces.
namespace dungeon_pieces {
// Places a template keeping its own resting orientation (flat pieces stay flat).
rd::Entity* placeUnturned(const std::string& templateName, rd::Vec3 position);
// Rotation of 180 degrees about the vertical axis: standing pieces face the camera.
rd::Quat turnedAround();
// The picture a piece shows (its sprite's texture), or sets it.
std::shared_ptr<rd::Texture> mainTexture(const rd::Entity& piece);
void setMainTexture(rd::Entity& piece, std::shared_ptr<rd::Texture> texture);
}  // namespace dungeon_pieces
