/*
 * Joins the game loop to SDL2: events go into engine.input, frames come out through one
 * SdlRenderer, and frameDelta paces the loop. The constructor tries a window first and a memory
 * surface second; after it a null window_ means offscreen and a null renderer_ means failure.
 * pollInput hands events to handleEvent, and draw asks drawThisStep whether to paint. In stepped
 * mode pacedStep sets behind_, which a later drawThisStep reads to skip drawing. While suspended()
 * holds, waitWhileSuspended handles the events and zeroes the clocks. screenshot reads back what
 * draw left in frame_ or in the surface.
 */
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/texture.h"
#include "platform/ui_input.h"

namespace rd {

namespace {
// Gamepad buttons by the numbers the game uses: face buttons 0-3, shoulders 4-5.
int buttonIndex(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return 0;
    case SDL_CONTROLLER_BUTTON_B:
      return 1;
    case SDL_CONTROLLER_BUTTON_X:
      return 2;
    case SDL_CONTROLLER_BUTTON_Y:
      return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 6;
    case SDL_CONTROLLER_BUTTON_START:
      return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return 9;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 13;
    // A button without a number gives -1, which both callers in handleEvent drop.
    default:
      return -1;
  }
}

// SDL's name for the key in lower case, so "Left Shift" becomes "left shift"; empty for a key SDL
// has no name for. The cast to unsigned char matters for names outside ASCII, as tolower is
// undefined for negative values.
std::string keyName(SDL_Keycode k) {
  std::string n = SDL_GetKeyName(k);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

// A Linux desktop without a render node has no GPU for OpenGL.
bool noGpu() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  // With the error code a missing /dev/dri gives an empty listing instead of an exception, and so
  // counts as no GPU. The rfind at position 0 is a prefix test: "renderD128" passes, "card0" does
  // not.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
  return true;
#else
  return false;
#endif
}

float stick(SDL_GameController* c, SDL_GameControllerAxis a, bool invert) {
  // The axis runs from -32768 to 32767, so the far end divides to slightly below -1; the clamp
  // brings it back.
  float v = SDL_GameControllerGetAxis(c, a) / 32767.0f;
  v = std::clamp(v, -1.0f, 1.0f);
  // Resting sticks drift a little.
  if (std::fabs(v) < 0.15f) v = 0;
  return invert ? -v : v;
}
}  // namespace

// Every early return leaves renderer_ null and the reason in error_. The hints come before the
// subsystems, window and renderer that read them.
SdlBackend::SdlBackend(SdlBackendOptions options) : options_(std::move(options)) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Touches are handled as touches; no mouse events made up from them, nor back.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // SDL's software renderer shows its frames through the window's own surface; left
  // to itself SDL puts that surface on an OpenGL texture, and starting OpenGL (on a
  // machine without a GPU, Mesa's rasteriser and its threads) costs more than the
  // whole rest of the start-up.
  const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
  // Without a GPU (no render node) OpenGL is Mesa's rasteriser: slower to start, to draw
  // and heavier than SDL's own software renderer, which then draws instead.
  if (!driver && noGpu()) options_.software = true;
  if (options_.software || (driver && std::string(driver) == "software"))
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // subsystems_ gathers just the parts that did start, because the destructor gives back exactly
  // those and pollInput tests for the event part.
  if (SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0) subsystems_ |= SDL_INIT_TIMER | SDL_INIT_EVENTS;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) subsystems_ |= SDL_INIT_GAMECONTROLLER;
  int w = std::max(1, options_.width), h = std::max(1, options_.height);
  if (!options_.offscreen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      subsystems_ |= SDL_INIT_VIDEO;
      // With high DPI allowed the output can have more pixels than the window has units;
      // updateSize measures the former and toPointer converts between them.
      uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
      if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
      if (window_) {
        uint32_t rf = SDL_RENDERER_TARGETTEXTURE | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        // Render targets are asked for because frame_ and the drawer's cached pictures are drawn
        // into. The -1 lets SDL choose the first driver that meets the flags.
        renderer_ = SDL_CreateRenderer(window_, -1, rf | (options_.software ? SDL_RENDERER_SOFTWARE : 0));
#ifdef __EMSCRIPTEN__
        // A page without WebGL gets SDL's software drawing, which fills a canvas
        // of the window's own size only: give up the device pixels for it.
        SDL_RendererInfo info;
        if (!renderer_ || (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))) {
          if (renderer_) SDL_DestroyRenderer(renderer_);
          renderer_ = nullptr;
          // The high DPI flag is fixed when a window is made, hence a new window; the step below
          // gives it a software renderer.
          SDL_DestroyWindow(window_);
          window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     flags & ~SDL_WINDOW_ALLOW_HIGHDPI);
        }
#endif
        // Second try on the same window, for a machine where the renderer asked for could not be
        // made.
        if (!renderer_ && window_)
          renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
      }
    }
    if (!renderer_) {
      error_ = std::string("no window: ") + SDL_GetError();
      // A window without a renderer is of no use, and window_ must be null from here on for the
      // other methods to work on the surface.
      if (window_) SDL_DestroyWindow(window_);
      window_ = nullptr;
      if (!options_.fallBackToOffscreen) return;
      logLine(error_ + "; drawing offscreen");
    }
  }
  if (!window_) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      error_ = std::string("no offscreen surface: ") + SDL_GetError();
      return;
    }
    // The surface works, so an earlier window failure no longer counts as the backend's error.
    error_.clear();
  } else {
    fullscreen_ = options_.fullscreen;
    setPointerVisibilityHook([](bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); });
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  updateSize();
  // Pads plugged in before the start. SDL may announce the same ones by event as well, which
  // openController copes with.
  if (subsystems_ & SDL_INIT_GAMECONTROLLER)
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

SdlBackend::~SdlBackend() {
  if (window_) setPointerVisibilityHook(nullptr);
  // The drawer's textures belong to renderer_, so it goes first; the renderer in turn goes before
  // the window or surface it draws on.
  drawer_.reset();
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

// Takes a device index, which shifts as pads come and go, and files the pad under its instance id,
// which stays the same and is what the removal event carries.
void SdlBackend::openController(int index) {
  if (!SDL_IsGameController(index)) return;
  SDL_GameController* c = SDL_GameControllerOpen(index);
  if (!c) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (controllers_.count(id)) {
    // Opening a pad again returns the same handle with its count raised; this close takes that
    // extra count back and leaves the stored handle open.
    SDL_GameControllerClose(c);
    return;
  }
  controllers_[id] = c;
}

void SdlBackend::updateSize() {
  if (!renderer_) return;
  int w = 0, h = 0;
  if (window_)
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  else if (surface_)
    w = surface_->w, h = surface_->h;
  // At least one pixel each way, so that sizes used for textures and scaling are never zero.
  width_ = std::max(1, w);
  height_ = std::max(1, h);
}

// Scales window units to output pixels and turns y upward. With a 1280x768 window on a 2560x1536
// output, the point (100, 50) becomes (200, 1436).
Vec2 SdlBackend::toPointer(int x, int y) const {
  float sx = 1, sy = 1;
  if (window_) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww > 0 && wh > 0) sx = static_cast<float>(width_) / ww, sy = static_cast<float>(height_) / wh;
  }
  return {x * sx, height_ - y * sy};
}

void SdlBackend::setFullscreen(bool on) {
  if (!window_) return;
  // The flag follows what SDL accepted, so a refused switch leaves the next toggle asking for the
  // same mode again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  updateSize();
}

void SdlBackend::handleEvent(Engine& engine, const SDL_Event& ev) {
  Input& in = engine.input;
  switch (ev.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          updateSize();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimised_ = false;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          exposed_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      background_ = true;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      break;
    case SDL_KEYDOWN: {
      // A held key counts as one press; without this, holding Alt+Enter would also flip the window
      // back and forth.
      if (ev.key.repeat) break;
      SDL_Keycode k = ev.key.keysym.sym;
      if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT))) {
        setFullscreen(!fullscreen_);
        break;
      }
      std::string n = keyName(k);
      if (!n.empty()) in.pressKey(n);
      break;
    }
    case SDL_KEYUP: {
      std::string n = keyName(ev.key.keysym.sym);
      // The presses of the fullscreen shortcut were kept from the input, so their releases must
      // not reach it alone.
      if (!n.empty() && in.keyDown(n)) in.releaseKey(n);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // While a finger acts as the pointer the mouse is ignored, or two devices would pull one
      // pointer about.
      if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT && primaryFinger_ < 0)
        in.pointerPress(toPointer(ev.button.x, ev.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT && primaryFinger_ < 0 &&
          in.pointerDown())
        in.pointerRelease(toPointer(ev.button.x, ev.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which != SDL_TOUCH_MOUSEID && primaryFinger_ < 0)
        in.pointerMove(toPointer(ev.motion.x, ev.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives touches as fractions of the window from the top left: (0.25, 0.25) on 1280x768
      // becomes the pixel (320, 576) from the bottom left.
      Vec2 p{ev.tfinger.x * width_, (1 - ev.tfinger.y) * height_};
      SDL_FingerID f = ev.tfinger.fingerId;
      auto* ui = engine.system<UiInputSystem>();
      if (ev.type == SDL_FINGERDOWN) {
        // The first finger takes the role of the mouse unless a button is held. Further fingers go
        // straight to the UI system under fresh ids, so they can press widgets at the same time
        // without moving the pointer.
        if (primaryFinger_ < 0 && !in.pointerDown()) {
          primaryFinger_ = f;
          in.pointerPress(p);
        } else if (ui) {
          fingers_[f] = nextPointerId_++;
          ui->inject(fingers_[f], UiInputSystem::Phase::Down, p);
        }
      } else if (f == primaryFinger_) {
        if (ev.type == SDL_FINGERMOTION) {
          in.pointerMove(p);
        } else {
          in.pointerRelease(p);
          primaryFinger_ = -1;
        }
      } else if (auto it = fingers_.find(f); it != fingers_.end() && ui) {
        // A finger that went down while there was no UI system was not filed, and its later events
        // are dropped here.
        ui->inject(it->second, ev.type == SDL_FINGERUP ? UiInputSystem::Phase::Up : UiInputSystem::Phase::Move, p);
        if (ev.type == SDL_FINGERUP) fingers_.erase(it);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      openController(ev.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here the event carries an instance id, whereas the added event above carries a device
      // index.
      if (auto it = controllers_.find(ev.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        // Once the last pad is gone pollInput stops writing the axes, and a stick held at that
        // moment would stay held. With another pad left, pollInput writes its values right after.
        for (const char* a : {"btjplsH", "btjplsV", "btjprsH", "btjprsV"}) in.setAxis(a, 0);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (int b = buttonIndex(ev.cbutton.button); b >= 0) in.pressButton(b);
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (int b = buttonIndex(ev.cbutton.button); b >= 0 && in.buttonDown(b)) in.releaseButton(b);
      break;
    default:
      break;
  }
}

void SdlBackend::pollInput(Engine& engine) {
  if (!(subsystems_ & SDL_INIT_EVENTS)) return;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handleEvent(engine, ev);
  if (controllers_.empty()) return;
  // The first pad with its sticks off centre wins; sticks read up as positive.
  float lh = 0, lv = 0, rh = 0, rv = 0;
  // Left and right sticks are chosen apart, so one pad may supply the left and another the right.
  // The map's order, by instance id, decides which pad comes first.
  for (auto& [id, c] : controllers_) {
    float a = stick(c, SDL_CONTROLLER_AXIS_LEFTX, false), b = stick(c, SDL_CONTROLLER_AXIS_LEFTY, true);
    float x = stick(c, SDL_CONTROLLER_AXIS_RIGHTX, false), y = stick(c, SDL_CONTROLLER_AXIS_RIGHTY, true);
    if (lh == 0 && lv == 0) lh = a, lv = b;
    if (rh == 0 && rv == 0) rh = x, rv = y;
  }
  Input& in = engine.input;
  in.setAxis("btjplsH", lh);
  in.setAxis("btjplsV", lv);
  in.setAxis("btjprsH", rh);
  in.setAxis("btjprsV", rv);
}

// Keeps frame_ at the output size. A change of size drops the old picture, and a failed creation
// is tried again at the next drawn frame.
bool SdlBackend::ensureFrame() {
  if (frame_ && frameW_ == width_ && frameH_ == height_) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
  frameW_ = width_;
  frameH_ = height_;
  if (frame_) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  return frame_ != nullptr;
}

bool SdlBackend::drawThisStep(const Engine& engine) {
  if (options_.stepSeconds <= 0) return true;
  // Counted before the test for lag, so steps skipped in catching up do not shift the beat of the
  // drawn ones.
  ++steps_;
  // A step that fell behind catches up undrawn, but a frame shows at least every fourth step.
  if (behind_ && undrawn_ < 3) return false;
  const int fps = engine.targetFrameRate;
  const double rate = 1.0 / options_.stepSeconds;
  // Steps per drawn frame, rounded: 50 steps a second with a target of 30 gives 1.67, so 2, and 25
  // frames are drawn a second. A target at or above the step rate draws them all.
  const uint64_t every = fps > 0 && fps < rate ? static_cast<uint64_t>(std::lround(rate / fps)) : 1;
  return every <= 1 || steps_ % every == 0;
}

void SdlBackend::draw(Engine& engine) {
  if (!renderer_) return;
  if (!drawThisStep(engine)) {
    ++undrawn_;
    return;
  }
  undrawn_ = 0;
  if (window_) {
    // Passed on when it changes; if SDL refuses, vsyncShown_ keeps its old value and the next
    // frame asks again.
    const int vsync = engine.vSyncCount > 0 ? 1 : 0;
    if (vsync != vsyncShown_ && SDL_RenderSetVSync(renderer_, vsync) == 0) vsyncShown_ = vsync;
  }
  if (!drawer_) drawer_ = std::make_unique<SdlRenderer>(renderer_, engine.assets.fontPath());
  updateSize();
  // What a window's back buffer holds after presenting is undefined, so a screenshot needs this
  // copy of its own.
  bool toFrame = window_ && options_.keepFrames && ensureFrame();
  if (toFrame) SDL_SetRenderTarget(renderer_, frame_);
  drawer_->setFrameFormat(toFrame   ? static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888)
                          : window_ ? SDL_GetWindowPixelFormat(window_)
                                    : surface_->format->format);
  drawer_->drawFrame(engine, width_, height_);
  if (toFrame) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  }
  if (window_)
    SDL_RenderPresent(renderer_);
  else
    SDL_RenderFlush(renderer_);
  drawn_ = true;
}

// Waits for the next due time and returns the same delta however long the wait was, so game time
// does not depend on the machine's speed.
float SdlBackend::pacedStep() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const double step = options_.stepSeconds;
  double now = SDL_GetPerformanceCounter() / freq;
  // A stall (a dragged window, a breakpoint) starts the pace again rather than rush to catch up.
  if (nextStep_ == 0 || now - nextStep_ > 0.25) nextStep_ = now;
  const double left = nextStep_ - now;
  constexpr double spin = 0.0005;
  if (left > spin) std::this_thread::sleep_for(std::chrono::duration<double>(left - spin));
  while (SDL_GetPerformanceCounter() / freq < nextStep_) {
  }
  now = SDL_GetPerformanceCounter() / freq;
  behind_ = now - nextStep_ > step;
  // The due time moves by one step from the last due time, not from now. A step due at 1.000 and
  // reached at 1.003 is followed by one due at 1.020 with steps of 0.02, so lateness does not add
  // up.
  nextStep_ += step;
  return static_cast<float>(step);
}

float SdlBackend::frameDelta(Engine& engine) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  if (options_.fixedDelta > 0) {
    lastTick_ = now;
    return options_.fixedDelta;
  }
  if (options_.stepSeconds > 0) return pacedStep();
  int fps = engine.targetFrameRate;
#ifdef __EMSCRIPTEN__
  fps = 0;  // the browser paces the frames; waiting here would only stall its page
#endif
  // Zero means there is no earlier frame to measure from, at the start or after a suspension; a
  // nominal delta stands in.
  if (lastTick_ == 0) {
    lastTick_ = now;
    return fps > 0 ? 1.0f / fps : 1.0f / 60;
  }
  if (fps > 0) {
    const double minDt = 1.0 / fps;
    // At 50 frames a second with 12 ms already used, 8 ms are left: 7.5 ms of sleep and 0.5 ms of
    // spinning.
    const double left = minDt - (now - lastTick_) / freq;
    // Sleep the wait but its last half millisecond (a sleep may wake a little
    // late), then spin that for an even pace.
    constexpr double spin = 0.0005;
    if (left > spin) std::this_thread::sleep_for(std::chrono::duration<double>(left - spin));
    while ((SDL_GetPerformanceCounter() - lastTick_) / freq < minDt) {
    }
    now = SDL_GetPerformanceCounter();
  }
  double dt = (now - lastTick_) / freq;
  // The full time is taken as passed; what the cap below cuts off is dropped, not made up later.
  lastTick_ = now;
  // A stall (a dragged window, a breakpoint) must not throw things across the map.
  return static_cast<float>(std::min(dt, 0.1));
}

bool SdlBackend::suspended() const {
  // A run of fixed frames (a screenshot) plays to its end whatever the window does.
  if (options_.fixedDelta > 0) return false;
  return background_ || (window_ && (!focused_ || minimised_));
}

void SdlBackend::waitWhileSuspended(Engine& engine) {
  SDL_Event ev;
  if (!(subsystems_ & SDL_INIT_EVENTS)) {
    // No event can end the wait here, so it just passes the same tenth of a second, after which
    // the caller can test again.
    SDL_Delay(100);
  } else if (SDL_WaitEventTimeout(&ev, 100)) {
    handleEvent(engine, ev);
    while (SDL_PollEvent(&ev)) handleEvent(engine, ev);
  }
  // A window uncovered in the background shows the frame it stopped at.
  if (exposed_ && !minimised_) draw(engine);
  exposed_ = false;
  // The wait is no game time: the first frame back gets a normal delta.
  lastTick_ = 0;
  nextStep_ = 0;
}

bool SdlBackend::screenshot(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!renderer_) return fail(error_.empty() ? "no renderer" : error_);
  if (!drawn_) return fail("nothing drawn yet");
  // The window may have been resized since the last draw; frame_ still has the size it was drawn
  // at.
  int w = window_ ? frameW_ : width_, h = window_ ? frameH_ : height_;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  int rc;
  if (window_) {
    if (!frame_) return fail("no frame kept");
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame_);
    rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    SDL_SetRenderTarget(renderer_, previous);
  } else {
    SDL_RenderFlush(renderer_);
    rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
  }
  if (rc != 0) return fail(std::string("cannot read the frame: ") + SDL_GetError());
  // The picture is written as fully opaque, whatever alpha the blending left in the target.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  auto tex = Texture::fromTopDown(w, h, px.data());
  return savePng(*tex, path, error);
}

}  // namespace rd
