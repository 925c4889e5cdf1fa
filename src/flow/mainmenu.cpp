/*
 * Runs the main menu: it keeps the layout matched to the window each frame, starts or continues a
 * game, opens side windows and switches the game service on or off. Starting and continuing share
 * one path: a flag in data is set, the start buttons are disarmed, and startGame loads the scene a
 * second later under a fade. The service switch is remembered in storage as GPGState and replayed
 * in start, where sign-in may later fail and turn it off again.
 */
#include "flow/mainmenu.h"

#include <iterator>

#include "flow/game_settings.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/entity_ref.h"
#include "presentation/fades.h"
#include "presentation/notices.h"
#include "state/data.h"

namespace {
// Where the narrow layout puts the menu's parts: the logo, the three main
// buttons, then the others in one column under them.
struct NarrowSpot {
  const char* path;
  rd::Vec2 at, size;
};
// Entry i here and entry i of wideSpots_ describe the same part; arrange relies on that shared
// order.
const NarrowSpot kNarrowMenu[] = {{"title", {0, 212}, {400, 100}},
                                  {"buttons", {0, 22}, {240, 220}},
                                  {"settings", {0, -128}, {180, 44}},
                                  {"restore", {0, -184}, {180, 44}},
                                  {"gpg", {0, -240}, {180, 44}}};

const char* kCredits =
    "RUNEDEEP\n\nDesign, code and pixel art:\nthe Runedeep team\n\nBuilt with SDL2, SDL2_ttf, SDL2_image, Box2D, GLM "
    "and nlohmann-json.\n\nThank you for playing!\n<to close this box just click it>";
}  // namespace

void mainmenu::start() {
  for (const NarrowSpot& n : kNarrowMenu) {
    rd::Entity* e = entity().find(n.path);
    auto* rt = e ? e->get<rd::RectTransform>() : nullptr;
    // A part that is missing still gets an entry, which keeps the two lists aligned by index.
    // These positions must be recorded before the first fit, since arrange overwrites them.
    wideSpots_.push_back(rt ? Spot{rt->anchoredPosition, rt->sizeDelta} : Spot{n.at, n.size});
  }
  fit();
  engine().targetFrameRate = 60;
  engine().vSyncCount = 0;
  // The player's own choices, where made, stand over those.
  settings::applyStored(engine());
  // A first run has no stored state and reads as 0, so the service starts switched off.
  int state = engine().storage.getInt("GPGState", 0);
  if (state == 1) EnableGPG();
  if (state == 0) DisableGPG();
}

void mainmenu::update() { fit(); }

void mainmenu::fit() {
  auto* canvas = entity().get<rd::Canvas>();
  // An empty list means start has not recorded the wide layout yet, and arranging now would lose
  // it.
  if (!canvas || wideSpots_.empty()) return;
  rd::Backend* b = engine().backend();
  const int w = b ? b->width() : 800, h = b ? b->height() : 480;
  // The layout that shows it larger.
  const float wide = settings::interfaceFactorFitting(w, h, wideWidth, wideHeight),
              tall = settings::interfaceFactorFitting(w, h, narrowWidth, narrowHeight);
  // A portrait window takes the column where both fit as well.
  const bool n = tall > wide * 1.05f || (h > w && tall >= wide);
  // The column must be more than 5 percent larger to win in a landscape window. With automatic
  // scale and a layout scale of 0.6, a 480 x 800 window gives about 1.0 for wide and 1.33 for
  // tall, so the column is used at 1.33.
  canvas->scaleFactor = n ? tall : wide;
  // The scale is set every frame, but the parts are moved only when the layout changes over.
  if (n != narrow_) arrange(n);
}

void mainmenu::arrange(bool n) {
  narrow_ = n;
  for (size_t i = 0; i < std::size(kNarrowMenu) && i < wideSpots_.size(); ++i) {
    rd::Entity* e = entity().find(kNarrowMenu[i].path);
    auto* rt = e ? e->get<rd::RectTransform>() : nullptr;
    if (!rt) continue;
    rt->anchoredPosition = n ? kNarrowMenu[i].at : wideSpots_[i].at;
    rt->sizeDelta = n ? kNarrowMenu[i].size : wideSpots_[i].size;
  }
}

void mainmenu::removePressHandler() {
  // Every button of the menu stops taking presses for the menu.
  pressHandlerRemoved_ = true;
  // Walks the whole entity tree with an explicit stack, so start buttons are found at any depth.
  std::vector<rd::Entity*> stack{&entity()};
  while (!stack.empty()) {
    rd::Entity* e = stack.back();
    stack.pop_back();
    if (auto* b = e->get<rd::Button>())
      std::erase_if(b->onClick, [&](const rd::UiBinding& x) {
        bool menuPress = x.component == "mainmenu" && (x.op == "startgame" || x.op == "loadgame");
        // Each removed binding is kept with a reference to its button so that restorePressHandler
        // can put it back. Other bindings, such as credits or settings, stay in place.
        if (menuPress) removed_.push_back({rd::EntityRef(e), x});
        return menuPress;
      });
    for (rd::Entity* c : e->children()) stack.push_back(c);
  }
}

void mainmenu::restorePressHandler() {
  // A button destroyed in the meantime yields null and is skipped. Restored bindings go to the end
  // of the button's list.
  for (auto& [ref, binding] : removed_)
    if (rd::Entity* e = ref.get())
      if (auto* b = e->get<rd::Button>()) b->onClick.push_back(binding);
  removed_.clear();
  pressHandlerRemoved_ = false;
}

void mainmenu::startgame() {
  // Guards the one-second wait before the scene loads: a second call must not schedule another
  // load or set the flag for the other kind of start.
  if (pressHandlerRemoved_) return;
  data::startNewGame = true;
  removePressHandler();
  invoke("startGame", 1.0f);
  general_functions::FadeScreenOut();
}

void mainmenu::loadgame() {
  if (pressHandlerRemoved_) return;
  // The flag is set before loading, so a failed load has to clear it again; otherwise a new game
  // started afterwards would carry both flags.
  data::startLoadedGame = true;
  removePressHandler();
  // Statistics and backpack must both read (nothing is applied otherwise); the
  // depot is optional.
  if (!loadSavedGame()) {
    // The menu can be used again, for a new game as well.
    loadFailed_ = true;
    data::startLoadedGame = false;
    restorePressHandler();
    return;
  }
  invoke("startGame", 1.0f);
  general_functions::FadeScreenOut();
}

// New and loaded games both enter through the prologue; the flags in data tell them apart.
void mainmenu::startGame() { engine().loadScene("prologue"); }

void mainmenu::showCredits() {
  rd::Entity* box = general_functions::ShowMessage(kCredits);
  if (!box) return;
  if (auto* text = box->getInChildren<rd::Text>(true)) text->fontSize = 12;
}

void mainmenu::openSettings() {
  // Looked up by tag first, so repeated presses do not stack several settings windows.
  if (!engine().findWithTag("settingswindow")) engine().instantiate("UI/settings", rd::Vec3(0, 0, 0));
}

void mainmenu::openRestore() {
  if (!engine().findWithTag("restorewindow")) engine().instantiate("UI/restore", rd::Vec3(0, 0, 0));
}

void mainmenu::EnableGPG() {
  if (gpgOff) gpgOff->setActive(false);
  // The choice is stored before the sign-in result is known. A failed sign-in ends in DisableGPG,
  // which writes 0 back, so the next start does not try again by itself.
  engine().storage.setInt("GPGState", 1);
  Authenticate();
}

void mainmenu::DisableGPG() {
  if (gpgOff) gpgOff->setActive(true);
  if (gpgON) gpgON->setActive(false);
  engine().storage.setInt("GPGState", 0);
  // Also runs at startup when the state is 0, so a session the service still holds is ended there
  // too.
  if (engine().services && engine().services->isSignedIn()) engine().services->signOut();
}

void mainmenu::Authenticate() {
  auto& s = engine().services;
  if (!s) return;
  // The menu may be gone by the time sign-in finishes, so the service is given a check on the
  // entity to go with the callback's plain this pointer.
  rd::EntityRef self(&entity());
  s->startAndSignIn([self] { return static_cast<bool>(self); }, [this](bool ok) { SignInCallback(ok); });
}

void mainmenu::SignInCallback(bool success) {
  if (success) {
    // The ON marker appears only once sign-in has succeeded; until then EnableGPG has merely
    // hidden the OFF marker.
    if (gpgON) gpgON->setActive(true);
  } else {
    DisableGPG();
  }
}

RD_COMPONENT(mainmenu, "mainmenu") {
  d.field("gpgOff", &mainmenu::gpgOff)
      .field("gpgON", &mainmenu::gpgON)
      .op("startgame", &mainmenu::startgame)
      .op("loadgame", &mainmenu::loadgame)
      .op("startGame", &mainmenu::startGame)
      .op("showCredits", &mainmenu::showCredits)
      .op("openSettings", &mainmenu::openSettings)
      .op("openRestore", &mainmenu::openRestore)
      .op("EnableGPG", &mainmenu::EnableGPG)
      .op("DisableGPG", &mainmenu::DisableGPG)
      .op("Authenticate", &mainmenu::Authenticate);
}
