#include "app/command_line.h"

#include <charconv>
#include <cstdlib>

namespace {
bool toDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && out >= 0 && out < 1e9;
}
bool toU64(const std::string& s, uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}
}  // namespace

const char* commandLineHelp() {
  return "usage: runedeep [options]\n"
         "  --headless            run without a window (fixed 1/60 s frames)\n"
         "  --data-dir DIR        persistent data folder (default: the system's per-user folder)\n"
         "  --content DIR         content folder\n"
         "  --seed N              seed of the random source\n"
         "  --play new|continue   press the main menu's new-game or continue button\n"
         "  --seconds S           run S seconds of game time, then exit\n"
         "  --input FILE          replay timed input: '<seconds> press <entity path>' | 'key <name>' |\n"
         "                        'axis <name> <value>' | 'use' | 'warp <x> <y> <z>' | 'open <template>';\n"
         "                        '#' starts a comment\n"
         "  --report              print one line of JSON with the game state at exit\n"
         "  --report-map          include the current floor grid in the report\n"
         "  --screenshot FILE     write a PNG of the frame at --at seconds, then exit\n"
         "  --at SECONDS          game time of the screenshot (default 5)\n"
         "  --fullscreen          start in fullscreen\n"
         "  --validate-content    check every template and scene, exit non-zero on problems\n"
         "  --help                this text\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      c.headless = true;
    } else if (a == "--report") {
      c.report = true;
    } else if (a == "--report-map") {
      c.report = true;
      c.reportMap = true;
    } else if (a == "--validate-content") {
      c.validateContent = true;
    } else if (a == "--fullscreen") {
      c.fullscreen = true;
    } else if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--data-dir") {
      if (!value(c.dataDir)) return std::nullopt;
    } else if (a == "--content") {
      if (!value(c.contentDir)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(c.inputFile)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(c.screenshot)) return std::nullopt;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      uint64_t s;
      if (!toU64(v, s)) {
        error = "option --seed needs a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      c.seed = s;
    } else if (a == "--seconds" || a == "--at") {
      if (!value(v)) return std::nullopt;
      double d;
      if (!toDouble(v, d)) {
        error = "option " + a + " needs a number of seconds, not \"" + v + "\"";
        return std::nullopt;
      }
      if (a == "--seconds")
        c.seconds = d;
      else
        c.screenshotAt = d;
    } else if (a == "--play") {
      if (!value(v)) return std::nullopt;
      if (v != "new" && v != "continue") {
        error = "option --play takes new or continue, not \"" + v + "\"";
        return std::nullopt;
      }
      c.play = v;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return c;
}
