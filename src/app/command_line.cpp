/*
 * Turns the argument list into a CommandLine, or into an error message that names the bad option
 * or value. One pass over the arguments fills the fields, and each value is checked as it is read,
 * so the first mistake ends the parsing. Rules that tie options together are tested after the
 * pass, which makes them independent of the order in which the options were given. The help text
 * is a separate literal, and screenshotFileName later derives the numbered file names from the
 * parsed options.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {
// The whole string must be one number in [0, 1e9). The range test also refuses "inf" and "nan",
// which strtod accepts, because a comparison with NaN is false.
bool toDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && out >= 0 && out < 1e9;
}
// Takes decimal digits only: from_chars accepts neither a plus sign nor leading spaces, refuses a
// minus for an unsigned type and reports overflow. The end pointer test refuses trailing text such
// as "12a".
bool toU64(const std::string& s, uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}
}  // namespace

// The parser does not read this text, so a new option has to be added both here and in
// parseCommandLine. The defaults it quotes (5, 1/60 s) repeat the initial values in CommandLine.
const char* commandLineHelp() {
  return "usage: runedeep [options]\n"
         "  --headless            run without a window (fixed 1/60 s frames)\n"
         "  --data-dir DIR        persistent data folder (default: the system's per-user folder)\n"
         "  --content DIR         content folder\n"
         "  --seed N              seed of the random source\n"
         "  --play new|continue   press the main menu's new-game or continue button\n"
         "  --play bot            start a new game and let the bot play it through the controls\n"
         "  --soak                check the game's state every game minute and print what was found\n"
         "                        (with the bot: floors, kills, deaths, memory and frame times at the end)\n"
         "  --wall-seconds S      stop after S seconds of real time\n"
         "  --software            draw the window with SDL's software renderer instead of the GPU\n"
         "  --seconds S           run S seconds of game time, then exit\n"
         "  --input FILE          replay timed input, one line each: '<seconds> <action>', where the action is\n"
         "                          press <entity path>     a button or an entity clicked\n"
         "                          key <name>              a key pressed and released\n"
         "                          axis <name> <value>     a stick axis held (Horizontal, Vertical, ...)\n"
         "                          use                     the use button\n"
         "                          slider <value> <path>   a slider's value set (as the bot does)\n"
         "                          key-down <name>, key-up <name>  a key held from this frame, let go\n"
         "                          button <n>, button-down <n>, button-up <n>  a gamepad button\n"
         "                          pointer press|move|release <x> <y>  the mouse or first finger, in window\n"
         "                                                  pixels from the bottom-left\n"
         "                          touch down|move|up <id> <x> <y>  a further finger (id from 1)\n"
         "                          end                     the run ends here (without --seconds)\n"
         "                        and the test aids\n"
         "                          warp <x> <y> <z>        move the hero\n"
         "                          open <template> [x y z] place a window (or any template at a point)\n"
         "                          set <field> <value>     a field of data or inventory, then its refresh\n"
         "                          give <kind> [<level>] [epic]  a generated item into the backpack\n"
         "                          equip <slot>            wear the item in that backpack slot\n"
         "                          goto <name or tag>      the hero beside the nearest such entity\n"
         "                          floorseed <n>           the next floor is made from this seed\n"
         "                        '#' starts a comment; a line that cannot act is reported and the run\n"
         "                        exits with code 3. The file's 'options' line gives --seed, --window and\n"
         "                        --setting where the command line does not.\n"
         "                        A scenario file (tests/scenarios/*.txt; tools/run_scenario.py RUNEDEEP FILE)\n"
         "                        is an input file with 'options <options>' and expectations on the report:\n"
         "                        'expect <path> <op> <value>' at the end, 'expect-at <seconds> ...' at a time;\n"
         "                        path: gold, backpack[0], worn[2].itemstrength, entities.length, exit, output;\n"
         "                        op: == != < > <= >= contains lacks (README: Scenarios); the game skips these lines\n"
         "  --record FILE         write the run's input to FILE as an input file that --input replays to\n"
         "                        the same end: its seed, window, settings and starting save files, the\n"
         "                        input, the end (docs/recordings.md). A recording given to --input without\n"
         "                        --data-dir plays in a scratch data folder, never over the player's own\n"
         "  --verify-score BOARD:RANK  replay the local leaderboard entry (leaderboard_experience:1 is the\n"
         "                        best level) headless and confirm its score; exit 0, or 1 with the reason\n"
         "  --setting KEY=VALUE   a stored setting (interfaceScale=150, ...) set before the game starts\n"
         "  --report              print one line of JSON at exit: every field of data and inventory by name,\n"
         "                        the worn items with their fields, the scene and the time\n"
         "  --report-map          include the current floor grid in the report\n"
         "  --report-entities X,Y add the active entities whose name or tag is X or Y, with their fields\n"
         "  --report-at SECONDS   also print a report at that game time (repeatable)\n"
         "  --screenshot FILE     write a PNG of the frame at --at seconds, then exit\n"
         "  --at SECONDS          game time of the screenshot (default 5)\n"
         "  --frames N            write N screenshots from --at on, numbered FILE-000.png ...\n"
         "  --every SECONDS       game time between them (default one frame, 1/60 s)\n"
         "  --fullscreen          start in fullscreen\n"
         "  --window WxH          the window's size in pixels (also of a headless run's nominal screen)\n"
         "  --mute                no sound from the window\n"
         "  --record-audio FILE   play silent and write what would have sounded to FILE (a WAV) at exit\n"
         "  --validate-content    check every template and scene, exit non-zero on problems\n"
         "  --verbose             also print the debug lines (palette sizes, controls bound to operations\n"
         "                        that do not exist yet)\n"
         "  --list-components     print every component type content can name, with its fields and operations\n"
         "  --help                this text\n";
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so that the loop does not
    // read it as an option. `a` was bound before the move and still names the option in later
    // messages. A value that begins with dashes is taken as it stands.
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
    } else if (a == "--report-entities") {
      if (!value(v)) return std::nullopt;
      c.report = true;
      // Splits at commas and skips empty pieces. "hero,,chest" gives the pieces 0-4, 5-5 (dropped)
      // and 6-11, then b is 12, past the size of 11, and the loop ends. Repeating the option adds
      // to the list.
      for (size_t b = 0; b <= v.size();) {
        size_t e = v.find(',', b);
        if (e == std::string::npos) e = v.size();
        if (e > b) c.reportEntities.push_back(v.substr(b, e - b));
        b = e + 1;
      }
      if (c.reportEntities.empty()) {
        error = "option --report-entities needs names or tags";
        return std::nullopt;
      }
    } else if (a == "--validate-content") {
      c.validateContent = true;
    } else if (a == "--verbose") {
      c.verbose = true;
    } else if (a == "--list-components") {
      c.listComponents = true;
    } else if (a == "--fullscreen") {
      c.fullscreen = true;
    } else if (a == "--mute") {
      c.mute = true;
    } else if (a == "--record-audio") {
      if (!value(c.recordAudio)) return std::nullopt;
    } else if (a == "--software") {
      c.software = true;
    } else if (a == "--help" || a == "-h") {
      // Only sets the flag; parsing goes on, so a bad option elsewhere on the line still gives an
      // error instead of the help.
      c.help = true;
    } else if (a == "--data-dir") {
      if (!value(c.dataDir)) return std::nullopt;
    } else if (a == "--content") {
      if (!value(c.contentDir)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(c.inputFile)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(c.recordFile)) return std::nullopt;
    } else if (a == "--verify-score") {
      if (!value(c.verifyScore)) return std::nullopt;
      // Splits at the last colon, so a board name may itself contain colons. Ranks count from 1,
      // and 0 is refused. The text is stored whole, and the rank parsed here serves only as a
      // check.
      const size_t colon = c.verifyScore.rfind(':');
      uint64_t rank = 0;
      if (colon == std::string::npos || colon == 0 || !toU64(c.verifyScore.substr(colon + 1), rank) || rank < 1) {
        error = "option --verify-score needs BOARD:RANK (leaderboard_experience:1), not \"" + c.verifyScore + "\"";
        return std::nullopt;
      }
    } else if (a == "--setting") {
      if (!value(v)) return std::nullopt;
      const size_t eq = v.find('=');
      const std::string number = eq == std::string::npos ? "" : v.substr(eq + 1);
      // toU64 takes no sign, so the minus is cut off here and put back below: "volume=-5" parses 5
      // and stores -5, while "volume=--5" fails on the second dash. The limit of 2147483647 lets
      // both n and -n fit in an int.
      const bool negative = !number.empty() && number[0] == '-';
      uint64_t n = 0;
      if (eq == std::string::npos || eq == 0 || !toU64(negative ? number.substr(1) : number, n) || n > 2147483647) {
        error = "option --setting needs KEY=VALUE with a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      // Appended rather than merged by key, so a key given twice stays in the list twice, in the
      // order of the command line.
      c.settings.emplace_back(v.substr(0, eq), negative ? -static_cast<int>(n) : static_cast<int>(n));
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
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      uint64_t n;
      // The bound is tested before the cast to int. n has no initial value, but the || chain reads
      // it only after toU64 has succeeded and set it.
      if (!toU64(v, n) || n < 1 || n > 100000) {
        error = "option --frames needs a whole number from 1 to 100000, not \"" + v + "\"";
        return std::nullopt;
      }
      c.screenshotFrames = static_cast<int>(n);
    } else if (a == "--every") {
      if (!value(v)) return std::nullopt;
      double d;
      if (!toDouble(v, d) || d <= 0) {
        error = "option --every needs a number of seconds above 0, not \"" + v + "\"";
        return std::nullopt;
      }
      c.screenshotEvery = d;
    } else if (a == "--soak") {
      // Four options share one check of their value and differ only in where it goes. For
      // --seconds, --at and --wall-seconds the last one given wins, while each --report-at adds a
      // time to the list and also turns the report on.
      c.soak = true;
    } else if (a == "--seconds" || a == "--at" || a == "--report-at" || a == "--wall-seconds") {
      if (!value(v)) return std::nullopt;
      double d;
      if (!toDouble(v, d)) {
        error = "option " + a + " needs a number of seconds, not \"" + v + "\"";
        return std::nullopt;
      }
      if (a == "--seconds") {
        c.seconds = d;
      } else if (a == "--wall-seconds") {
        c.wallSeconds = d;
      } else if (a == "--at") {
        c.screenshotAt = d;
      } else {
        c.report = true;
        c.reportAt.push_back(d);
      }
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      // Splits at the first small x: "1280x720" gives 1280 and 720. A second x, as in
      // "1280x720x2", ends up in the height part, where toU64 refuses it. The bounds are tested
      // before the casts to int.
      const size_t x = v.find('x');
      uint64_t w = 0, h = 0;
      if (x == std::string::npos || !toU64(v.substr(0, x), w) || !toU64(v.substr(x + 1), h) || w < 64 || h < 64 ||
          w > 16384 || h > 16384) {
        error = "option --window needs WIDTHxHEIGHT, each from 64 to 16384 pixels, not \"" + v + "\"";
        return std::nullopt;
      }
      c.windowWidth = static_cast<int>(w);
      c.windowHeight = static_cast<int>(h);
    } else if (a == "--play") {
      if (!value(v)) return std::nullopt;
      if (v != "new" && v != "continue" && v != "bot") {
        error = "option --play takes new, continue or bot, not \"" + v + "\"";
        return std::nullopt;
      }
      c.play = v;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  // Compares with the initial values instead of remembering whether the options were given, so a
  // plain "--frames 1" passes without --screenshot. The exact comparison of doubles works because
  // an untouched field holds the result of this same expression, 1.0 / 60.
  if (c.screenshot.empty() && (c.screenshotFrames != 1 || c.screenshotEvery != 1.0 / 60)) {
    error = "options --frames and --every need --screenshot FILE";
    return std::nullopt;
  }
  if (!c.verifyScore.empty() && (!c.inputFile.empty() || !c.recordFile.empty() || !c.play.empty())) {
    error = "option --verify-score replays the entry's own input; leave out --input, --record and --play";
    return std::nullopt;
  }
  // A headless run draws nothing, so there would be no picture to write.
  if (!c.screenshot.empty() && c.headless) {
    error = "option --screenshot needs a window; leave out --headless (under Xvfb if there is no display)";
    return std::nullopt;
  }
  return c;
}

// A single picture keeps the name just as given, whatever the index. For a sequence the index is
// expected to run from 0 to screenshotFrames - 1, since the width of the number is worked out from
// that last index.
std::string screenshotFileName(const CommandLine& c, int index) {
  if (c.screenshotFrames <= 1) return c.screenshot;
  std::string number = std::to_string(index);
  // At least three digits, and more when the last index needs them, so that the names sort in the
  // order of the pictures. 10 frames end at 009; 5000 frames end at 4999, so index 7 becomes 0007.
  size_t width = std::max<size_t>(3, std::to_string(c.screenshotFrames - 1).size());
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  // The extension is the last dot of the file's own name, not of a folder.
  size_t slash = c.screenshot.find_last_of('/');
  size_t dot = c.screenshot.find_last_of('.');
  // The number goes at the end if there is no extension: no dot at all, a dot only in a folder
  // ("shots.d/walk" gives "shots.d/walk-007"), or a name that starts with its only dot. Without a
  // slash, slash + 1 wraps round from npos to 0, so the last test also catches ".png" with no
  // folder.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
    return c.screenshot + "-" + number;
  // Only the last extension moves behind the number: "out/a.b.png" with index 12 gives
  // "out/a.b-012.png".
  return c.screenshot.substr(0, dot) + "-" + number + c.screenshot.substr(dot);
}
