#pragma once
// Pointer input for widgets, independent of any window system: layout of the
// canvases on the window, hit-testing, and the dispatch of presses, drags,
// releases and clicks. The primary pointer comes from Engine::input (so tests
// drive it with input.pointerPress/pointerRelease); further touches are
// injected by the backend. Also the immediate drawing pass and the pointer's
// visibility, which the desktop backend carries out.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/system.h"

namespace rd {

class Engine;
class Entity;
class Canvas;
class RectTransform;
class Texture;
struct WorldView;

// Screen canvases: the 800 x 480 reference scaled to fit the window.
struct ScreenLayout {
  float scale = 1;  // window pixels per layout unit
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
// A canvas' active widgets in drawing order (parents before children).
void widgetsInDrawOrder(Entity& root, std::vector<Entity*>& out);

// Centre of a widget in window pixels from the bottom-left (where to press it).
bool widgetWindowCenter(const Engine& engine, const RectTransform& rt, Vec2& out);

struct PointerEvent {
  int pointerId = 0;
  Vec2 position;        // window pixels from the bottom-left
  Vec2 layoutPosition;  // in the layout units of the widget's canvas
};

// Components that follow a pointer from press to release (sticks, drag areas).
class PointerListener {
 public:
  virtual ~PointerListener() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerDrag(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
};

// The topmost raycast target under a window point (screen canvases first,
// then canvases in the world), or null.
Entity* raycastWidgets(const Engine& engine, Vec2 windowPos);

class UiInputSystem : public System {
 public:
  enum class Phase { Down, Move, Up };
  // Touches other than the primary pointer (ids >= 1), from the backend.
  void inject(int pointerId, Phase phase, Vec2 windowPos);
  // Runs before the frame's updates; public so a bare engine can call it.
  void dispatch();
  void physicsStep(float) override { dispatch(); }
  // The widget a pointer is holding down (drawn pressed).
  bool isPressed(const Entity& e) const;
  bool anyPointerDown() const;

 private:
  struct Pointer {
    bool down = false;
    Vec2 pos{0, 0};
    uint64_t handler = 0;  // entity that took the press
    uint64_t hit = 0;      // raycast target of the press
  };
  struct Injected {
    int id;
    Phase phase;
    Vec2 pos;
  };
  void handle(int id, Phase phase, Vec2 pos);
  Engine* engine_ = nullptr;
  std::map<int, Pointer> pointers_;
  std::vector<Injected> queue_;
  friend void installFrontEndSystems(Engine&);
};

// Adds pointer dispatch and visibility notifications to an engine (headless too).
void installFrontEndSystems(Engine& engine);

// --- immediate drawing, once per drawn frame after the widgets; window pixels
// with the origin at the top-left.
class GuiPainter {
 public:
  virtual ~GuiPainter() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void drawTexture(const std::shared_ptr<Texture>& t, glm::vec4 rect, Color tint = {}) = 0;
  virtual void fillRect(glm::vec4 rect, Color c) = 0;
  virtual void drawLine(Vec2 a, Vec2 b, Color c) = 0;
};
class ImmediateGui {
 public:
  virtual ~ImmediateGui() = default;
  virtual void onGui(GuiPainter& painter) = 0;
};
// Calls onGui on every active, enabled component that draws immediately.
void runImmediateGui(Engine& engine, GuiPainter& painter);

// The system pointer. Locking is recorded but not carried out: on a desktop the
// mouse stands in for touch, and a locked pointer could press nothing.
void setPointerVisible(bool visible);
bool pointerVisible();
void setPointerLocked(bool locked);
bool pointerLocked();
// The backend's hook that shows or hides the pointer.
void setPointerVisibilityHook(std::function<void(bool)> hook);

}  // namespace rd
