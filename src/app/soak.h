#pragma once
// The long-run checks of `--soak`: every game minute the hero's numbers, the
// slots, the live entities and the resident memory are looked at and the save
// set on disk is copied aside (for runedeep-save check); frame times are kept
// in histograms, so an hour costs no more memory than a minute.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace rd {
class Engine;
}

// Milliseconds in buckets of 10 microseconds up to 200 ms; longer ones go in the last.
class FrameHistogram {
 public:
  void add(double ms);
  double percentile(double p) const;  // 0 for an empty histogram
  double worst() const { return worst_; }
  uint64_t count() const { return count_; }

 private:
  static constexpr int kBuckets = 20000;
  std::vector<uint32_t> buckets_ = std::vector<uint32_t>(kBuckets, 0);
  uint64_t count_ = 0;
  double worst_ = 0;
};

// A backend around another that times its drawing and the frame's wait, so a
// frame's simulation is what remains.
class TimedBackend : public rd::Backend {
 public:
  explicit TimedBackend(rd::Backend& inner) : inner_(inner) {}
  bool headless() const override { return inner_.headless(); }
  void pollInput(rd::Engine& e) override;
  void draw(rd::Engine& e) override;
  float frameDelta(rd::Engine& e) override;
  bool quitRequested() const override { return inner_.quitRequested(); }
  int width() const override { return inner_.width(); }
  int height() const override { return inner_.height(); }
  bool screenshot(const std::string& path, std::string* error) override { return inner_.screenshot(path, error); }
  bool suspended() const override { return inner_.suspended(); }
  void waitWhileSuspended(rd::Engine& e) override { inner_.waitWhileSuspended(e); }

  // Seconds spent outside the simulation in the last frame: input, drawing, the wait.
  double outside() const { return poll_ + draw_ + wait_; }
  double drawSeconds() const { return draw_; }

 private:
  rd::Backend& inner_;
  double poll_ = 0, draw_ = 0, wait_ = 0;
};

// One soak check's findings.
struct SoakCheck {
  std::vector<std::string> faults;
  size_t entities = 0;
};

// The state's rules that must hold at any frame start: health within 0 ... total,
// no item in two slots, at most 21 carried and 21 stored, gold never below 0.
SoakCheck checkGameState(const rd::Engine& engine);

// Resident memory of this process in bytes (0 where it cannot be read).
uint64_t residentBytes();

class SoakMonitor {
 public:
  SoakMonitor(std::string dataDir, bool bot) : dataDir_(std::move(dataDir)), bot_(bot) {}
  // Called after each frame with the frame's wall seconds and its backend's share.
  void afterFrame(rd::Engine& engine, double frameSeconds, const TimedBackend* timed);
  // The summary line printed at the end.
  std::string summary(const rd::Engine& engine) const;
  int faults() const { return faultCount_; }

 private:
  void check(rd::Engine& engine);
  std::string dataDir_;
  bool bot_;
  int minute_ = 0;
  int faultCount_ = 0;
  uint64_t peakRss_ = 0;
  FrameHistogram frame_, simulation_, drawing_;
  FrameHistogram thinking_;  // the bot's own deciding, left out of the others
  // The same on the largest floors (50 x 50 cells: caves and rooms).
  FrameHistogram bigSimulation_, bigDrawing_;
};
