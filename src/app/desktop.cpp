#include "app/desktop.h"

#include "app/command_line.h"
#include "platform/sdl/sdl_backend.h"

std::unique_ptr<rd::Backend> createDesktopBackend(const CommandLine& options, std::string& error) {
  rd::SdlBackendOptions o;
  o.fullscreen = options.fullscreen;
  if (options.windowWidth > 0) {
    o.width = options.windowWidth;
    o.height = options.windowHeight;
  }
  o.software = options.software;
  // A screenshot is of a given game time: run fixed frames as fast as they go.
  if (!options.screenshot.empty()) o.fixedDelta = 1.0f / 60;
#ifndef __EMSCRIPTEN__
  // Play takes the headless run's 1/60 s steps, so what is recorded replays alike
  // (the browser paces its own frames).
  o.stepSeconds = 1.0f / 60;
#endif
  // Only a screenshot needs a copy of each frame; drawing it costs a screen's fill.
  o.keepFrames = !options.screenshot.empty();
  auto backend = std::make_unique<rd::SdlBackend>(o);
  if (!backend->ok()) {
    error = backend->error();
    return nullptr;
  }
  return backend;
}
