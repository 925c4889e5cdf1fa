/*
 * Shows and changes the settings, applies them to the screen canvases and lets the player
 * rearrange the on-screen controls. The settings window only steps stored values and rewrites its
 * rows; screensettings reads those values every frame, so a change shows without any call between
 * the two. The layout editor borrows the controls canvas, or makes its own, and moves the controls
 * directly, storing each drop under the control's path. screensettings reads those positions back
 * when its canvas starts.
 */
#include "flow/settingswindow.h"

#include <algorithm>

#include "flow/game_settings.h"
#include "platform/canvas_layout.h"
#include "platform/component_registry.h"
#include "platform/components/stick_control.h"
#include "platform/components/ui.h"
#include "platform/engine.h"

namespace {
constexpr int kGamepadStart = 7;
bool closePressed(const rd::Input& in) { return in.keyPressed("escape") || in.buttonPressed(kGamepadStart); }

// Without a backend an 800 by 480 screen is assumed, so the layout sums still have a size to work
// with.
void windowSize(const rd::Engine& e, int& w, int& h) {
  w = e.backend() ? e.backend()->width() : 800;
  h = e.backend() ? e.backend()->height() : 480;
}

// Controls by path under the controls canvas, as the template names them.
const char* const kControls[] = {
    "leftStick",      "attackStick",        "buttons/use",           "buttons/backpack",  "buttons/bomb",
    "buttons/potion", "buttons/rageattack", "buttons/divineprotect", "buttons/arrowslow", "buttons/ultimateexplosion"};

// The path is the key of the stored position. Start, reset and the editor all name controls
// through here, so that they agree on it; a control outside the table goes by its bare name.
std::string controlName(const rd::Entity& canvas, const rd::Entity& control) {
  for (const char* path : kControls)
    if (canvas.find(path) == &control) return path;
  return control.name;
}
}  // namespace

// --- the settings window

void settingswindow::start() {
  fit();
  refresh();
}

void settingswindow::fit() {
  auto* canvas = entity().get<rd::Canvas>();
  if (!canvas) return;
  int w, h;
  windowSize(engine(), w, h);
  // The layout that shows it larger.
  const float wide = settings::interfaceFactorFitting(w, h, wideWidth + 16, wideHeight + 16),
              tall = settings::interfaceFactorFitting(w, h, narrowWidth + 16, narrowHeight + 16);
  // The narrow layout has to be more than 5% larger to be taken, which favours the wide one when
  // they are close: with wide at 1.00, 1.04 stays wide and 1.06 turns narrow.
  const bool n = tall > wide * 1.05f;
  canvas->scaleFactor = n ? tall : wide;
  // The size is set every frame, but the rows are placed only the first time and when the layout
  // changes.
  if (!arranged_ || n != narrow_) arrange(n);
}

void settingswindow::arrange(bool n) {
  arranged_ = true;
  narrow_ = n;
  if (!panel) return;
  if (auto* rt = panel->get<rd::RectTransform>())
    rt->sizeDelta = n ? rd::Vec2{narrowWidth, narrowHeight} : rd::Vec2{wideWidth, wideHeight};
  // Heights count up from the panel's middle, so top is half its height: 220 when wide, 345 when
  // narrow.
  const float top = (n ? narrowHeight : wideHeight) / 2;
  auto place = [&](const std::string& path, rd::Vec2 at) {
    if (rd::Entity* e = panel->find(path))
      if (auto* rt = e->get<rd::RectTransform>()) rt->anchoredPosition = at;
  };
  const auto& rows = settings::all();
  const size_t leftRows = 6;
  // In the wide layout the first six rows go left and the rest right. Row 0 stands at (-186, 136)
  // and row 6 at (186, 136), with 46 units from one row to the next. In the narrow one row 0 is at
  // (0, 265) and row 1 at (0, 219).
  for (size_t i = 0; i < rows.size(); ++i) {
    rd::Vec2 at = n ? rd::Vec2{0, top - 80 - 46.0f * i}
                    : rd::Vec2{i < leftRows ? -186.0f : 186.0f, top - 84 - 46.0f * (i < leftRows ? i : i - leftRows)};
    place(rows[i].key, at);
  }
  place("title", {0, top - 36});
  // The wide layout puts this in the sixth place of the right column, at y -94, where a twelfth
  // setting would also land. The narrow one puts it right after the last row.
  place("layout", n ? rd::Vec2{0, top - 80 - 46.0f * rows.size()} : rd::Vec2{186, top - 84 - 46.0f * 5});
  place("close", {0, -top + 36});
}

void settingswindow::update() {
  // Fitted each frame, so the window follows a change of screen size or interface scale.
  fit();
  // The layout editor over it takes the keys while open.
  if (engine().findWithTag("controlslayout")) return;
  if (closePressed(engine().input)) close();
}

void settingswindow::refresh() {
  for (const settings::Setting& s : settings::all())
    if (rd::Entity* row = entity().find(std::string("panel/") + s.key))
      if (rd::Entity* v = row->find("value"))
        if (auto* t = v->get<rd::Text>()) t->text = settings::shown(s.key, settings::value(s.key));
}

void settingswindow::raise(const std::string& key) {
  settings::step(key, +1);
  refresh();
}

void settingswindow::lower(const std::string& key) {
  settings::step(key, -1);
  refresh();
}

void settingswindow::editLayout() { engine().instantiate("UI/controlslayout", rd::Vec3(0, 0, 0)); }

void settingswindow::close() { engine().destroy(&entity()); }

// --- interface and controls settings on a canvas

void screensettings::start() {
  if (!controls) return;
  for (rd::Entity* c : movableControls()) {
    auto* rt = c->get<rd::RectTransform>();
    if (!rt) continue;
    const std::string name = controlName(entity(), *c);
    // Noted before the stored spot replaces it; otherwise a reset would lead back to the player's
    // own position.
    defaults_[name] = rt->anchoredPosition;
    float x, y;
    if (settings::storedControlPosition(name, x, y)) rt->anchoredPosition = {x, y};
  }
}

// Keeps the order of the table, which the editor relies on to tell which of two overlapping
// controls lies on top.
std::vector<rd::Entity*> screensettings::movableControls() const {
  std::vector<rd::Entity*> out;
  for (const char* path : kControls)
    if (rd::Entity* e = entity().find(path)) out.push_back(e);
  return out;
}

void screensettings::resetLayout() {
  std::vector<std::string> names;
  for (rd::Entity* c : movableControls()) {
    const std::string name = controlName(entity(), *c);
    names.push_back(name);
    auto it = defaults_.find(name);
    if (auto* rt = c->get<rd::RectTransform>(); rt && it != defaults_.end()) rt->anchoredPosition = it->second;
  }
  settings::forgetControlPositions(names);
}

void screensettings::update() {
  auto* canvas = entity().get<rd::Canvas>();
  if (!canvas) return;
  // An ordinary canvas needs only the interface scale and the narrow placement; the rest of the
  // method is for the on-screen controls.
  if (!controls) {
    int w, h;
    windowSize(engine(), w, h);
    canvas->scaleFactor = settings::interfaceFactorFitting(w, h, fit.x, fit.y);
    auto* rt = narrowMove ? narrowMove->get<rd::RectTransform>() : nullptr;
    if (rt && narrowWidth > 0) {
      // Read just once, before this method first moves it. Read later, it could take narrowAt for
      // the wide spot.
      if (!wideAtKnown_) wideAt_ = rt->anchoredPosition;
      wideAtKnown_ = true;
      const float unit = rd::screenLayout(w, h).scale * canvas->scaleFactor;
      // unit is the number of pixels in one canvas unit. With a unit of 1.5, a screen 720 pixels
      // wide has 480 units, so a narrowWidth of 500 moves the element to narrowAt.
      rt->anchoredPosition = unit > 0 && w / unit < narrowWidth ? narrowAt : wideAt_;
    }
    return;
  }
  canvas->scaleFactor = settings::value("controlsSize") / 100.0f;
  if (auto* osc = entity().get<rd::OnScreenControls>()) {
    // Editing overrides both the opacity and the hiding, or the player could be arranging controls
    // he cannot see.
    osc->opacity = editing ? 1.0f : settings::value("controlsOpacity") / 100.0f;
    osc->alwaysHidden = !editing && settings::value("hideSticks") == 1;
    if (editing) canvas->alpha = 1;
  }
}

// --- the layout editor

screensettings* controlslayout::controls() const {
  rd::Entity* e = controls_.get();
  return e ? e->get<screensettings>() : nullptr;
}

// Switches the sticks, buttons and hotkeys of the whole tree, going through it with a stack of its
// own, and sets the editing flag to the opposite.
void controlslayout::setControlsLive(bool live) {
  rd::Entity* root = controls_.get();
  if (!root) return;
  if (auto* s = root->get<screensettings>()) s->editing = !live;
  // While editing, a drag moves a stick rather than shoots with it.
  std::vector<rd::Entity*> stack{root};
  while (!stack.empty()) {
    rd::Entity* e = stack.back();
    stack.pop_back();
    if (auto* v = e->get<rd::VirtualStick>()) v->enabled = live;
    if (auto* b = e->get<rd::Button>()) b->interactable = live;
    if (auto* k = e->get<rd::Hotkey>()) k->enabled = live;
    for (rd::Entity* c : e->children()) stack.push_back(c);
  }
}

void controlslayout::start() {
  rd::Entity* found = engine().findWithTag("onscreencontrols");
  if (!found) {
    // From the main menu: a copy to arrange, gone with the editor.
    found = engine().instantiate("UI/MobileSingleStickControl", rd::Vec3(0, 0, 0));
    // Decides what onDestroy does: a copy made here is destroyed, while controls that were already
    // there are given back.
    ownControls_ = found != nullptr;
  }
  controls_ = rd::EntityRef(found);
  setControlsLive(false);
  // Dragged over the display and the menu, under the editor's own panel.
  auto* canvas = found ? found->get<rd::Canvas>() : nullptr;
  auto* own = entity().get<rd::Canvas>();
  if (canvas && own) {
    controlsOrder_ = canvas->sortingOrder;
    // One below the editor's canvas: if that is drawn at 50, the controls go to 49. The old order
    // is kept for onDestroy.
    canvas->sortingOrder = own->sortingOrder - 1;
  }
  // The controls show whole while they are arranged.
  for (const char* tag : {"settingswindow", "pausemenu"})
    for (rd::Entity* w : engine().findAllWithTag(tag)) {
      w->setActive(false);
      hidden_.push_back(rd::EntityRef(w));
    }
}

void controlslayout::onDestroy() {
  // When the engine itself is going away there is nothing left to give back to.
  if (!rd::Engine::exists()) return;
  for (const rd::EntityRef& w : hidden_)
    if (rd::Entity* e = w.get()) e->setActive(true);
  if (ownControls_) {
    if (rd::Entity* c = controls_.get()) engine().destroy(c);
  } else {
    setControlsLive(true);
    if (rd::Entity* c = controls_.get())
      if (auto* canvas = c->get<rd::Canvas>()) canvas->sortingOrder = controlsOrder_;
  }
}

// A press picks a control, holding moves it and letting go stores it; dragged_ carries the control
// from frame to frame.
void controlslayout::update() {
  const rd::Input& in = engine().input;
  rd::Entity* root = controls_.get();
  auto* canvas = root ? root->get<rd::Canvas>() : nullptr;
  if (!canvas) return;
  if (closePressed(in)) {
    done();
    return;
  }
  int w, h;
  windowSize(engine(), w, h);
  const rd::CanvasFrame frame = rd::canvasFrame(*canvas, w, h);
  const rd::Vec2 p = in.pointer();
  if (in.pointerPressed()) {
    // Cleared first, so a press on the panel or on an empty spot drags nothing.
    dragged_.reset();
    bool onPanel = false;
    if (panel)
      if (auto* rt = panel->get<rd::RectTransform>())
        if (auto* own = entity().get<rd::Canvas>()) {
          // The panel belongs to the editor's canvas, whose scale can differ from that of the
          // controls, so the pointer is converted separately for each.
          const rd::CanvasFrame pf = rd::canvasFrame(*own, w, h);
          const glm::vec4 r = rt->canvasRect(pf.layoutSize);
          const rd::Vec2 u = p / pf.scale;
          onPanel = u.x >= r.x && u.x <= r.x + r.z && u.y >= r.y && u.y <= r.y + r.w;
        }
    if (!onPanel) {
      const rd::Vec2 u = p / frame.scale;
      // The last drawn lies on top.
      for (rd::Entity* c : controls()->movableControls()) {
        auto* rt = c->get<rd::RectTransform>();
        if (!rt || !c->activeInHierarchy()) continue;
        const glm::vec4 r = rt->canvasRect(frame.layoutSize);
        // The search goes on after a hit, so a later control replaces an earlier one beneath it.
        if (u.x >= r.x && u.x <= r.x + r.z && u.y >= r.y && u.y <= r.y + r.w) dragged_ = rd::EntityRef(c);
      }
    }
    last_ = p;
  }
  rd::Entity* d = dragged_.get();
  if (!d) return;
  auto* rt = d->get<rd::RectTransform>();
  if (!rt) return;
  // The frame of the release counts too, so the last bit of movement is not lost.
  if (in.pointerDown() || in.pointerReleased()) {
    // The pointer moves in pixels and the control in canvas units: 30 pixels at scale 1.5 are 20
    // units.
    rt->anchoredPosition += (p - last_) / frame.scale;
    // The control's centre stays on the screen.
    const glm::vec4 r = rt->canvasRect(frame.layoutSize);
    const rd::Vec2 centre{r.x + r.z / 2, r.y + r.w / 2};
    const rd::Vec2 kept{std::clamp(centre.x, 0.0f, frame.layoutSize.x), std::clamp(centre.y, 0.0f, frame.layoutSize.y)};
    // Pushes the control back by what its centre overshot: at 815 in a layout 800 wide it moves 15
    // to the left.
    rt->anchoredPosition += kept - centre;
    last_ = p;
  }
  // Also ends the drag when the pointer is up without a release having been seen in this frame.
  if (in.pointerReleased() || !in.pointerDown()) {
    settings::storeControlPosition(controlName(*root, *d), rt->anchoredPosition.x, rt->anchoredPosition.y);
    dragged_.reset();
  }
}

void controlslayout::reset() {
  // A drag still under way would store its position again after the reset had forgotten it.
  dragged_.reset();
  if (screensettings* s = controls()) s->resetLayout();
}

// The hidden windows and the controls are put back by onDestroy, so that any way of removing the
// editor restores them.
void controlslayout::done() { engine().destroy(&entity()); }

// The three components here keep running during a pause, since the settings can be opened from the
// pause window while the game clock stands still.
RD_COMPONENT(settingswindow, "settingswindow") {
  d.runsWhilePaused()
      .field("panel", &settingswindow::panel)
      .op("raise", &settingswindow::raise)
      .op("lower", &settingswindow::lower)
      .op("editLayout", &settingswindow::editLayout)
      .op("close", &settingswindow::close)
      .op("refresh", &settingswindow::refresh);
}

RD_COMPONENT(screensettings, "screensettings") {
  d.runsWhilePaused()
      .field("controls", &screensettings::controls)
      .field("fit", &screensettings::fit)
      .field("narrowWidth", &screensettings::narrowWidth)
      .field("narrowMove", &screensettings::narrowMove)
      .field("narrowAt", &screensettings::narrowAt);
}

RD_COMPONENT(controlslayout, "controlslayout") {
  d.runsWhilePaused()
      .field("panel", &controlslayout::panel)
      .op("reset", &controlslayout::reset)
      .op("done", &controlslayout::done);
}
