#ifdef __EMSCRIPTEN__
#include "app/web.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/report.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/ui_input.h"

namespace {
rd::Engine* running = nullptr;
std::string answer;  // the last reply to the page, valid until its next call

void frame(void*) {
  if (running->quitRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  running->step();
}

const char* reply(const nlohmann::json& j) {
  answer = j.dump();
  return answer.c_str();
}
}  // namespace

void runInBrowser(rd::Engine& engine) {
  running = &engine;
  EM_ASM(if (Module['onGameLoop']) Module['onGameLoop']());
  emscripten_set_main_loop_arg(frame, nullptr, 0, true);
}

extern "C" {

// The report that --report prints.
EMSCRIPTEN_KEEPALIVE const char* runedeep_report() {
  if (!running) return reply(nullptr);
  answer = gameReport(*running, ReportOptions{});
  return answer.c_str();
}

// Where to touch a widget ("MainMenu/buttons/newgame"): its centre in drawing
// pixels from the top-left, with the drawing's size; null when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* runedeep_locate(const char* path) {
  if (!running || !running->backend() || !path) return reply(nullptr);
  rd::Entity* e = running->find(path);
  auto* rt = e ? e->get<rd::RectTransform>() : nullptr;
  rd::Vec2 at;
  if (!rt || !rd::widgetWindowCenter(*running, *rt, at)) return reply(nullptr);
  int w = running->backend()->width(), h = running->backend()->height();
  return reply({{"x", at.x}, {"y", h - at.y}, {"width", w}, {"height", h}});
}

}  // extern "C"
#endif
