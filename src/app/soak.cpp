/*
 * Measures frame times and tests the game's state over a long run. TimedBackend notes the seconds
 * spent on input, drawing and waiting; SoakMonitor::afterFrame takes them off the frame's length
 * and fills the histograms. When a game minute has passed it calls check, which tests the state,
 * copies the saves aside and prints a line. summary joins the histograms with the bot's tally.
 * afterFrame must run before the next pollInput, which clears the backend's times.
 */
#include "app/soak.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/play_bot.h"
#include "inventory/inventory.h"
#include "platform/engine.h"
#include "state/data.h"

namespace {

// The steady clock does not follow changes of the system time, so a difference of two readings
// cannot be negative.
double nowSeconds() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

std::string fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// The order is median, 99th percentile, worst, as the summary's frame_ms_p50/p99/worst label says.
std::string spread(const FrameHistogram& h) {
  return fixed(h.percentile(0.5), 3) + "/" + fixed(h.percentile(0.99), 3) + "/" + fixed(h.worst(), 3);
}

}  // namespace

void FrameHistogram::add(double ms) {
  // 2.5 ms goes into bucket 250, and 250 ms is clamped from 25000 to the last bucket, 19999. The
  // exact worst time is kept beside the buckets.
  const int b = std::clamp(static_cast<int>(ms * 100), 0, kBuckets - 1);
  ++buckets_[static_cast<size_t>(b)];
  ++count_;
  worst_ = std::max(worst_, ms);
}

double FrameHistogram::percentile(double p) const {
  if (count_ == 0) return 0;
  // The rank counts from 0: with four frames, p = 0.5 gives rank 2, the third shortest. The min
  // keeps p = 1 on the last frame. A single frame of 2.5 ms has the bucket edge 2.51 but is
  // reported as 2.5.
  const uint64_t rank = std::min<uint64_t>(count_ - 1, static_cast<uint64_t>(p * static_cast<double>(count_)));
  uint64_t seen = 0;
  for (int b = 0; b < kBuckets; ++b) {
    seen += buckets_[static_cast<size_t>(b)];
    // The bucket's upper edge, but never beyond the worst frame itself.
    if (seen > rank) return std::min(worst_, (b + 1) / 100.0);
  }
  return worst_;
}

void TimedBackend::pollInput(rd::Engine& e) {
  const double t = nowSeconds();
  inner_.pollInput(e);
  poll_ = nowSeconds() - t;
  // Polling starts a new measurement. Without the reset, a frame that skips drawing or waiting
  // would be charged with the times of the one before.
  draw_ = wait_ = 0;
}

void TimedBackend::draw(rd::Engine& e) {
  const double t = nowSeconds();
  inner_.draw(e);
  draw_ = nowSeconds() - t;
}

float TimedBackend::frameDelta(rd::Engine& e) {
  const double t = nowSeconds();
  const float d = inner_.frameDelta(e);
  wait_ = nowSeconds() - t;
  return d;
}

SoakCheck checkGameState(const rd::Engine& engine) {
  SoakCheck out;
  for (const auto& e : engine.allEntities())
    if (!e->isRemoved()) ++out.entities;
  if (data::currenthp < 0 || data::currenthp > data::totalhp)
    out.faults.push_back("currenthp " + std::to_string(data::currenthp) + " outside 0 ... " +
                         std::to_string(data::totalhp));
  if (data::gold < 0) out.faults.push_back("gold " + std::to_string(data::gold) + " below 0");
  // A worn item is also one of the backpack's (the worn slots point into it); apart
  // from that an item has one place: one worn slot, one backpack or depot slot.
  std::map<uint64_t, std::string> slots, wornSlots;
  auto look = [&](std::map<uint64_t, std::string>& seen, const rd::EntityRef& ref, const std::string& slot,
                  int& count) {
    const rd::Entity* item = ref.get();
    if (!item) return;
    ++count;
    // emplace leaves an earlier entry as it was, so a repeated id names both the slot first seen
    // and this one.
    auto [it, fresh] = seen.emplace(item->id(), slot);
    if (!fresh) out.faults.push_back("item \"" + item->name + "\" in " + it->second + " and " + slot);
  };
  int worn = 0, carried = 0, stored = 0;
  for (size_t i = 0; i < inventory::inv.size(); ++i)
    look(wornSlots, inventory::inv[i], "worn slot " + std::to_string(i), worn);
  // Backpack and depot share one map, so an item in both is a fault. Worn slots have their own, as
  // a worn item is expected in the backpack too.
  auto look_ = [&](const rd::EntityRef& ref, const std::string& slot, int& count) { look(slots, ref, slot, count); };
  for (size_t i = 0; i < inventory::backpack.size(); ++i)
    look_(inventory::backpack[i], "backpack slot " + std::to_string(i), carried);
  for (size_t i = 0; i < inventory::depo.size(); ++i)
    look_(inventory::depo[i], "depot slot " + std::to_string(i), stored);
  // The two maps do not meet, so an item both worn and stored needs this check of its own.
  for (size_t i = 0; i < inventory::depo.size(); ++i)
    if (const rd::Entity* item = inventory::depo[i].get(); item && wornSlots.count(item->id()))
      out.faults.push_back("item \"" + item->name + "\" worn and in depot slot " + std::to_string(i));
  if (carried > 21) out.faults.push_back("backpack holds " + std::to_string(carried));
  if (stored > 21) out.faults.push_back("depot holds " + std::to_string(stored));
  return out;
}

uint64_t residentBytes() {
  std::ifstream in("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  if (!(in >> size >> resident)) return 0;
  // The second number of statm is the resident size in pages: 25600 pages of 4096 bytes are 100
  // MB.
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

void SoakMonitor::afterFrame(rd::Engine& engine, double frameSeconds, const TimedBackend* timed) {
  const double thinking = bot_ ? botFrameSeconds() : 0;
  const double outside = (timed ? timed->outside() : 0) + thinking;
  if (bot_) thinking_.add(thinking * 1000);
  // The frame time keeps the drawing, the simulation time does not. For a 20 ms frame with 1 ms
  // polling, 4 ms drawing, 8 ms waiting and 2 ms thinking, outside is 15 ms: the frame counts as 9
  // ms and the simulation as 5 ms.
  frame_.add(std::max(0.0, frameSeconds - (timed ? outside - timed->drawSeconds() : thinking)) * 1000);
  simulation_.add(std::max(0.0, frameSeconds - outside) * 1000);
  if (timed && !timed->headless()) drawing_.add(timed->drawSeconds() * 1000);
  if (data::currentmap.size() >= 50 && engine.sceneName() == "dungeon2") {
    bigSimulation_.add(std::max(0.0, frameSeconds - outside) * 1000);
    if (timed && !timed->headless()) bigDrawing_.add(timed->drawSeconds() * 1000);
  }
  // One check at most per frame: if game time jumps from 59 s to 185 s, minutes 1, 2 and 3 are
  // checked on three successive frames.
  if (engine.time.time >= (minute_ + 1) * 60.0) {
    ++minute_;
    check(engine);
  }
}

void SoakMonitor::check(rd::Engine& engine) {
  const SoakCheck c = checkGameState(engine);
  const uint64_t rss = residentBytes();
  peakRss_ = std::max(peakRss_, rss);
  for (const std::string& f : c.faults) {
    ++faultCount_;
    std::printf("soak-fault: minute %d: %s\n", minute_, f.c_str());
  }
  // The save set as it stands now, kept for the check after the run.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path saves = fs::path(dataDir_) / "Saves";
  // An empty dataDir_ would make the path relative to the working folder, so nothing is copied
  // then. The calls report through ec instead of throwing, and a failed copy does not stop the
  // run.
  if (!dataDir_.empty() && fs::exists(saves, ec)) {
    const fs::path to = fs::path(dataDir_) / "soak-saves" / std::to_string(minute_);
    fs::create_directories(to, ec);
    for (const char* name : {"save.kvf", "bpsave.kvf", "deposave.kvf", "pskinsave.kvf"})
      if (fs::exists(saves / name, ec))
        fs::copy_file(saves / name, to / name, fs::copy_options::overwrite_existing, ec);
  }
  std::printf("soak: minute=%d scene=%s entities=%zu rss_mb=%.1f hp=%d/%d gold=%d level=%d\n", minute_,
              engine.sceneName().c_str(), c.entities, static_cast<double>(rss) / (1024 * 1024), data::currenthp,
              data::totalhp, data::gold, data::level);
  // Flushed so that the minutes already checked can be read even if the process dies later.
  std::fflush(stdout);
}

std::string SoakMonitor::summary(const rd::Engine& engine) const {
  const BotTally& t = botTally();
  std::ostringstream s;
  // Memory is otherwise sampled once a minute, so it is read again here; a run shorter than a
  // minute would else show a peak of 0.
  s << "soak-summary: game_minutes=" << fixed(engine.time.time / 60, 1) << " floors=" << t.floors
    << " deepest=" << std::max(t.deepest, data::dungeondifficulty) << " kills=" << data::monsterskilled
    << " deaths=" << t.deaths << " level=" << data::level
    << " peak_rss_mb=" << fixed(static_cast<double>(std::max(peakRss_, residentBytes())) / (1024 * 1024), 1)
    << " frame_ms_p50/p99/worst=" << spread(frame_) << " simulation_ms=" << spread(simulation_);
  // An empty histogram is left out, as its zeros would read like measured times.
  if (drawing_.count()) s << " drawing_ms=" << spread(drawing_);
  if (bigSimulation_.count()) {
    s << " largest_floors_frames=" << bigSimulation_.count()
      << " largest_floors_simulation_ms=" << spread(bigSimulation_);
    if (bigDrawing_.count()) s << " largest_floors_drawing_ms=" << spread(bigDrawing_);
  }
  if (thinking_.count()) s << " bot_ms=" << spread(thinking_);
  s << " faults=" << faultCount_;
  if (bot_)
    s << " potions=" << t.potionsDrunk << " skills=" << t.skillsUsed << " worn=" << t.itemsWorn
      << " trades=" << t.trades << " village_visits=" << t.villageVisits;
  return s.str();
}
