#pragma once
#include <memory>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace rd {
class Entity;
}

namespace rd {

// Draws a rectangle of a texture at its entity, facing the camera. The texture is
// also the "main texture" of the renderer's material (item pictures live here).
// Larger world height draws on top; sortingOrder breaks ties.
class SpriteRenderer : public Component {
 public:
  std::shared_ptr<Texture> texture;
  // Pixel rectangle cut from the texture (x, y from the bottom-left, w, h); w <= 0 means all of it.
  glm::ivec4 rect{0, 0, 0, 0};
  Vec2 pivot{0.5f, 0.5f};
  Color color{1, 1, 1, 1};
  bool flipX = false;
  bool flipY = false;
  float pixelsPerUnit = 8;  // a 16-pixel picture covers one 2-unit cell
  int sortingOrder = 0;
  // Stays where it is: the front end draws such sprites from cached batches
  // (a whole floor in a few calls). A change to one is seen where the camera
  // looks, and elsewhere within a few frames; markChanged() has it seen at once.
  bool isStatic = false;

  glm::ivec4 effectiveRect() const {
    if (!texture) return {0, 0, 0, 0};
    if (rect.z <= 0 || rect.w <= 0) return {0, 0, texture->width(), texture->height()};
    return rect;
  }
  // The picture as the material's main texture.
  std::shared_ptr<Texture> mainTexture() const { return texture; }
  void setMainTexture(std::shared_ptr<Texture> t) {
    texture = std::move(t);
    rect = {0, 0, 0, 0};
    if (isStatic) markChanged();
  }
  // Something about a static sprite changed (its place, its picture).
  void markChanged();
};

// How far a sprite with this world rotation is turned on the screen, clockwise,
// in degrees. Standing sprites rest at (0, 180, 0), sprites laid flat at
// (90, 0, 0); a turn about the vertical axis turns the picture in the screen plane.
float screenAngleDegrees(const Quat& worldRotation);

// Marks every sprite of an entity and its descendants as static (or not), so
// combined pieces such as a floor are drawn from cached batches.
void markStatic(Entity& root, bool isStatic = true);

// The orthographic camera looking down at the x-z plane; orthographicSize is
// half the visible height in world units (the zoom).
class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.07f, 0.06f, 0.09f, 1};
};

}  // namespace rd
