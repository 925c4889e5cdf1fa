#pragma once
// What the engine needs from the platform around it: input, drawing and the
// frame's delta. The headless backend and the SDL2 desktop backend implement it.
#include <string>

namespace rd {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool headless() const = 0;
  // Fills engine.input for the coming frame.
  virtual void pollInput(Engine& engine) = 0;
  virtual void draw(Engine& engine) = 0;
  // Seconds of game time the coming frame advances.
  virtual float frameDelta(Engine& engine) = 0;
  virtual bool quitRequested() const = 0;
  // Window size in pixels (headless: a nominal 800 x 480).
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Writes the last drawn frame as a PNG; false if this backend cannot.
  virtual bool screenshot(const std::string& path, std::string* error) {
    if (error) *error = "this backend draws no frames";
    return false;
  }
  // True while the window is minimised, hidden or out of focus (or the app is in
  // the background): the engine then runs no frames and the game clock stands still.
  virtual bool suspended() const { return false; }
  // Instead of a frame while suspended: waits a little for events, redrawing if asked to.
  virtual void waitWhileSuspended(Engine& engine) {}
  // Fullscreen or windowed, where there is a window.
  virtual void setFullscreen(bool on) {}
  virtual bool fullscreen() const { return false; }
};

}  // namespace rd
