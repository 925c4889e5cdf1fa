/*
 * Turns pointer events into widget actions. A press looks for the frontmost widget under the
 * point, goes to the nearest entity up its chain that handles presses, and stays with that entity,
 * kept by id, until the release. The primary pointer and injected events run through the same
 * handle(), once installFrontEndSystems has set the engine. The rest calls immediate GUI
 * components in a fixed order and holds the pointer's visible and locked flags, which are shared
 * by the whole process.
 */
#include "platform/ui_input.h"

#include <algorithm>
#include <cmath>

#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/visibility.h"

namespace rd {

namespace {

bool pointerVisible_ = true;
bool pointerLocked_ = false;
// Kept inside a function so that the hook is built on first use, even if a static initializer
// elsewhere sets it.
std::function<void(bool)>& visibilityHook() {
  static std::function<void(bool)> hook;
  return hook;
}

// The rectangle is x, y, width, height with all edges included, so two widgets that share an edge
// both contain a point on it, and the search order decides.
bool insideRect(const glm::vec4& r, Vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w; }

bool isRaycastTarget(const Entity& e) {
  for (const auto& c : e.components()) {
    if (!c->enabled) continue;
    if (auto* img = dynamic_cast<Image*>(c.get()); img && img->raycastTarget) return true;
    if (auto* txt = dynamic_cast<Text*>(c.get()); txt && txt->raycastTarget) return true;
  }
  return false;
}

// The entity that takes a press on `hit`: the nearest one up the chain with a
// button, a slider or a pointer listener.
Entity* pressHandler(Entity* hit) {
  for (Entity* e = hit; e; e = e->parent()) {
    for (const auto& c : e->components()) {
      if (!c->enabled) continue;
      if (dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get()) || dynamic_cast<PointerListener*>(c.get()))
        return e;
    }
    if (e->get<Canvas>() && !e->parent()) break;
  }
  return nullptr;
}

void windowSize(const Engine& engine, int& w, int& h) {
  Backend* b = engine.backend();
  w = b ? b->width() : 800;
  h = b ? b->height() : 480;
}
}  // namespace

// Searches from front to back by walking canvases and their widgets in reverse, and returns the
// first raycast target that contains the point. Null means that no widget was hit.
Entity* raycastWidgets(const Engine& engine, Vec2 p) {
  int w, h;
  windowSize(engine, w, h);
  WorldView view;
  bool haveView = currentView(engine, view, w, h);
  std::vector<Entity*> widgets;
  // Screen canvases come first, so their widgets win over those of the other canvases at the same
  // point. The second pass needs a view and is dropped without one.
  for (bool screen : {true, false}) {
    if (!screen && !haveView) break;
    std::vector<Canvas*> roots = rootCanvases(engine, screen);
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
      if (!(*it)->blocksRaycasts) continue;
      CanvasFrame f = canvasFrame(**it, w, h);
      // Widget rectangles are in the canvas's layout units, so the window point is converted once
      // for each canvas.
      Vec2 u = f.fromWindow(p, haveView ? &view : nullptr);
      widgets.clear();
      widgetsInDrawOrder((*it)->entity(), widgets);
      for (auto wi = widgets.rbegin(); wi != widgets.rend(); ++wi) {
        RectTransform* rt = (*wi)->get<RectTransform>();
        if (!rt || !isRaycastTarget(**wi)) continue;
        if (insideRect(rt->canvasRect(f.layoutSize), u)) return *wi;
      }
    }
  }
  return nullptr;
}

void UiInputSystem::inject(int pointerId, Phase phase, Vec2 windowPos) {
  queue_.push_back({pointerId, phase, windowPos});
}

void UiInputSystem::dispatch() {
  if (!engine_) return;
  const Input& in = engine_->input;
  Pointer& primary = pointers_[0];
  // Press, move, release is the order that lets a press and release within one frame still count
  // as a click. A press handled here has just stored this position, so no move follows it in the
  // same call.
  if (in.pointerPressed()) handle(0, Phase::Down, in.pointer());
  if (primary.down && in.pointer() != primary.pos) handle(0, Phase::Move, in.pointer());
  if (in.pointerReleased()) handle(0, Phase::Up, in.pointer());
  std::vector<Injected> q;
  // The queue is emptied before its events are handled, so whatever a callback injects waits for
  // the next dispatch instead of growing the list being walked.
  q.swap(queue_);
  for (const Injected& e : q) handle(e.id, e.phase, e.pos);
}

void UiInputSystem::handle(int id, Phase phase, Vec2 pos) {
  Engine& engine = *engine_;
  Pointer& ptr = pointers_[id];
  // A second press of a held pointer is dropped, and so are moves and releases without a press.
  if (phase == Phase::Down && ptr.down) return;
  if (phase != Phase::Down && !ptr.down) return;
  ptr.pos = pos;

  Entity* handler = phase == Phase::Down ? nullptr : engine.byId(ptr.handler);
  Entity* hit = nullptr;
  // Moves need no search: a drag belongs to the entity that took the press, wherever the pointer
  // is now.
  if (phase != Phase::Move) hit = raycastWidgets(engine, pos);
  if (phase == Phase::Down) {
    handler = hit ? pressHandler(hit) : nullptr;
    ptr.down = true;
    ptr.hit = hit ? hit->id() : 0;
    ptr.handler = handler ? handler->id() : 0;
  }
  if (handler && handler->isRemoved()) handler = nullptr;

  PointerEvent ev;
  ev.pointerId = id;
  ev.position = pos;
  if (handler) {
    int w, h;
    Backend* b = engine.backend();
    w = b ? b->width() : 800;
    h = b ? b->height() : 480;
    if (Canvas* root = rootCanvas(*handler)) {
      WorldView view;
      bool haveView = currentView(engine, view, w, h);
      ev.layoutPosition = canvasFrame(*root, w, h).fromWindow(pos, haveView ? &view : nullptr);
    }
    // The slider follows press, drag and release alike, and is set before the listeners are
    // called.
    if (Slider* s = handler->get<Slider>(); s && s->interactable && s->isActiveAndEnabled()) {
      if (RectTransform* rt = handler->get<RectTransform>()) {
        Canvas* root = rootCanvas(*handler);
        int w2 = b ? b->width() : 800, h2 = b ? b->height() : 480;
        glm::vec4 r = rt->canvasRect(root ? canvasFrame(*root, w2, h2).layoutSize : Vec2(800, 480));
        // With a rectangle from x 100 and 200 wide, a pointer at 150 gives 0.25; beyond the ends
        // the value stays at 0 or 1.
        if (r.z > 0) s->setNormalizedValue(std::clamp((ev.layoutPosition.x - r.x) / r.z, 0.0f, 1.0f));
      }
    }
    // Collected before the first call, so a callback that adds a component does not upset the walk
    // over components().
    std::vector<PointerListener*> listeners;
    for (const auto& c : handler->components())
      if (auto* l = dynamic_cast<PointerListener*>(c.get()); l && c->isActiveAndEnabled()) listeners.push_back(l);
    for (PointerListener* l : listeners) {
      if (phase == Phase::Down) l->onPointerDown(ev);
      if (phase == Phase::Move) l->onPointerDrag(ev);
      if (phase == Phase::Up) l->onPointerUp(ev);
    }
  }
  if (phase == Phase::Up) {
    // A click: released over what was pressed.
    if (handler && hit && (hit == handler || hit->isDescendantOf(handler))) {
      if (Button* btn = handler->get<Button>()) btn->click();
    } else if (!handler && hit && hit->id() == ptr.hit) {
      // With no handler, a release over the entity first pressed is offered to all its components.
      // The size is read again each turn, as a callback may add to the list.
      for (size_t i = 0; i < hit->components().size(); ++i) hit->components()[i]->onPointerClick();
    }
    // Pointer 0 keeps its slot, while others are erased, after which ptr must not be used.
    ptr = Pointer{};
    if (id != 0) pointers_.erase(id);
  }
}

// Compares with the entity that took the press, not the one under the pointer: pressing a label
// inside a button reports the button.
bool UiInputSystem::isPressed(const Entity& e) const {
  for (const auto& [id, p] : pointers_)
    if (p.down && p.handler == e.id()) return true;
  return false;
}

bool UiInputSystem::anyPointerDown() const {
  for (const auto& [id, p] : pointers_)
    if (p.down) return true;
  return false;
}

void installFrontEndSystems(Engine& engine) {
  if (!engine.system<UiInputSystem>()) {
    auto s = std::make_unique<UiInputSystem>();
    s->engine_ = &engine;
    engine.addSystem(std::move(s));
  }
  installVisibility(engine);
}

void runImmediateGui(Engine& engine, GuiPainter& painter) {
  // Which component types draw immediately, asked once of each type's first component.
  static std::vector<int8_t> drawsImmediately;
  static std::vector<Component*> guis;
  const ComponentRegistry& reg = ComponentRegistry::instance();
  // -1 means not asked yet, 0 no and 1 yes. A type without components stays at -1 until one exists
  // to ask.
  if (drawsImmediately.size() < reg.count()) drawsImmediately.resize(reg.count(), -1);
  guis.clear();
  for (uint32_t t = 0; t < reg.count(); ++t) {
    const auto& list = engine.componentsOf(*reg.byIndex(t));
    if (list.empty() || drawsImmediately[t] == 0) continue;
    if (drawsImmediately[t] < 0) drawsImmediately[t] = dynamic_cast<ImmediateGui*>(list.front()) ? 1 : 0;
    if (drawsImmediately[t] == 0) continue;
    for (Component* c : list)
      if (!c->entity().isRemoved() && c->isActiveAndEnabled()) guis.push_back(c);
  }
  // In the order of the entities, then of their components.
  std::sort(guis.begin(), guis.end(), [](Component* a, Component* b) {
    if (a->entity().id() != b->entity().id()) return a->entity().id() < b->entity().id();
    return a->attachOrder() < b->attachOrder();
  });
  // The list moves to a local before the calls, so an onGui that enters this function again cannot
  // alter it. Swapping back afterwards keeps the storage for the next frame.
  std::vector<Component*> calls;
  calls.swap(guis);
  for (Component* c : calls) dynamic_cast<ImmediateGui*>(c)->onGui(painter);
  calls.clear();
  guis.swap(calls);
}

void setPointerVisible(bool visible) {
  pointerVisible_ = visible;
  if (visibilityHook()) visibilityHook()(visible);
}
bool pointerVisible() { return pointerVisible_; }
void setPointerLocked(bool locked) { pointerLocked_ = locked; }
bool pointerLocked() { return pointerLocked_; }
// Setting a hook does not call it; it first hears of the next setPointerVisible.
void setPointerVisibilityHook(std::function<void(bool)> hook) { visibilityHook() = std::move(hook); }

}  // namespace rd
