#pragma once
// The desktop front end on SDL2: a resizable window (or an offscreen surface
// with no display at all), drawing, keyboard, mouse, touch and gamepads, the
// frame limiter, fullscreen and screenshots.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/math.h"

namespace rd {

class SdlRenderer;

struct SdlBackendOptions {
  int width = 1280;  // window (or surface) size in pixels; landscape by default
  int height = 768;
  bool fullscreen = false;
  // No window: draw into a memory surface with the software renderer. Needs
  // no display and no video driver.
  bool offscreen = false;
  // A window drawn by SDL's software renderer instead of the GPU.
  bool software = false;
  // When no window can be opened (no display), go on offscreen instead of failing.
  bool fallBackToOffscreen = true;
  bool vsync = false;
  // Seconds each frame advances; 0 measures real time (and the limiter paces
  // frames at engine.targetFrameRate). A fixed delta never waits, nor suspends.
  float fixedDelta = 0;
  // Steps of this many game seconds, paced to real time, whatever the drawing
  // does: a frame is drawn every step or, with engine.targetFrameRate below the
  // step rate, every few steps, and steps that fall behind catch up undrawn.
  // So a run in a window takes the same steps as the same input headless.
  // 0: the frame's delta is the real time it took.
  float stepSeconds = 0;
  // Draw each frame into a kept texture as well, so a window can be screenshot.
  bool keepFrames = true;
  std::string title = "Runedeep";
};

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(SdlBackendOptions options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False (with the reason) if neither a window nor an offscreen surface could be made.
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  bool offscreen() const { return window_ == nullptr; }

  bool headless() const override { return false; }
  void pollInput(Engine& engine) override;
  void draw(Engine& engine) override;
  float frameDelta(Engine& engine) override;
  bool quitRequested() const override { return quit_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  // Writes the last drawn frame as a PNG.
  bool screenshot(const std::string& path, std::string* error) override;
  bool suspended() const override;
  void waitWhileSuspended(Engine& engine) override;

  void setFullscreen(bool on) override;
  bool fullscreen() const override { return fullscreen_; }
  SdlRenderer* renderer() const { return drawer_.get(); }

 private:
  void handleEvent(Engine& engine, const SDL_Event& ev);
  void openController(int index);
  void updateSize();
  Vec2 toPointer(int x, int y) const;  // window coordinates to pointer pixels from the bottom-left
  bool ensureFrame();
  float pacedStep();
  bool drawThisStep(const Engine& engine);

  SdlBackendOptions options_;
  std::string error_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;  // the last drawn frame, kept for screenshots
  std::unique_ptr<SdlRenderer> drawer_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  SDL_FingerID primaryFinger_ = -1;
  std::map<SDL_FingerID, int> fingers_;  // further touches and their pointer ids
  int nextPointerId_ = 1;
  int width_ = 0, height_ = 0;
  int frameW_ = 0, frameH_ = 0;
  bool drawn_ = false;
  bool fullscreen_ = false;
  bool quit_ = false;
  bool focused_ = true, minimised_ = false, background_ = false, exposed_ = false;
  uint64_t lastTick_ = 0;
  double nextStep_ = 0;  // seconds on the performance counter when the next paced step is due
  bool behind_ = false;
  uint64_t steps_ = 0;
  int undrawn_ = 0;
  int vsyncShown_ = -1;  // the vertical sync the renderer was last set to
  uint32_t subsystems_ = 0;
};

}  // namespace rd
