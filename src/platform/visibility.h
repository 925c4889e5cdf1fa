#pragma once
// What the main camera sees, and the became-visible / became-invisible
// notifications for entities with sprites. Runs headless too, against the
// backend's nominal view size.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/sprite_index.h"
#include "platform/system.h"

namespace rd {

class Engine;
class Entity;
class Component;
struct ComponentType;
class Camera;
class SpriteRenderer;

// The camera's view of the x-z plane, in the window's pixels (top-left origin).
struct WorldView {
  Vec3 cameraPosition{0, 0, 0};
  float orthographicSize = 5;
  int width = 800;
  int height = 480;

  // Screen pixels per world unit.
  float scale() const { return height / (2.0f * orthographicSize); }
  float halfWidth() const { return width / (2.0f * scale()); }
  float halfHeight() const { return orthographicSize; }
  Vec2 worldToScreen(const Vec3& p) const {
    float s = scale();
    return {width * 0.5f + (p.x - cameraPosition.x) * s, height * 0.5f - (p.z - cameraPosition.z) * s};
  }
  // The point on the ground (height y) under a screen pixel.
  Vec3 screenToWorld(Vec2 px, float y = 0) const {
    float s = scale();
    return {cameraPosition.x + (px.x - width * 0.5f) / s, y, cameraPosition.z - (px.y - height * 0.5f) / s};
  }
  // Things above the camera are behind it: entities parked out of sight (at a
  // height of 100) are never drawn or seen.
  bool inFront(float y) const { return y < cameraPosition.y; }
  // Whether a world rectangle (x, z of the lower-left corner, width, depth) overlaps the view.
  bool overlaps(float x, float z, float w, float d) const {
    float hw = halfWidth(), hh = halfHeight();
    return x <= cameraPosition.x + hw && x + w >= cameraPosition.x - hw && z <= cameraPosition.z + hh &&
           z + d >= cameraPosition.z - hh;
  }
};

// The camera component on the active entity tagged "MainCamera", or null.
Camera* mainCamera(const Engine& engine);
// The view of the main camera for a viewport of width x height pixels (the
// backend's size when 0); false without a camera.
bool currentView(const Engine& engine, WorldView& out, int width = 0, int height = 0);

// A sprite's footprint on the ground as an axis-aligned box (x, z, w, d),
// turned pictures included; false if it draws nothing.
bool spriteBounds(const SpriteRenderer& r, glm::vec4& out);

// Keeps the sprite index (sprite_index.h) and tells entities when they come
// into and leave the main camera's view.
class VisibilitySystem : public System {
 public:
  explicit VisibilitySystem(Engine& engine) : engine_(engine) { sprites_.watchPlacements(engine); }
  void visibility() override;
  void componentAdded(Component& c) override;
  void componentRemoved(Component& c) override;
  void entityActivation(Entity& e, bool active) override;
  void entityRemoved(Entity& e) override;
  bool isVisible(const Entity& e) const;

  // Every sprite, up to date as of the last refresh; the front end draws from it.
  SpriteIndex& sprites() { return sprites_; }

 private:
  Engine& engine_;
  const ComponentType* spriteType_ = nullptr;
  SpriteIndex sprites_;
  std::vector<uint64_t> visible_, now_, became_, left_;  // entity ids, sorted
  std::vector<const SpriteEntry*> seen_;
};

// Adds the system (once) and takes in the sprites that exist; returns it.
VisibilitySystem& installVisibility(Engine& engine);

}  // namespace rd
