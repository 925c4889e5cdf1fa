#pragma once
// Pointer input for widgets, independent of any window system: hit-testing
// (over the canvas layout of canvas_layout.h) and the dispatch of presses, drags,
// releases and clicks. The primary pointer comes from Engine::input (so tests
// drive it with input.pointerPress/pointerRelease); further touches are
// injected by the backend. Also the immediate drawing pass and the pointer's
// visibility, which the desktop backend carries out.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/canvas_layout.h"
#include "platform/math.h"
#include "platform/system.h"

namespace rd {

class Engine;
class Entity;
class Canvas;
class RectTransform;
class Texture;
struct WorldView;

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
  struct Injected {
    int id;
    Phase phase;
    Vec2 pos;
  };
  // Touches other than the primary pointer (ids >= 1), from the backend.
  void inject(int pointerId, Phase phase, Vec2 windowPos);
  // Runs before the frame's updates; public so a bare engine can call it.
  void dispatch();
  void physicsStep(float) override { dispatch(); }
  // The windows over a pause take presses too.
  void pausedStep(float) override { dispatch(); }
  // The widget a pointer is holding down (drawn pressed).
  bool isPressed(const Entity& e) const;
  bool anyPointerDown() const;
  // The touches injected since the last dispatch (the input log records them).
  const std::vector<Injected>& injected() const { return queue_; }

 private:
  struct Pointer {
    bool down = false;
    Vec2 pos{0, 0};
    uint64_t handler = 0;  // entity that took the press
    uint64_t hit = 0;      // raycast target of the press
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
