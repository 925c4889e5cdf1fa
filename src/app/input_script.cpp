/*
 * Turns the text of an input file into timed actions and plays them into an engine.
 * parseInputScript checks the lines and returns the actions sorted by time; installInputScript
 * hangs a hook on the engine's frame start that performs those that are due. The same text can
 * carry an options line and save files, which inputFileOptions and inputFileFiles pull out in
 * passes of their own while the action parser skips such lines. A malformed line stops the parse
 * with a reason; an action that cannot act later is handed to onFailure and the run goes on.
 */
#include "app/input_script.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/crash_report.h"
#include "app/state_fields.h"
#include "app/test_aids.h"
#include "dungeon/floor_seed.h"
#include "flow/scene_functions.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "platform/log.h"
#include "platform/ui_input.h"
#include "player/shooting.h"

namespace {
// Passes only if strtod used up the whole word: "12.5" gives 12.5, while "12.5s" stops at the s
// and fails. out is written even on failure, so look at the result first.
bool number(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}
// Accepts 0 to 1000000; a number too long for strtol comes back as its limit and fails the range
// test. On failure out keeps its old value, which "give" relies on: without a level the action's
// number stays -1.
bool wholeNumber(const std::string& s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}
// The rest of the line after its first `words` words, trimmed: names and texts may hold spaces.
std::string restAfter(const std::string& line, size_t words) {
  // For "1.5 press item (1)" and two words, p moves to 3, then to 9, and the rest is "item (1)". A
  // line with fewer words drives p to npos, the searches from there find nothing, and the result
  // is empty.
  size_t p = 0;
  for (size_t i = 0; i < words; ++i) {
    p = line.find_first_not_of(" \t", p);
    p = line.find_first_of(" \t", p);
  }
  const size_t b = line.find_first_not_of(" \t", p);
  if (b == std::string::npos) return "";
  // The carriage return is trimmed as well, so a file with Windows line ends gives the same names.
  const size_t e = line.find_last_not_of(" \t\r");
  return line.substr(b, e - b + 1);
}
// Lines of a scenario or a recording that are not timed actions.
bool isScenarioLine(const std::string& word) {
  return word == "options" || word == "expect" || word == "expect-at" || word == "run" || word == "file";
}

// A character's position in this string is its six-bit value, for writing in fileLine and for
// reading in fromBase64.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::optional<std::vector<uint8_t>> fromBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t pad = 0;
  // The length is a multiple of four here, so a text that is not empty has at least four
  // characters and the index size() - 2 is in range.
  if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int have = 0;
  for (size_t i = 0; i + pad < text.size(); ++i) {
    // strchr would also find the string's own terminator, so a zero character is ruled out first.
    // A '=' anywhere but in the final padding is not in the alphabet and fails the whole text.
    const char* at = text[i] ? std::strchr(kBase64, text[i]) : nullptr;
    if (!at) return std::nullopt;
    bits = (bits << 6 | static_cast<uint32_t>(at - kBase64)) & 0xffffff;
    have += 6;
    // Each character adds six bits and a byte leaves as soon as eight are there. "TWE=" has three
    // characters to read: after W there are 12 bits, one byte out and 4 kept; after E there are
    // 10, one byte out and 2 left over, which are dropped. The result is the two bytes of "Ma".
    if (have >= 8) {
      have -= 8;
      out.push_back(static_cast<uint8_t>(bits >> have));
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> inputFileOptions(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty()) continue;
    if (w[0] == "run") break;  // a scenario's later runs have options of their own
    // The first options line ends the search. One with nothing after it gives an empty list, the
    // same as a file without any.
    if (w[0] == "options") return {w.begin() + 1, w.end()};
  }
  return {};
}

bool isCarriedPath(const std::string& path) {
  const std::string dir = "Saves/";
  // The name must have at least one character and the whole path at most 80. The character test
  // below lets no slash through, so "Saves/slot1.txt" passes and "Saves/a/b" does not; the leading
  // dot is refused so that ".." cannot be a name.
  if (path.size() <= dir.size() || path.size() > 80 || path.compare(0, dir.size(), dir) != 0) return false;
  if (path[dir.size()] == '.') return false;
  for (size_t i = dir.size(); i < path.size(); ++i) {
    // isalnum is undefined for negative values, which a plain char above 127 may be; hence the
    // unsigned char.
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

// Three bytes become four characters; a last group of n bytes gives n + 1 characters and is filled
// up with '='. The single byte 0x4D gives the values 19 and 16, so "TQ==". With no bytes the line
// ends after the path, and inputFileFiles reads that as an empty file.
std::string fileLine(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string out = "file " + path + " ";
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t bits = static_cast<uint32_t>(bytes[i]) << 16;
    if (n > 1) bits |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) bits |= bytes[i + 2];
    for (size_t j = 0; j < 4; ++j) out += j <= n ? kBase64[(bits >> (18 - 6 * j)) & 63] : '=';
  }
  return out + "\n";
}

std::optional<std::vector<CarriedFile>> inputFileFiles(const std::string& text, std::string& error) {
  std::vector<CarriedFile> out;
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    // Comments are not cut off here: a line that starts with '#' has another first word and is
    // passed over, but a comment behind a file line counts as extra words and is refused.
    if (w.empty() || w[0] != "file") continue;
    std::optional<std::vector<uint8_t>> bytes;
    if (w.size() == 3) bytes = fromBase64(w[2]);
    if (w.size() == 2) bytes.emplace();  // an empty file
    // bytes is still unset if the word count was wrong or the base64 did not decode, so this one
    // test covers both before the value is moved out below.
    if (w.size() < 2 || w.size() > 3 || !isCarriedPath(w[1]) || !bytes) {
      error = "input line " + std::to_string(n) + ": file needs a path Saves/<name> and its bytes in base64";
      return std::nullopt;
    }
    out.push_back({w[1], std::move(*bytes)});
  }
  return out;
}

std::optional<std::vector<InputAction>> parseInputScript(const std::string& text, std::string& error) {
  std::vector<InputAction> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // The error message quotes the line as it was written, so a copy is taken before the comment
    // is cut off.
    std::string raw = line;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::vector<std::string> w;
    for (std::string t; ls >> t;) w.push_back(t);
    if (w.empty() || isScenarioLine(w[0])) continue;
    auto bad = [&](const std::string& why) {
      error = "input line " + std::to_string(n) + " (\"" + raw + "\"): " + why;
      return std::nullopt;
    };
    InputAction a;
    a.line = n;
    if (!number(w[0], a.at) || a.at < 0) return bad("it must start with a time in seconds");
    if (w.size() < 2) return bad("an action is missing");
    a.kind = w[1];
    // The time is left out because crash_report::note puts the run's own time in front.
    a.source = restAfter(line, 1);
    if (a.kind == "press" || a.kind == "key" || a.kind == "key-down" || a.kind == "key-up") {
      if (w.size() < 3) return bad(a.kind + " needs a name");
      a.name = restAfter(line, 2);  // entity paths may hold spaces ("item (1)")
      if (a.kind != "press" && w.size() != 3) return bad(a.kind + " takes one name");
    } else if (a.kind == "button" || a.kind == "button-down" || a.kind == "button-up") {
      if (w.size() != 3 || !wholeNumber(w[2], a.number) || a.number > 31)
        return bad(a.kind + " needs a gamepad button, 0 to 31");
    } else if (a.kind == "touch") {
      // A finger besides the first (the first is the pointer), as the window reports it.
      double x, y;
      if (w.size() != 6 || (w[2] != "down" && w[2] != "move" && w[2] != "up") || !wholeNumber(w[3], a.number) ||
          a.number < 1 || !number(w[4], x) || !number(w[5], y))
        return bad("touch needs down, move or up, a finger from 1, then x y in window pixels");
      a.name = w[2];
      a.point = rd::Vec3(static_cast<float>(x), static_cast<float>(y), 0);
    } else if (a.kind == "floorseed") {
      char* end = nullptr;
      // Seeds go past the million that wholeNumber allows, so this reads a long long and checks
      // the range before narrowing it. With a wrong word count end stays null; the size test below
      // comes first and keeps it from being read.
      const long long v = w.size() == 3 ? std::strtoll(w[2].c_str(), &end, 10) : 0;
      if (w.size() != 3 || *end != '\0' || v < floor_seed::kLowest || v > floor_seed::kHighest)
        return bad("floorseed needs a seed from 1 to 2147483647");
      a.number = static_cast<int>(v);
    } else if (a.kind == "axis") {
      double v;
      if (w.size() != 4 || !number(w[3], v)) return bad("axis needs a name and a value");
      a.name = w[2];
      a.value = static_cast<float>(v);
    } else if (a.kind == "open") {
      // A window opens at the origin; anything else can be placed at a point.
      double x = 0, y = 0, z = 0;
      if (w.size() == 6 && number(w[3], x) && number(w[4], y) && number(w[5], z)) {
        a.point = rd::Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
      } else if (w.size() != 3) {
        return bad("open takes one template name and maybe x y z");
      }
      a.name = w[2];
    } else if (a.kind == "pointer") {
      // The mouse or a finger, in window pixels from the bottom-left.
      double x, y;
      if (w.size() != 5 || (w[2] != "press" && w[2] != "move" && w[2] != "release") || !number(w[3], x) ||
          !number(w[4], y))
        return bad("pointer needs press, move or release, then x y in window pixels");
      a.name = w[2];
      a.point = rd::Vec3(static_cast<float>(x), static_cast<float>(y), 0);
    } else if (a.kind == "slider") {
      double v;
      // The value stands before the path so that the path can take the rest of the line, spaces
      // included.
      if (w.size() < 4 || !number(w[2], v)) return bad("slider needs a value and an entity path");
      a.value = static_cast<float>(v);
      a.name = restAfter(line, 3);
    } else if (a.kind == "scene") {
      if (w.size() != 3) return bad("scene takes one scene name");
      a.name = w[2];
    } else if (a.kind == "use" || a.kind == "end") {
      if (w.size() != 2) return bad(a.kind + " takes nothing more");
    } else if (a.kind == "window") {
      // The window's size changed (a recording replays it on a headless run's nominal screen).
      if (w.size() != 4 || !wholeNumber(w[2], a.number) || !wholeNumber(w[3], a.height) || a.number < 64 ||
          a.height < 64 || a.number > 16384 || a.height > 16384)
        return bad("window needs a width and a height, each from 64 to 16384 pixels");
    } else if (a.kind == "warp") {
      double x, y, z;
      if (w.size() != 5 || !number(w[2], x) || !number(w[3], y) || !number(w[4], z)) return bad("warp needs x y z");
      a.point = rd::Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    } else if (a.kind == "set") {
      if (w.size() < 4) return bad("set needs a field and a value");
      a.name = w[2];
      // Field names are checked while parsing, so a misspelt one stops the file before the run
      // starts. Whether the value fits is found out only when the action runs.
      const StateField* f = findStateField(a.name);
      if (!f) return bad("\"" + a.name + "\" is no field of data or inventory");
      if (!f->set) return bad("\"" + a.name + "\" is not set from a text");
      a.text = restAfter(line, 3);
    } else if (a.kind == "give") {
      if (w.size() < 3 || !isItemKind(w[2])) return bad("give needs an item kind, then a level or epic");
      a.name = w[2];
      // The order is fixed: a level only as the fourth word, epic once and before any property.
      // "give <kind> 5 epic isPickaxe" sets number to 5, epic to true and adds one property.
      for (size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "epic" && !a.epic && a.properties.empty())
          a.epic = true;
        else if (i == 3 && wholeNumber(w[i], a.number))
          continue;
        else if (isItemProperty(w[i]))
          a.properties.push_back(w[i]);
        else
          return bad("give takes an item kind, then a level, then epic, then properties such as isPickaxe");
      }
    } else if (a.kind == "equip") {
      if (w.size() != 3 || !wholeNumber(w[2], a.number) || a.number > 20)
        return bad("equip needs a backpack slot, 0 to 20");
    } else if (a.kind == "crash") {
      // Test aid: the game fails as a fault would make it, for the crash report.
      if (w.size() != 3 || (w[2] != "segv" && w[2] != "abort" && w[2] != "throw"))
        return bad("crash takes segv, abort or throw");
      a.name = w[2];
    } else if (a.kind == "goto") {
      if (w.size() < 3) return bad("goto needs a name or tag");
      a.name = restAfter(line, 2);
    } else {
      return bad("unknown action \"" + a.kind + "\"");
    }
    out.push_back(a);
  }
  // The hook stops at the first action that is not yet due, so the list must be in time order. The
  // sort is stable because lines with the same time must act in file order, such as a key-down
  // before its key-up.
  std::stable_sort(out.begin(), out.end(), [](const InputAction& x, const InputAction& y) { return x.at < y.at; });
  return out;
}

namespace {
[[noreturn]] void crashNow(const std::string& how) {
  if (how == "throw") throw std::runtime_error("a test aid threw");
  if (how == "abort") std::abort();
  // raise returns if a handler for the signal does; the abort after it keeps the promise not to
  // return.
  std::raise(SIGSEGV);
  std::abort();
}
}  // namespace

bool isPlayerInput(const std::string& kind) {
  return isInputState(kind) || kind == "press" || kind == "slider" || kind == "use" || kind == "end";
}

// installInputScript does not note the kinds listed here, since the input log sees them for
// itself. A new kind that the log cannot see must stay out of this list or it would go unrecorded.
bool isInputState(const std::string& kind) {
  return kind == "window" || kind == "key" || kind == "key-down" || kind == "key-up" || kind == "axis" ||
         kind == "button" || kind == "button-down" || kind == "button-up" || kind == "pointer" || kind == "touch";
}

bool pressEntity(rd::Engine& engine, const std::string& path) {
  rd::Entity* e = engine.find(path);
  if (!e) return false;
  // Noted before the click, so the line is already in the log if the click brings the game down.
  crash_report::note(engine.time.runTime, "press " + path);
  if (auto* b = e->get<rd::Button>()) {
    b->click();
    return true;
  }
  // Without a button, each component gets the click. The size is read anew on every round because
  // a click handler may change the list.
  for (size_t i = 0; i < e->components().size(); ++i) e->components()[i]->onPointerClick();
  return true;
}

void installInputScript(rd::Engine& engine, std::vector<InputAction> actions,
                        std::function<void(const InputAction&, const std::string&)> onFailure) {
  if (!onFailure)
    onFailure = [](const InputAction& a, const std::string& why) {
      rd::logError("input line " + std::to_string(a.line) + ": " + why);
    };
  // The list and the index of the next action sit behind a shared pointer, so copies of the hook
  // move one common position forward.
  auto state = std::make_shared<std::pair<std::vector<InputAction>, size_t>>(std::move(actions), 0);
  engine.frameStartHooks.push_back([state, onFailure](rd::Engine& e) {
    auto& [list, next] = *state;
    // All actions that are due run in this one frame. The tiny tolerance keeps an action at
    // exactly the frame's time from slipping to the next frame through rounding.
    while (next < list.size() && list[next].at <= e.time.runTime + 1e-9) {
      // The index moves on before the action runs, so one that throws or fails is not tried again.
      const InputAction& a = list[next++];
      std::string why;
      // Acts the input state does not show are told to the input log; a press tells it itself.
      if (!isInputState(a.kind) && a.kind != "press" && a.kind != "end") crash_report::note(e.time.runTime, a.source);
      if (a.kind == "press") {
        if (!pressEntity(e, a.name)) onFailure(a, "nothing to press at \"" + a.name + "\"");
      } else if (a.kind == "key") {
        e.input.pressKey(a.name);
        e.input.releaseKey(a.name);
      } else if (a.kind == "key-down") {
        e.input.pressKey(a.name);
      } else if (a.kind == "key-up") {
        e.input.releaseKey(a.name);
      } else if (a.kind == "button") {
        e.input.pressButton(a.number);
        e.input.releaseButton(a.number);
      } else if (a.kind == "button-down") {
        e.input.pressButton(a.number);
      } else if (a.kind == "button-up") {
        e.input.releaseButton(a.number);
      } else if (a.kind == "touch") {
        using Phase = rd::UiInputSystem::Phase;
        // The parser lets only down, up and move through, so whatever is left is a move.
        const Phase phase = a.name == "down" ? Phase::Down : a.name == "up" ? Phase::Up : Phase::Move;
        if (auto* ui = e.system<rd::UiInputSystem>())
          ui->inject(a.number, phase, {a.point.x, a.point.y});
        else
          onFailure(a, "this run takes no touches");
      } else if (a.kind == "floorseed") {
        floor_seed::askNext(a.number);
      } else if (a.kind == "window") {
        // Only a headless run can be resized this way; with any other backend the cast gives null
        // and the line does nothing.
        if (auto* headless = dynamic_cast<rd::HeadlessBackend*>(e.backend())) headless->setSize(a.number, a.height);
      } else if (a.kind == "axis") {
        e.input.setAxis(a.name, a.value);
      } else if (a.kind == "pointer") {
        const rd::Vec2 p{a.point.x, a.point.y};
        if (a.name == "press")
          e.input.pointerPress(p);
        else if (a.name == "release")
          e.input.pointerRelease(p);
        else
          e.input.pointerMove(p);
      } else if (a.kind == "slider") {
        rd::Entity* w = e.find(a.name);
        auto* slider = w ? w->get<rd::Slider>() : nullptr;
        // As a finger would: a slider that takes no input does not move.
        if (slider && slider->interactable)
          slider->setValue(a.value);
        else
          onFailure(a, "no slider to move at \"" + a.name + "\"");
      } else if (a.kind == "scene") {
        if (e.assets.sceneDocument(a.name))
          e.loadScene(a.name);
        else
          onFailure(a, "no scene \"" + a.name + "\"");
      } else if (a.kind == "use") {
        // Without a hero this passes quietly and onFailure is not called.
        if (shooting* s = shooting::hero()) s->ActivatevUSE();
      } else if (a.kind == "crash") {
        crashNow(a.name);
      } else if (a.kind == "warp") {
        placeHero(a.point);
      } else if (a.kind == "open") {
        if (!e.instantiate(a.name, a.point)) onFailure(a, "no template \"" + a.name + "\"");
      } else if (a.kind == "set") {
        if (!setStateField(a.name, parseValueText(a.text), why)) onFailure(a, why);
      } else if (a.kind == "give") {
        if (!giveItem(e, a.name, a.number, a.epic, a.properties, why)) onFailure(a, why);
      } else if (a.kind == "equip") {
        if (!equipBackpackSlot(a.number, why)) onFailure(a, why);
      } else if (a.kind == "goto") {
        // An "end" action matches none of these branches and passes without effect.
        if (!gotoEntity(e, a.name, why)) onFailure(a, why);
      }
    }
  });
}
