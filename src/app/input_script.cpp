#include "app/input_script.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "flow/scene_functions.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "player/shooting.h"

namespace {
bool number(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}
}  // namespace

std::optional<std::vector<InputAction>> parseInputScript(const std::string& text, std::string& error) {
  std::vector<InputAction> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string raw = line;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty()) continue;
    auto bad = [&](const std::string& why) {
      error = "input line " + std::to_string(n) + " (\"" + raw + "\"): " + why;
      return std::nullopt;
    };
    InputAction a;
    if (!number(w[0], a.at) || a.at < 0) return bad("it must start with a time in seconds");
    if (w.size() < 2) return bad("an action is missing");
    a.kind = w[1];
    if (a.kind == "press" || a.kind == "key") {
      if (w.size() < 3) return bad(a.kind + " needs a name");
      // Entity paths may hold spaces ("item (1)").
      std::string rest = line.substr(line.find(w[1]) + w[1].size());
      size_t b = rest.find_first_not_of(" \t"), e = rest.find_last_not_of(" \t\r");
      a.name = rest.substr(b, e - b + 1);
      if (a.kind == "key" && w.size() != 3) return bad("key takes one name");
    } else if (a.kind == "axis") {
      double v;
      if (w.size() != 4 || !number(w[3], v)) return bad("axis needs a name and a value");
      a.name = w[2];
      a.value = static_cast<float>(v);
    } else if (a.kind == "open") {
      if (w.size() != 3) return bad("open takes one template name");
      a.name = w[2];
    } else if (a.kind == "use") {
      if (w.size() != 2) return bad("use takes nothing more");
    } else if (a.kind == "warp") {
      double x, y, z;
      if (w.size() != 5 || !number(w[2], x) || !number(w[3], y) || !number(w[4], z))
        return bad("warp needs x y z");
      a.point = rd::Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    } else {
      return bad("unknown action \"" + a.kind + "\"");
    }
    out.push_back(a);
  }
  std::stable_sort(out.begin(), out.end(), [](const InputAction& x, const InputAction& y) { return x.at < y.at; });
  return out;
}

bool pressEntity(rd::Engine& engine, const std::string& path) {
  rd::Entity* e = engine.find(path);
  if (!e) return false;
  if (auto* b = e->get<rd::Button>()) {
    b->click();
    return true;
  }
  for (size_t i = 0; i < e->components().size(); ++i) e->components()[i]->onPointerClick();
  return true;
}

void installInputScript(rd::Engine& engine, std::vector<InputAction> actions) {
  auto state = std::make_shared<std::pair<std::vector<InputAction>, size_t>>(std::move(actions), 0);
  engine.frameStartHooks.push_back([state](rd::Engine& e) {
    auto& [list, next] = *state;
    while (next < list.size() && list[next].at <= e.time.time + 1e-9) {
      const InputAction& a = list[next++];
      if (a.kind == "press") {
        if (!pressEntity(e, a.name)) rd::logError("input: nothing to press at \"" + a.name + "\"");
      } else if (a.kind == "key") {
        e.input.pressKey(a.name);
        e.input.releaseKey(a.name);
      } else if (a.kind == "axis") {
        e.input.setAxis(a.name, a.value);
      } else if (a.kind == "use") {
        if (shooting* s = shooting::hero()) s->ActivatevUSE();
      } else if (a.kind == "warp") {
        placeHero(a.point);
      } else if (a.kind == "open") {
        e.instantiate(a.name, rd::Vec3(0, 0, 0));
      }
    }
  });
}
