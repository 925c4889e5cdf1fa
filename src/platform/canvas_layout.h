#pragma once
// Where canvases and their widgets lie on the window: the screen canvases'
// 800 x 480 reference scaled to the window, canvases placed in the world, the
// rectangles of widgets, and the canvases that exist, in drawing order. Used by
// pointer input and by the front ends alike; no window needed.
#include <vector>

#include "platform/math.h"

namespace rd {

class Engine;
class Entity;
class Canvas;
class RectTransform;
struct WorldView;

// Screen canvases: the 800 x 480 reference scaled to fit the window.
struct ScreenLayout {
  float scale = 1;      // window pixels per layout unit
  Vec2 size{800, 480};  // the canvas in layout units
};
ScreenLayout screenLayout(int windowWidth, int windowHeight);

// Maps a canvas' layout units (those of RectTransform::canvasRect) to window
// pixels counted from the bottom-left, as the pointer is.
struct CanvasFrame {
  bool screenSpace = true;
  Vec2 layoutSize{800, 480};  // pass to canvasRect
  float scale = 1;            // screen canvas: pixels per layout unit
  // World canvases: layout (0, 0) sits at the entity, turned on the screen.
  Vec3 worldOrigin{0, 0, 0};
  float unitsPerLayout = 0.01f;
  float angleDegrees = 0;  // clockwise on the screen

  Vec2 toWindow(Vec2 layout, const WorldView* view) const;
  Vec2 fromWindow(Vec2 window, const WorldView* view) const;
  // Window pixels per layout unit.
  float pixelScale(const WorldView* view) const;
};
// The root canvas of an entity's widget tree (the outermost canvas above it).
Canvas* rootCanvas(const Entity& e);
CanvasFrame canvasFrame(const Canvas& root, int windowWidth, int windowHeight);
// Active root canvases in drawing order (sortingOrder, then age); screen or world ones.
std::vector<Canvas*> rootCanvases(const Engine& engine, bool screenSpace);
// The same into a list kept by the caller (no allocation once it has room).
void rootCanvases(const Engine& engine, bool screenSpace, std::vector<Canvas*>& out);
// A canvas' active widgets in drawing order (parents before children).
void widgetsInDrawOrder(Entity& root, std::vector<Entity*>& out);
// A widget's rectangle in its canvas given its parent's (what canvasRect works
// out from the root, for a walk down the tree).
glm::vec4 rectWithin(const RectTransform& rt, const glm::vec4& parentRect, Vec2 canvasSize);

// Centre of a widget in window pixels from the bottom-left (where to press it).
bool widgetWindowCenter(const Engine& engine, const RectTransform& rt, Vec2& out);

}  // namespace rd
