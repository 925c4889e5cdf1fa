#include "app/application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/command_line.h"
#include "app/component_list.h"
#include "app/crash_report.h"
#include "app/desktop.h"
#include "app/game_setup.h"
#include "app/input_script.h"
#include "app/play_bot.h"
#include "app/play_driver.h"
#include "app/recording.h"
#include "app/report.h"
#include "app/soak.h"
#include "app/web.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"
#include "presentation/notices.h"

namespace {

// Start-up is timed from here (before main) to the main menu's first frame.
const auto gProcessStart = std::chrono::steady_clock::now();

struct OnExit {
  std::function<void()> run;
  ~OnExit() { run(); }
};

int validate(rd::Engine& engine) {
  std::vector<std::string> warnings;
  auto problems = engine.validateContent(&warnings);
  for (auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  for (auto& w : warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
  std::printf("content: %zu templates, %zu scenes, %zu problems, %zu warnings\n",
              engine.assets.allTemplateNames().size(), engine.assets.allSceneNames().size(), problems.size(),
              warnings.size());
  return problems.empty() ? 0 : 1;
}

}  // namespace

// A crash report the last run left is named to the player: on the console, and
// in a message over the main menu.
void tellOfCrashReports(rd::Engine& engine) {
  const std::vector<std::string> reports = crash_report::untoldReports(engine.storage.dataPath());
  if (reports.empty()) return;
  const std::string text = crash_report::noticeFor(reports.back());
  std::fprintf(stderr, "runedeep: %s\n", text.c_str());
  auto shown = std::make_shared<bool>(false);
  engine.frameStartHooks.push_back([shown, text](rd::Engine& e) {
    if (*shown || e.sceneName() != "mainmenu" || e.time.frameCount < 1) return;
    *shown = true;
    general_functions::ShowMessage(text);
  });
}

int runApplication(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = parseCommandLine(args, error);
  if (!cl) {
    std::fprintf(stderr, "runedeep: %s\n%s", error.c_str(), commandLineHelp());
    return 2;
  }
  rd::setVerbose(cl->verbose);
  if (cl->help) {
    std::printf("%s", commandLineHelp());
    return 0;
  }
  if (cl->listComponents) {
    std::printf("%s", componentList().c_str());
    return 0;
  }
  if (!cl->verifyScore.empty()) return recording::verifyScore(*cl, runGame);
  return runGame(*cl, {});
}

int runGame(CommandLine& options, const std::function<void(rd::Engine&)>& afterRun) {
  CommandLine* cl = &options;
  std::string error;
  std::vector<InputAction> actions;
  std::string inputText;
  if (!cl->inputFile.empty()) {
    std::ifstream in(cl->inputFile);
    if (!in) {
      std::fprintf(stderr, "runedeep: cannot read input file \"%s\"\n", cl->inputFile.c_str());
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = parseInputScript(ss.str(), error);
    if (!parsed) {
      std::fprintf(stderr, "runedeep: %s: %s\n", cl->inputFile.c_str(), error.c_str());
      return 2;
    }
    actions = std::move(*parsed);
    inputText = ss.str();
    // A recording (or a scenario) names its seed, window and settings; the command line goes first.
    std::string ignored;
    if (auto fromFile = parseCommandLine(inputFileOptions(ss.str()), ignored)) {
      if (!cl->seed) cl->seed = fromFile->seed;
      if (cl->windowWidth == 0) cl->windowWidth = fromFile->windowWidth, cl->windowHeight = fromFile->windowHeight;
      if (cl->settings.empty()) cl->settings = fromFile->settings;
    }
  }
  // A recording replays in a data folder of its own unless told otherwise: its
  // settings and saves never go over the player's.
  std::unique_ptr<recording::ScratchFolder> scratch;
  if (cl->dataDir.empty() && inputText.rfind(recording::kFirstLine, 0) == 0) {
    scratch = std::make_unique<recording::ScratchFolder>();
    if (scratch->path().empty()) {
      std::fprintf(stderr, "runedeep: cannot make a data folder to replay \"%s\" in\n", cl->inputFile.c_str());
      return 2;
    }
    cl->dataDir = scratch->path();
    rd::logLine("replaying in the scratch data folder " + cl->dataDir + " (--data-dir names another)");
  }
  // A recorded run ends where its recording did, unless told otherwise.
  for (const InputAction& a : actions)
    if (a.kind == "end" && !cl->seconds) cl->seconds = a.at;

  rd::EngineConfig cfg;
  cfg.dataDir = cl->dataDir;
  cfg.contentRoot = cl->contentDir;
  cfg.seed = cl->seed.value_or(static_cast<uint64_t>(std::time(nullptr)));
  // On the heap: in the browser the main loop goes on after this function's stack is
  // given back (the callers' frames are unwound to hand the loop to the page), and an
  // engine in that stack would be written over by the next frame's calls.
  const auto ownedEngine = std::make_unique<rd::Engine>(cfg);
  rd::Engine& engine = *ownedEngine;
  if (cl->validateContent) return validate(engine);
  for (const auto& [key, value] : cl->settings) engine.storage.setInt(key, value);
  if (!recording::placeFiles(engine, inputText, error)) {
    std::fprintf(stderr, "runedeep: %s: %s\n", cl->inputFile.c_str(), error.c_str());
    return 2;
  }
  crash_report::install(engine.storage.dataPath(), recording::replayOptions(engine, cfg.seed));

  std::unique_ptr<rd::Backend> backend;
  if (cl->headless) {
    auto headless = std::make_unique<rd::HeadlessBackend>();
    if (cl->windowWidth > 0) headless->setSize(cl->windowWidth, cl->windowHeight);
    backend = std::move(headless);
  } else {
    backend = createDesktopBackend(*cl, error);
    if (!backend) {
      std::fprintf(stderr, "runedeep: cannot open the game window: %s\n", error.c_str());
      return 1;
    }
  }
  // Frame times are kept apart (simulation, drawing) for the soak's summary.
  std::unique_ptr<TimedBackend> timed;
  if (cl->soak) timed = std::make_unique<TimedBackend>(*backend);
  engine.setBackend(timed ? static_cast<rd::Backend*>(timed.get()) : backend.get());
  // A window plays to the sound device; headless runs, screenshots and recordings stay silent.
  if (!cl->headless && !cl->mute && cl->screenshot.empty() && cl->recordAudio.empty()) {
    if (auto device = rd::createSdlAudio(engine.assets, &engine.storage, &error))
      engine.setAudio(std::move(device));
    else
      rd::logLine("playing without sound (" + error + ")");
  }
  installGameSystems(engine);
  if (!cl->play.empty()) installPlayDriver(engine, cl->play);
  if (cl->play == "bot") installPlayBot(engine);
  tellOfCrashReports(engine);
  std::unique_ptr<SoakMonitor> soak;
  if (cl->soak) soak = std::make_unique<SoakMonitor>(engine.storage.dataPath(), cl->play == "bot");
  int failedActions = 0;
  if (!actions.empty()) {
    const std::string file = cl->inputFile;
    installInputScript(
        engine, std::move(actions), [&failedActions, file](const InputAction& a, const std::string& why) {
          ++failedActions;
          std::fprintf(stderr, "runedeep: %s: input line %d could not act: %s\n", file.c_str(), a.line, why.c_str());
        });
  }

  // Now with the window's size.
  crash_report::install(engine.storage.dataPath(), recording::replayOptions(engine, cfg.seed));
  // After every hook that moves the controls, so the log sees this frame's input.
  crash_report::installInputLog(engine);
  std::ofstream record;
  if (!cl->recordFile.empty()) {
    record.open(cl->recordFile, std::ios::binary | std::ios::trunc);
    if (!record) {
      std::fprintf(stderr, "runedeep: cannot write the recording \"%s\"\n", cl->recordFile.c_str());
      return 2;
    }
  }
  const std::string head = recording::header(engine, cfg.seed);
  if (record.is_open()) record << head;
  const int keptForScores = recording::keepForScores(engine, head);
  const int recordListener =
      record.is_open() ? crash_report::addListener([&record](const std::string& line) { record << line; }) : 0;
  // On every way out, the early ones too: the listeners hold this run's locals.
  const OnExit unhook{[&] {
    crash_report::removeListener(recordListener);
    recording::stopKeeping(engine, keptForScores);
  }};
  if (!engine.loadSceneNow("mainmenu")) {
    std::fprintf(stderr, "runedeep: the main menu scene is missing from %s\n", engine.assets.root().c_str());
    return 1;
  }

  double limit = cl->seconds.value_or(cl->headless && !cl->wallSeconds ? 10.0 : -1.0);
  const bool shooting = !cl->screenshot.empty();
  ReportOptions report;
  report.withMap = cl->reportMap;
  report.entities = cl->reportEntities;
  std::vector<double> reportAt = cl->reportAt;
  std::sort(reportAt.begin(), reportAt.end());
  size_t nextReport = 0;
  int shots = 0;
  int rc = 0;
  // Picture i of a sequence is the frame drawn when the clock reaches --at + i x --every.
  auto shootDue = [&](bool all) {
    while (rc == 0 && shots < cl->screenshotFrames &&
           (all || engine.time.runTime >= cl->screenshotAt + shots * cl->screenshotEvery - 1e-9)) {
      std::string file = screenshotFileName(*cl, shots++);
      if (!backend->screenshot(file, &error)) {
        std::fprintf(stderr, "runedeep: cannot write the screenshot %s: %s\n", file.c_str(), error.c_str());
        rc = 1;
      }
    }
  };
#ifdef __EMSCRIPTEN__
  if (limit < 0 && !shooting) runInBrowser(engine);
#endif
  using wallClock = std::chrono::steady_clock;
  const auto wallStart = wallClock::now();
  auto wallElapsed = [&] { return std::chrono::duration<double>(wallClock::now() - wallStart).count(); };
  while (!engine.quitRequested()) {
    // A report asked for at a time is printed at the first frame start at or after it.
    for (; nextReport < reportAt.size() && engine.time.runTime >= reportAt[nextReport] - 1e-9; ++nextReport) {
      ReportOptions at = report;
      at.at = reportAt[nextReport];
      std::printf("%s\n", gameReport(engine, at).c_str());
    }
    if (shooting) {
      shootDue(false);
      if (shots >= cl->screenshotFrames || rc != 0) break;
    } else if (limit >= 0 && engine.time.runTime >= limit - 1e-9) {
      break;
    }
    if (cl->wallSeconds && wallElapsed() >= *cl->wallSeconds) break;
    const auto frameStart = wallClock::now();
    engine.step();
    if (engine.time.frameCount == 1 && rd::verbose())
      rd::logDebug("the main menu was on the screen after " +
                   std::to_string(std::chrono::duration<double>(wallClock::now() - gProcessStart).count()) + " s");
    if (soak)
      soak->afterFrame(engine, std::chrono::duration<double>(wallClock::now() - frameStart).count(), timed.get());
  }
  // A game that quits early leaves its last frame for the pictures still owed.
  if (shooting) shootDue(true);
  if (record.is_open()) {
    crash_report::removeListener(recordListener);
    record << crash_report::timeText(engine.time.runTime) << " end\n";
    record.flush();
    if (!record) {
      std::fprintf(stderr, "runedeep: the recording \"%s\" could not be written whole\n", cl->recordFile.c_str());
      if (rc == 0) rc = 1;
    }
  }
  recording::stopKeeping(engine, keptForScores);
  if (afterRun) afterRun(engine);
  if (cl->report) std::printf("%s\n", gameReport(engine, report).c_str());
  if (soak) {
    std::printf("%s\n", soak->summary(engine).c_str());
    if (rc == 0 && soak->faults() > 0) rc = 4;
  }
  if (!cl->recordAudio.empty()) {
    auto* silent = dynamic_cast<rd::SilentAudio*>(&engine.audio());
    if (!silent || !silent->writeWav(cl->recordAudio, &error)) {
      std::fprintf(stderr, "runedeep: cannot write the recording %s: %s\n", cl->recordAudio.c_str(), error.c_str());
      if (rc == 0) rc = 1;
    }
  }
  if (rc == 0 && failedActions > 0) rc = 3;
  return rc;
}
