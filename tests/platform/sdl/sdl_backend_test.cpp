// The desktop window in the background: minimised, out of focus or the app
// sent away, the engine runs no frames; back in front, it goes on.
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"

namespace {

void push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event ev{};
  ev.type = type;
  if (type == SDL_WINDOWEVENT) ev.window.event = windowEvent;
  ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}

struct WindowRig {
  explicit WindowRig(bool window, float fixedDelta = 0) {
    // SDL's dummy video driver gives a real window without a display.
    if (window) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    rd::SdlBackendOptions o;
    o.width = 64;
    o.height = 48;
    o.offscreen = !window;
    o.fallBackToOffscreen = false;
    o.fixedDelta = fixedDelta;
    backend = std::make_unique<rd::SdlBackend>(o);
    engine = std::make_unique<rd::Engine>(rd::EngineConfig{});
    engine->setBackend(backend.get());
  }
  ~WindowRig() {
    engine.reset();
    backend.reset();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  std::unique_ptr<rd::SdlBackend> backend;
  std::unique_ptr<rd::Engine> engine;
};

TEST(SdlBackground, EveryWayIntoTheBackgroundHoldsTheGameAndTheWayBackGoesOn) {
  WindowRig rig(true);
  ASSERT_TRUE(rig.backend->ok()) << rig.backend->error();
  ASSERT_FALSE(rig.backend->offscreen());
  struct Case {
    const char* what;
    Uint32 type;
    Uint8 away, back;
  };
  const Case cases[] = {
      {"focus", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
      {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.engine->step();
    ASSERT_FALSE(rig.engine->suspended());
    push(c.type, c.away);
    const double time = rig.engine->time.time;
    rig.engine->step();
    rig.engine->step();
    EXPECT_TRUE(rig.engine->suspended());
    EXPECT_EQ(rig.engine->time.time, time);
    push(c.type, c.back);
    rig.engine->step();  // the wait sees the event
    rig.engine->step();
    EXPECT_FALSE(rig.engine->suspended());
    // The time spent away is not game time: the first frames back are ordinary ones.
    EXPECT_GT(rig.engine->time.time, time);
    EXPECT_LT(rig.engine->time.time, time + 0.2);
  }
}

TEST(SdlBackground, TheAppSentAwayHoldsEvenWithoutAWindow) {
  WindowRig rig(false);
  ASSERT_TRUE(rig.backend->ok()) << rig.backend->error();
  push(SDL_APP_WILLENTERBACKGROUND);
  rig.engine->step();
  EXPECT_TRUE(rig.engine->suspended());
  push(SDL_APP_DIDENTERFOREGROUND);
  rig.engine->step();
  rig.engine->step();
  EXPECT_FALSE(rig.engine->suspended());
}

TEST(SdlBackground, ARunOfFixedFramesPlaysToItsEnd) {
  WindowRig rig(true, 1.0f / 60);
  ASSERT_TRUE(rig.backend->ok()) << rig.backend->error();
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  rig.engine->runFrames(3);
  EXPECT_FALSE(rig.engine->suspended());
  EXPECT_NEAR(rig.engine->time.time, 3.0 / 60, 1e-6);
}

}  // namespace
