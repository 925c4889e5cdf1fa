#include "presentation/notices.h"

#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "presentation/messagebox.h"
#include "presentation/notice_components.h"

namespace {

// Above the windows (30) and the dialogue box (50), below the fades (100).
constexpr int kNoticeInFront = 60;

// Floating texts lie flat on the ground plane, facing the camera above.
rd::Quat flat() { return rd::eulerDegrees(rd::Vec3(90, 0, 0)); }

rd::Entity* placeNearHero(const char* templateName, rd::Vec3 offset) {
  if (!rd::Engine::exists()) return nullptr;
  rd::Engine& eng = rd::engine();
  rd::Entity* hero = eng.findWithTag("Player");
  if (!hero) {
    rd::logLine(std::string(templateName) + ": no hero to show it at");
    return nullptr;
  }
  return eng.instantiate(templateName, hero->transform.position() + offset, flat());
}

rd::Entity* placeAt(const char* templateName, rd::Vec3 where) {
  if (!rd::Engine::exists()) return nullptr;
  return rd::engine().instantiate(templateName, where, flat());
}

rd::Entity* placeNotice(const std::string& message) {
  rd::Entity* e = placeNearHero("OSmessage", rd::Vec3(0, 1, 0));
  if (e)
    if (auto* s = e->get<OSmessageScript>()) s->messageStr = message;
  return e;
}

rd::Text* firstText(rd::Entity* e) { return e ? e->getInChildren<rd::Text>(true) : nullptr; }

// Best-fit sizing is a front-end feature; use it where the text widget has it.
template <class T>
void enableBestFit(T& t) {
  if constexpr (requires { t.bestFit = true; })
    t.bestFit = true;
  else if constexpr (requires { t.resizeTextForBestFit = true; })
    t.resizeTextForBestFit = true;
}

}  // namespace

namespace general_functions {

void showOSmessage(const std::string& message) { placeNotice(message); }

void showOSmessage(const std::string& message, int fontSize, rd::Color fontColor) {
  rd::Text* t = firstText(placeNotice(message));
  if (!t) return;
  t->color = fontColor;
  t->fontSize = fontSize;
}

void showOSmessage(const std::string& message, float fontSize, rd::Color fontColor, bool displayOnUICanvas) {
  rd::Entity* e = placeNotice(message);
  rd::Text* t = firstText(e);
  if (!t) return;
  t->color = fontColor;
  if (!displayOnUICanvas) return;
  // On the screen it is drawn in front of open windows and dialogue boxes
  // (a failed save is reported while the character screen is open).
  if (auto* canvas = e->get<rd::Canvas>()) {
    canvas->screenSpace = true;
    canvas->sortingOrder = kNoticeInFront;
  }
  enableBestFit(*t);
  if (rd::Entity* first = e->child(0)) first->transform.setLocalScale(rd::Vec3(fontSize, fontSize, fontSize));
}

rd::Entity* ShowMessage(const std::string& message) {
  if (!rd::Engine::exists()) return nullptr;
  rd::Entity* box = rd::engine().instantiate("messagebox", rd::Vec3(0, 0, 0));
  if (!box) return nullptr;
  // The box just placed, not whichever box a tag search would find first.
  if (auto* s = box->getInChildren<messageboxscript>(true)) s->messagetext = message;
  return box;
}

void showHitBox(int hit, rd::Vec3 hitPosition, bool critical) {
  rd::Entity* e = placeAt("hitBox", hitPosition);
  if (!e) return;
  if (auto* s = e->get<hitBoxScript>()) {
    s->hitValue = hit;
    s->critical = critical;
  }
}

void showHitBox(int hit, rd::Vec3 hitPosition, rd::Color textcolor) {
  rd::Entity* e = placeAt("hitBox", hitPosition);
  if (!e) return;
  if (rd::Text* t = firstText(e)) t->color = textcolor;
  if (auto* s = e->get<hitBoxScript>()) s->hitValue = hit;
}

void showHealBox(int hit, rd::Vec3 hitPosition) {
  rd::Entity* e = placeAt("healBox", hitPosition);
  if (!e) return;
  if (auto* s = e->get<healBoxScript>()) s->healValue = hit;
}

void showExpBox(int value) {
  rd::Entity* e = placeNearHero("expBox", rd::Vec3(0, 0, -4));
  if (!e) return;
  if (auto* s = e->get<expBoxScript>()) s->expValue = value;
}

}  // namespace general_functions
