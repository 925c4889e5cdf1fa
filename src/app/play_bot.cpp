/*
 * Plays the game by itself: a hook at each frame's start looks at the scene and works the sticks
 * and buttons a player would. PlayBot::frame keeps a fixed order: scene change, message boxes,
 * potion, map, fight, then the backpack and the village errands, which can take the rest of the
 * frame, and last a target to walk to and use. Walking and aiming are separate sticks, so it can
 * fight while it walks. Map, target, path and the lists of things to leave alone are dropped when
 * a scene loads. Waits are kept as game times at which to act next.
 */
#include "app/play_bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "app/bot_path.h"
#include "app/crash_report.h"
#include "dungeon/dungeon_layout.h"
#include "dungeon/initiateDungeon2.h"
#include "dungeon/mobSpawner.h"
#include "enemies/npc_data.h"
#include "flow/doors.h"
#include "flow/game_services_window.h"
#include "inventory/inventory.h"
#include "items/itemgeneration.h"
#include "platform/components/physics_components.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "player/shooting.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/linkQuestManager.h"
#include "village/potionShop.h"
#include "village/shopKeeper.h"

namespace {

// Kept outside the bot, so it adds up over all scenes of the process; botTally hands out a
// reference to it.
BotTally gTally;
// The real time the latest frame of the bot took; it is overwritten each frame, not summed.
double gBotSeconds = 0;

// The gamepad's two sticks: what a person holding one moves.
const std::string kWalkH = "btjplsH", kWalkV = "btjplsV";
const std::string kAimH = "btjprsH", kAimV = "btjprsV";

constexpr double kFloorTimeLimit = 150;  // seconds on one floor before the stairs win
// Game seconds between two plans. frame and village share it through plannedAt_, and walkTo
// follows the last path in between.
constexpr double kReplanEvery = 0.4;

enum class Want { none, fight, spawner, chest, pickup, stairs, door, trader };

// Near enough to use it: a solid chest from beside it, a trigger (stairs, a door,
// a pickup) from within it.
float reachOf(Want w) { return w == Want::chest ? 1.6f : 0.5f; }

const char* wantName(Want w) {
  switch (w) {
    case Want::fight:
      return "monster";
    case Want::spawner:
      return "spawner";
    case Want::chest:
      return "chest";
    case Want::pickup:
      return "pickup";
    case Want::stairs:
      return "stairs";
    case Want::door:
      return "door";
    case Want::trader:
      return "trader";
    case Want::none:
      break;
  }
  return "nothing";
}

// The position is that of the moment of choosing; a monster walks on, and the next plan picks up
// its new place.
struct Target {
  uint64_t id = 0;
  Want want = Want::none;
  rd::Vec3 at{0, 0, 0};
};

// A grid over the scene's plane: the floor's own map, or one drawn from the colliders.
struct NavMap {
  // Rows run along x and columns along z, and the origin is the centre of cell (0, 0). Zero rows
  // mean there is no map: walkTo then heads straight for the goal and sightLine sees everything.
  float originX = 0, originZ = 0, cell = 2;
  int rows = 0, columns = 0;
  std::vector<uint8_t> blocked;
  std::unordered_map<int, uint64_t> chests;  // cell index -> the chest standing there
  // Rounds to the nearest centre: with cells of 2 and the origin at 0, x = 4.9 gives 2.45 and so
  // row 2, whose centre is at 4. The result may lie outside the map, which free and block check
  // for themselves.
  bot::Cell cellOf(rd::Vec3 p) const {
    return {static_cast<int>(std::lround((p.x - originX) / cell)),
            static_cast<int>(std::lround((p.z - originZ) / cell))};
  }
  rd::Vec3 centre(bot::Cell c, float y) const { return {originX + c.first * cell, y, originZ + c.second * cell}; }
  bool inside(bot::Cell c) const { return c.first >= 0 && c.second >= 0 && c.first < rows && c.second < columns; }
  bool free(bot::Cell c) const { return inside(c) && !blocked[static_cast<size_t>(c.first) * columns + c.second]; }
  void block(bot::Cell c) {
    if (inside(c)) blocked[static_cast<size_t>(c.first) * columns + c.second] = 1;
  }
  int index(bot::Cell c) const { return c.first * columns + c.second; }
  // The function it hands out points back at this map, so a grid must not outlive it. With
  // throughChests, cells closed by a chest count as open, which is how frame finds a chest that
  // bars the way.
  bot::Grid grid(bool throughChests = false) const {
    bot::Grid g;
    g.rows = rows;
    g.columns = columns;
    g.passable = [this, throughChests](bot::Cell c) {
      return free(c) || (throughChests && inside(c) && chests.count(index(c)));
    };
    return g;
  }
};

float flatDistance(rd::Vec3 a, rd::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The root itself counts as part of it. The bot uses this to leave out the hero and all that hangs
// on him, such as his own colliders.
bool partOf(const rd::Entity* e, const rd::Entity* root) {
  for (; e; e = e->parent())
    if (e == root) return true;
  return false;
}

bool live(const rd::Entity* e) { return e && !e->isRemoved() && e->activeInHierarchy(); }

// Lying in the world, not carried (carried items wait above it) nor pooled far away.
bool inPlay(rd::Vec3 p) { return p.y > -5 && p.y < 8 && std::fabs(p.x) < 500 && std::fabs(p.z) < 500; }

// The live entities holding a component of type T, by id: the engine's lists
// instead of asking every entity, in an order that does not depend on them.
template <class T>
std::vector<rd::Entity*> holders(const rd::Engine& engine) {
  std::vector<rd::Entity*> out;
  for (rd::Component* c : engine.componentsOf<T>())
    if (live(&c->entity())) out.push_back(&c->entity());
  std::sort(out.begin(), out.end(), [](const rd::Entity* a, const rd::Entity* b) { return a->id() < b->id(); });
  // An entity with two components of the type was added twice. The sort has put the pair side by
  // side, which unique needs.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The colliders of fixed scenery and bodies alike, by their entity's id.
std::vector<rd::Collider*> colliders(const rd::Engine& engine) {
  std::vector<rd::Collider*> out;
  for (rd::Component* c : engine.componentsOf<rd::BoxCollider>()) out.push_back(static_cast<rd::Collider*>(c));
  for (rd::Component* c : engine.componentsOf<rd::CircleCollider>()) out.push_back(static_cast<rd::Collider*>(c));
  // The sort is stable, so an entity's boxes stay ahead of its circles and the order is the same
  // in each run. Entities that are switched off are still in the list; buildMap drops them.
  std::stable_sort(out.begin(), out.end(),
                   [](const rd::Collider* a, const rd::Collider* b) { return a->entity().id() < b->entity().id(); });
  return out;
}

// The map data is global and says nothing of the scene that is loaded, so a live initiateDungeon2
// is asked for as well.
bool floorIsLive(const rd::Engine& engine) {
  if (data::currentmap.empty()) return false;
  for (rd::Component* c : engine.componentsOf<initiateDungeon2>())
    if (live(&c->entity())) return true;
  return false;
}

// Looks up through the parents too, since a collider may sit on a child of the moving body.
bool movesByItself(const rd::Entity* e) {
  for (; e; e = e->parent())
    if (e->get<rd::Rigidbody>()) return true;
  return false;
}

bool isPickupTag(const std::string& tag) {
  return tag == "Item" || tag == "itemEpic" || tag == "gold" || tag == "diamond" || tag == "questItem" ||
         tag == "potion" || tag == "key";
}

// A click as a touch makes it, written to the input log.
void click(rd::Engine& e, rd::Button* b) {
  // The path is read before the click, because the click may close the window the button belongs
  // to.
  crash_report::note(e.time.runTime, "press " + b->entity().path());
  b->click();
}

// Depth first, the entity itself before its children, so the first button found in a message box
// is the one clicked.
rd::Button* buttonOf(rd::Entity* e) {
  if (!e) return nullptr;
  if (auto* b = e->get<rd::Button>()) return b;
  for (rd::Entity* c : e->children())
    if (auto* b = buttonOf(c)) return b;
  return nullptr;
}

class PlayBot {
 public:
  void frame(rd::Engine& e);

 private:
  // Used wherever frame stops acting, so the hero does not walk on or keep striking with the last
  // stick values.
  void release(rd::Engine& e) {
    setWalk(e, 0, 0);
    setAim(e, 0, 0);
  }
  void setWalk(rd::Engine& e, float h, float v) {
    e.input.setAxis(kWalkH, h);
    e.input.setAxis(kWalkV, v);
  }
  // A square gate: the larger component at full deflection, past the pad's threshold.
  void setAim(rd::Engine& e, float h, float v) {
    // An offset of (3, -1.5) becomes (1, -0.5): the direction stays and the distance drops out.
    // Offsets below a thousandth centre the stick instead of dividing by almost nothing.
    const float m = std::max(std::fabs(h), std::fabs(v));
    if (m < 1e-3f) {
      e.input.setAxis(kAimH, 0);
      e.input.setAxis(kAimV, 0);
      return;
    }
    e.input.setAxis(kAimH, h / m);
    e.input.setAxis(kAimV, v / m);
  }
  // True only if the button was there and got its click, so callers count real tries by it. The
  // wait of 0.35 s begins in either case, and the blows at chests in reached share it.
  bool tapUse(rd::Engine& e) {
    if (e.time.time < nextUse_) return false;
    nextUse_ = e.time.time + 0.35;
    ++gTally.useTaps;
    if (rd::Button* b = controlButton(e, "use")) {
      click(e, b);
      return true;
    }
    return false;
  }
  // Gives null while the control is hidden, so a result also means that the player could see the
  // button.
  rd::Button* controlButton(rd::Engine& e, const std::string& name) {
    rd::Entity* controls = e.find("MobileSingleStickControl");
    rd::Entity* b = controls ? controls->find("buttons/" + name) : nullptr;
    return live(b) ? b->get<rd::Button>() : nullptr;
  }
  bool closeMessages(rd::Engine& e);
  void sceneChanged(rd::Engine& e);
  void buildMap(rd::Engine& e, const rd::Entity* hero);
  void fight(rd::Engine& e, const rd::Entity* hero, rd::Vec3 here);
  std::optional<Target> chooseTarget(rd::Engine& e, const rd::Entity* hero, rd::Vec3 here);
  void walkTo(rd::Engine& e, rd::Vec3 here, rd::Vec3 goal);
  void reached(rd::Engine& e, const Target& t);
  // Ignoring ends by itself when the time has passed; done_ is the list for what is given up until
  // the scene changes.
  bool ignored(uint64_t id, double now) const {
    auto it = ignoreUntil_.find(id);
    return it != ignoreUntil_.end() && it->second > now;
  }
  bool sightLine(rd::Vec3 a, rd::Vec3 b) const {
    return map_.rows == 0 || bot::clearLine(map_.grid(), map_.cellOf(a), map_.cellOf(b));
  }

  // An errand in the village: walk into a keeper's zone, open his window with
  // the use button, work its widgets one click at a time, close it.
  struct Errand {
    std::string keeperWindow;  // the keeper's window template, or "quest"
    std::string window;        // the window entity that opens
    // Counts the taps that opened nothing and the checks that found the hero stuck on his way;
    // more than six end the errand.
    int taps = 0;
    // Below zero until the window has been seen. From then on a missing window means it was
    // closed, not that it is still to be opened.
    double openedAt = -1;
    double nextClick = 0;
    int clicks = 0;
  };
  bool village(rd::Engine& e, const rd::Entity* hero, rd::Vec3 here);
  std::optional<Errand> nextErrand(rd::Engine& e);
  rd::Entity* keeperFor(rd::Engine& e, const Errand& errand);
  std::optional<rd::Vec3> approachPoint(const rd::Entity* keeper, rd::Vec3 here) const;
  // One click in the open window; false once there is nothing more to do in it.
  bool workWindow(rd::Engine& e, rd::Entity* window, Errand& errand);

  // The backpack screen: wear an item the evaluation marks better, or read the
  // rope home when the backpack is full.
  struct BackpackTask {
    int slot = -1;
    bool rope = false;
    // Step 0 opens the screen, 1 picks the item, 2 presses equip, and whatever follows closes the
    // screen.
    int step = 0;
    double nextAt = 0;
  };
  bool backpack(rd::Engine& e);
  std::optional<BackpackTask> backpackTask_;
  double nextBackpackLook_ = 0;

  std::optional<Errand> errand_;
  std::set<std::string> errandsDone_;
  std::string scene_;
  uint64_t sceneCamera_ = 0;  // each load of a scene makes its camera anew
  double sceneSince_ = 0;
  // The camera id of the load last counted as a floor, so a floor adds to the tally once however
  // many frames it lasts.
  uint64_t floorCounted_ = 0;
  NavMap map_;
  double mapBuiltAt_ = -1;
  std::optional<Target> target_;
  std::vector<bot::Cell> path_;
  // Far enough in the past for the first plan to come at once.
  double plannedAt_ = -100;
  double nextUse_ = 0, nextPotion_ = 0, nextSkill_ = 0, nextMessage_ = 0;
  double messageSeen_ = -1;
  std::unordered_map<uint64_t, double> ignoreUntil_;
  std::unordered_map<uint64_t, int> useTries_;
  std::set<uint64_t> done_;
  rd::Vec3 stuckFrom_{0, 0, 0};
  double stuckCheck_ = 0;
  int stuckCount_ = 0;
  double sideStepUntil_ = -1;
  rd::Vec3 sideStep_{0, 0, 0};
  rd::Vec3 hitAt_{0, 0, 0};  // something to strike that is no monster
  double hitUntil_ = -1;
  bool alive_ = true;
  bool fighting_ = false;
  int lastDifficulty_ = 0;
};

// True while a box is up, which makes frame let go of the sticks and skip the rest. A box seen at
// 10.0 gets its first click just after 11.5 and, if it stays, another a second later.
bool PlayBot::closeMessages(rd::Engine& e) {
  rd::Entity* box = nullptr;
  for (rd::Entity* m : e.findAllWithTag("messagebox"))
    if (live(m)) box = m;
  if (!box) {
    messageSeen_ = -1;
    return false;
  }
  // Read it first, as a person would; then click the box away.
  if (messageSeen_ < 0) messageSeen_ = e.time.time;
  if (e.time.time - messageSeen_ > 1.5 && e.time.time >= nextMessage_) {
    nextMessage_ = e.time.time + 1.0;
    if (rd::Button* b = buttonOf(box)) click(e, b);
  }
  return true;
}

void PlayBot::sceneChanged(rd::Engine& e) {
  scene_ = e.sceneName();
  sceneSince_ = e.time.time;
  // Without a target the next frame plans at once, whatever plannedAt_ says. The tables below go
  // by entity id, and those entities belong to the scene just left.
  target_.reset();
  path_.clear();
  mapBuiltAt_ = -1;
  ignoreUntil_.clear();
  useTries_.clear();
  done_.clear();
  stuckCount_ = 0;
  if (scene_ == "village") ++gTally.villageVisits;
  errand_.reset();
  errandsDone_.clear();
}

void PlayBot::buildMap(rd::Engine& e, const rd::Entity* hero) {
  mapBuiltAt_ = e.time.time;
  map_ = NavMap{};
  const bool onFloor = floorIsLive(e);
  if (onFloor) {
    const auto& g = data::currentmap;
    map_.cell = 2;
    map_.rows = static_cast<int>(g.size());
    map_.columns = g.empty() ? 0 : static_cast<int>(g[0].size());
    map_.blocked.assign(static_cast<size_t>(map_.rows) * map_.columns, 0);
    for (int r = 0; r < map_.rows; ++r)
      for (int c = 0; c < map_.columns; ++c) {
        // A row shorter than the first counts as rock beyond its end, so the map stays a full
        // rectangle.
        const int code = c < static_cast<int>(g[r].size()) ? g[r][c] : dungeon_layout::rockCode;
        if (code == dungeon_layout::wallCode || code == dungeon_layout::rockCode) map_.block({r, c});
      }
  } else {
    // Anywhere else: cells of one unit over the colliders' bounds.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (rd::Collider* c : colliders(e)) {
      const rd::Entity* ent = &c->entity();
      if (!live(ent) || partOf(ent, hero)) continue;
      const rd::Vec3 p = ent->transform.position();
      if (!inPlay(p)) continue;
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    // Nothing in play was found, so the bounds are still the wrong way round and the map keeps its
    // zero rows.
    if (minX > maxX) return;
    map_.cell = 1;
    // Leaves a margin around the scenery so that paths can run past its edge. Bounds from 0.5 to
    // 10.2 give an origin of -2 and int(12.2) + 4 = 16 rows, with centres from -2 to 13.
    map_.originX = std::floor(minX) - 2;
    map_.originZ = std::floor(minZ) - 2;
    map_.rows = static_cast<int>(maxX - map_.originX) + 4;
    map_.columns = static_cast<int>(maxZ - map_.originZ) + 4;
    // Too large a map is dropped altogether, and the hero walks in straight lines there.
    if (map_.rows * map_.columns > 400 * 400) map_.rows = map_.columns = 0;
    map_.blocked.assign(static_cast<size_t>(map_.rows) * map_.columns, 0);
  }
  // Fixed scenery that blocks: pieces without a moving body (chests, rocks, houses).
  constexpr float kBody = 0.45f;
  for (rd::Collider* c : colliders(e)) {
    const rd::Entity* ent = &c->entity();
    // Triggers are zones to walk into and the ground is walked on, so neither closes a cell.
    if (!c->enabled || c->isTrigger || c->isGround) continue;
    if (!live(ent) || partOf(ent, hero) || movesByItself(ent)) continue;
    const rd::Vec3 p = ent->transform.position();
    if (!inPlay(p)) continue;
    {
      float hx = 0.5f, hz = 0.5f;
      if (auto* box = dynamic_cast<rd::BoxCollider*>(c)) {
        hx = std::fabs(box->size.x) / 2, hz = std::fabs(box->size.z) / 2;
        // A sprite laid flat turns its box's y onto the plane.
        if (std::fabs(ent->transform.eulerAngles().x) > 45) hz = std::max(hz, std::fabs(box->size.y) / 2);
      } else if (auto* circle = dynamic_cast<rd::CircleCollider*>(c)) {
        hx = hz = circle->radius;
      }
      const float cx = p.x + c->center.x, cz = p.z + c->center.z;
      if (onFloor) {
        // On a floor a piece closes the cell it stands on; wall pieces between
        // cells are the grid's walls already.
        const bot::Cell cell = map_.cellOf({cx, 0, cz});
        // Centres are 2 apart on a floor, so a piece halfway between two cells is 1 away from both
        // and is left out, while one that stands on a cell closes it.
        if (flatDistance(map_.centre(cell, 0), {cx, 0, cz}) < 0.4f) {
          map_.block(cell);
          if (ent->tag == "chest" && map_.inside(cell)) map_.chests[map_.index(cell)] = ent->id();
        }
        continue;
      }
      // Closes the cells whose centres lie within the piece widened by the hero's body. A box 2
      // wide at 10 spans 8.55 to 11.45 once widened; the half units shift that to 9.05 and 10.95,
      // which round to 9 and 11, so cells 9, 10 and 11 close.
      const bot::Cell lo = map_.cellOf({cx - hx - kBody + 0.5f, 0, cz - hz - kBody + 0.5f});
      const bot::Cell hi = map_.cellOf({cx + hx + kBody - 0.5f, 0, cz + hz + kBody - 0.5f});
      for (int r = lo.first; r <= hi.first; ++r)
        for (int col = lo.second; col <= hi.second; ++col) map_.block({r, col});
    }
  }
}

std::optional<Target> PlayBot::chooseTarget(rd::Engine& e, const rd::Entity* hero, rd::Vec3 here) {
  const double now = e.time.time;
  // The clock starts when the scene is entered and nothing but a scene change resets it.
  const bool timeUp = now - sceneSince_ > kFloorTimeLimit;
  std::optional<Target> best;
  float bestScore = std::numeric_limits<float>::max();
  std::optional<Target> stairs, door;
  std::vector<std::pair<rd::Entity*, Want>> candidates;
  for (rd::Entity* x : holders<npc_data>(e)) candidates.push_back({x, Want::fight});
  for (rd::Entity* x : holders<mobSpawner>(e)) candidates.push_back({x, Want::spawner});
  for (rd::Entity* x : holders<dungeon_door>(e)) candidates.push_back({x, Want::stairs});
  for (rd::Entity* x : holders<doorscript>(e))
    // In the village only the way down; elsewhere the way out.
    if (scene_ != "village" || x->get<doorscript>()->scenetoload == "dungeon2") candidates.push_back({x, Want::door});
  for (const auto& ent : e.allEntities()) {
    const std::string& tag = ent->tag;
    if (tag.empty() || !live(ent.get())) continue;
    if (tag == "chest")
      candidates.push_back({ent.get(), Want::chest});
    else if (isPickupTag(tag))
      candidates.push_back({ent.get(), Want::pickup});
  }
  for (const auto& [x, w] : candidates) {
    if (partOf(x, hero) || ignored(x->id(), now) || done_.count(x->id())) continue;
    const rd::Vec3 p = x->transform.position();
    if (!inPlay(p)) continue;
    const float d = flatDistance(p, here);
    // Stairs and doors stay out of the scoring: a near staircase must not beat a chest further
    // off. Only the nearest of each is kept for the end of the method.
    if (w == Want::stairs) {
      if (!stairs || d < flatDistance(stairs->at, here)) stairs = Target{x->id(), w, p};
      continue;
    }
    if (w == Want::door) {
      if (!door || d < flatDistance(door->at, here)) door = Target{x->id(), w, p};
      continue;
    }
    if (timeUp && w != Want::fight) continue;
    // Monsters close by come first; then whatever is nearest.
    const float score = w == Want::fight && d < 8 ? d - 100 : d;
    if (score < bestScore) bestScore = score, best = Target{x->id(), w, p};
  }
  // Time is up: only a monster it can strike from here holds it back; one behind
  // a wall would pull it to and fro between the two.
  if (timeUp && stairs && (!best || flatDistance(best->at, here) > 4 || !sightLine(here, best->at))) return stairs;
  // Anything left to fight or collect goes before leaving, and stairs go before doors. With
  // nothing at all the result is empty and the hero stands still.
  if (best) return best;
  if (stairs) return stairs;
  return door;
}

void PlayBot::walkTo(rd::Engine& e, rd::Vec3 here, rd::Vec3 goal) {
  rd::Vec3 next = goal;
  if (map_.rows > 0) {
    const bot::Cell at = map_.cellOf(here);
    // Drops the cells already reached: the one he stands in, or one whose centre is close enough.
    // Otherwise he would turn back for the start of a path planned a moment ago.
    while (!path_.empty() && (path_.front() == at || flatDistance(map_.centre(path_.front(), here.y), here) < 0.35f))
      path_.erase(path_.begin());
    // The last leg goes to the goal itself, since the centre of its cell can lie some way beside
    // it.
    if (!path_.empty()) next = path_.size() == 1 ? goal : map_.centre(path_.front(), here.y);
  }
  float dx = next.x - here.x, dz = next.z - here.z;
  if (e.time.time < sideStepUntil_) dx = sideStep_.x, dz = sideStep_.z;
  const float len = std::hypot(dx, dz);
  // This close, the direction would flip from frame to frame and the division below would work
  // with almost nothing, so he stops.
  if (len < 0.15f) {
    setWalk(e, 0, 0);
    return;
  }
  setWalk(e, dx / len, dz / len);
}

void PlayBot::fight(rd::Engine& e, const rd::Entity* hero, rd::Vec3 here) {
  const bool ranged = inventory::weapon_bowequipped || inventory::weapon_wandequipped;
  const bool canShoot = (inventory::weapon_bowequipped && inventory::arrows > 0) ||
                        (inventory::weapon_wandequipped && data::currentmp > 0) || inventory::weaponequipped;
  const float range = ranged ? 9.0f : 2.3f;
  const rd::Entity* foe = nullptr;
  // Starting at the weapon's range makes one comparison do for both rules: within range, and
  // nearer than the last one found.
  float best = range;
  for (rd::Entity* x : holders<npc_data>(e)) {
    if (partOf(x, hero)) continue;
    const rd::Vec3 p = x->transform.position();
    const float d = flatDistance(p, here);
    if (d < best && inPlay(p) && sightLine(here, p)) best = d, foe = x;
  }
  // frame reads this to stand still near a foe, and backpack to put off opening the screen.
  fighting_ = foe && canShoot;
  if (!fighting_) {
    // With no foe the stick may still be wanted for a chest: reached sets the place and the time,
    // and this holds the aim until it runs out.
    if (e.time.time < hitUntil_)
      setAim(e, hitAt_.x - here.x, hitAt_.z - here.z);
    else
      setAim(e, 0, 0);
    return;
  }
  const rd::Vec3 p = foe->transform.position();
  setAim(e, p.x - here.x, p.z - here.z);
  // Skills whose buttons are shown, one at a time.
  if (e.time.time >= nextSkill_) {
    // The order of names is the order of preference. After a click the next skill waits 3 s; if
    // none is ready, the search is repeated next frame.
    for (const char* name : {"rageattack", "arrowslow", "ultimateexplosion", "divineprotect"}) {
      if (rd::Button* b = controlButton(e, name); b && b->interactable) {
        click(e, b);
        ++gTally.skillsUsed;
        nextSkill_ = e.time.time + 3;
        break;
      }
    }
  }
}

void PlayBot::reached(rd::Engine& e, const Target& t) {
  if (t.want == Want::fight || t.want == Want::spawner) {
    // A spawner is only walked to; being there once is enough, and the monsters near it are left
    // to fight.
    if (t.want == Want::spawner) done_.insert(t.id);
    return;
  }
  // The first look at an id makes its entry with 0. Two uses bring a chest to 2, then blows 0.35 s
  // apart count on to 14, so it is given up after 12 blows, about 4 seconds.
  const int tries = useTries_[t.id];
  if (t.want == Want::chest && tries >= 2) {
    // Opened (or not to be opened): blows, which break an opened chest.
    hitAt_ = t.at;
    hitUntil_ = e.time.time + 0.3;
    if (e.time.time >= nextUse_) {
      nextUse_ = e.time.time + 0.35;
      if (++useTries_[t.id] >= 14) done_.insert(t.id);
    }
    return;
  }
  if (tapUse(e)) {
    // A use that does nothing after a few tries is not worth another.
    if (++useTries_[t.id] >= (t.want == Want::stairs || t.want == Want::door ? 8 : 4)) done_.insert(t.id);
  }
}

namespace {
// Compares the entity itself, not its kind, so a second sword of the same sort does not count as
// worn.
bool worn(const rd::Entity* item) {
  for (const auto& ref : inventory::inv)
    if (ref.get() == item) return true;
  return false;
}
bool carries(const std::string& kind) {
  for (const auto& ref : inventory::backpack)
    if (const rd::Entity* item = ref.get())
      if (const auto* s = item->get<itemstats>(); s && s->typeOfItem == kind) return true;
  return false;
}
// What the buy-back trader may have: anything carried but the worn items, the
// first town scroll, quest parts and keys.
int firstSellable() {
  // The result is a backpack index, which workWindow turns into the name of an "item" button, or
  // -1. With nothing but scrolls in slots 0 and 3 it gives 3, as the first one is kept.
  bool scrollKept = false;
  for (size_t i = 0; i < inventory::backpack.size(); ++i) {
    const rd::Entity* item = inventory::backpack[i].get();
    const auto* s = item ? item->get<itemstats>() : nullptr;
    if (!s || worn(item)) continue;
    if (s->typeOfItem == "townscroll" && !scrollKept) {
      scrollKept = true;
      continue;
    }
    if (!itemstats::isEquipmentKind(s->typeOfItem) && s->typeOfItem != "townscroll" && s->typeOfItem != "food")
      continue;
    return static_cast<int>(i);
  }
  return -1;
}
constexpr int kPotionsWanted = 6;

int strengthOf(const rd::Entity* item) {
  const auto* s = item ? item->get<itemstats>() : nullptr;
  // An empty slot counts as -1, so even an item whose sum is 0 beats wearing nothing.
  return s ? s->itemstrength + s->itemendurance : -1;
}

// A carried item to wear: one the evaluation marks better than the worn one of its
// kind and stronger by the sum it compares (equal ones would swap back and forth).
// Bows and wands stay carried: the bot fights with the blade and its shield.
int itemToWear() {
  for (size_t i = 0; i < inventory::backpack.size(); ++i) {
    const rd::Entity* item = inventory::backpack[i].get();
    const auto* s = item ? item->get<itemstats>() : nullptr;
    if (!s || worn(item)) continue;
    if (s->typeOfItem != "weapon" && s->typeOfItem != "armor" && s->typeOfItem != "helmet" && s->typeOfItem != "shield")
      continue;
    const general_functions::Evaluation ev = general_functions::EvaluateAgainstWorn(*s);
    // The slot is used as an index into the worn items just below, so one outside that list is
    // passed over here.
    if (ev.slot >= inventory::inv.size() || !ev.better) continue;
    if (strengthOf(item) > strengthOf(inventory::inv[ev.slot].get())) return static_cast<int>(i);
  }
  return -1;
}

int ropeSlot() {
  for (size_t i = 0; i < inventory::backpack.size(); ++i)
    if (const rd::Entity* item = inventory::backpack[i].get())
      if (const auto* s = item->get<itemstats>(); s && s->typeOfItem == "townscroll") return static_cast<int>(i);
  return -1;
}

// A backpack with no slots at all counts as full too, but then ropeSlot finds nothing and the
// caller does not act on it.
bool backpackFull() {
  for (const auto& ref : inventory::backpack)
    if (!ref.get()) return false;
  return true;
}
}  // namespace

// True while a task is under way, which keeps frame from walking or running errands. It does one
// step every 0.3 s, so the screen has time to follow. The fight has already had its turn in the
// frame.
bool PlayBot::backpack(rd::Engine& e) {
  const double now = e.time.time;
  rd::Entity* window = nullptr;
  for (rd::Entity* w : e.findAllWithTag("backpackwindow"))
    if (live(w)) window = w;
  if (!backpackTask_) {
    if (now < nextBackpackLook_ || fighting_) return false;
    nextBackpackLook_ = now + 5;
    BackpackTask t;
    const bool onFloor = floorIsLive(e);
    // Only a full backpack on a dungeon floor is worth the trip home; in other cases it looks for
    // something to wear.
    if (onFloor && backpackFull() && ropeSlot() >= 0) {
      t.slot = ropeSlot();
      t.rope = true;
    } else {
      t.slot = itemToWear();
    }
    if (t.slot < 0) return false;
    rd::logDebug(std::string("bot: backpack, ") + (t.rope ? "the rope home" : "wear slot ") + std::to_string(t.slot));
    backpackTask_ = t;
  }
  BackpackTask& t = *backpackTask_;
  setWalk(e, 0, 0);
  if (now < t.nextAt) return true;
  t.nextAt = now + 0.3;
  auto press = [&](const std::string& child) {
    rd::Entity* w = window ? window->find(child) : nullptr;
    rd::Button* b = live(w) ? w->get<rd::Button>() : nullptr;
    if (b && b->interactable) click(e, b);
    return b != nullptr;
  };
  // The step is raised before the case runs, so a case can set t.step itself to choose what comes
  // next.
  switch (t.step++) {
    case 0:
      if (window) break;
      if (rd::Button* b = controlButton(e, "backpack")) click(e, b);
      break;
    case 1:
      // Without a button for the slot nothing was picked, so equip is skipped and the next step
      // closes the screen.
      if (!press("item" + std::to_string(t.slot))) t.step = 4;
      break;
    case 2:
      press("equip");
      if (!t.rope) ++gTally.itemsWorn;
      break;
    default:
      // The rope takes the hero home and the window with him; else close it.
      if (live(window)) press("close");
      // t refers into the task that ends here and must not be used after this.
      backpackTask_.reset();
      break;
  }
  return true;
}

std::optional<PlayBot::Errand> PlayBot::nextErrand(rd::Engine& e) {
  // Gives an errand only if that keeper was not dealt with since the scene loaded and stands in it
  // now. The conditions below test the need first and assign x last, so the order of the lines is
  // the order of importance.
  auto fresh = [&](const char* keeperWindow, const char* window) -> std::optional<Errand> {
    if (errandsDone_.count(keeperWindow)) return std::nullopt;
    Errand x;
    x.keeperWindow = keeperWindow;
    x.window = window;
    if (!keeperFor(e, x)) return std::nullopt;  // not in this village (yet)
    return x;
  };
  std::optional<Errand> x;
  if (firstSellable() >= 0 && (x = fresh("greedShop", "greedShop(Clone)"))) return x;
  if (data::hasActiveQuest && data::questItemReqAmount > 0 && data::questItemAmount >= data::questItemReqAmount &&
      (x = fresh("quest", "quest_completed(Clone)")))
    return x;
  // Handing in a quest and taking one go under the same name "quest", so after one of them the
  // other waits for the next visit.
  if (!data::hasActiveQuest && (x = fresh("quest", "quest_offer(Clone)"))) return x;
  if (((inventory::potions < kPotionsWanted && data::gold >= potionShop::potionPrice) ||
       (!carries("townscroll") && data::gold >= 150)) &&
      (x = fresh("potionShop", "potionShop(Clone)")))
    return x;
  if (inventory::weapon_bowequipped && inventory::arrows < 100 && data::gold >= 50 &&
      (x = fresh("arrowShop", "arrowShop(Clone)")))
    return x;
  // Last, with what is left once stocked up: the herald lets a strong enough hero
  // into the arena for his fee.
  if (data::level >= GPGservices::kLevelNeeded && data::gold >= GPGservices::kArenaFee &&
      (x = fresh("UI/gameServices", "gameServices(Clone)")))
    return x;
  return std::nullopt;
}

rd::Entity* PlayBot::keeperFor(rd::Engine& e, const Errand& errand) {
  if (errand.keeperWindow == "quest") {
    const auto quest = holders<linkQuestManager>(e);
    // holders sorts by id, so with several of them the same one is chosen each time.
    return quest.empty() ? nullptr : quest.front();
  }
  for (rd::Entity* x : holders<shopKeeper>(e))
    if (x->get<shopKeeper>()->shopWindow.name == errand.keeperWindow) return x;
  return nullptr;
}

std::optional<rd::Vec3> PlayBot::approachPoint(const rd::Entity* keeper, rd::Vec3 here) const {
  const rd::Vec3 p = keeper->transform.position();
  std::optional<rd::Vec3> best;
  float bestDistance = std::numeric_limits<float>::max();
  for (rd::Collider* c : keeper->getAll<rd::Collider>()) {
    auto* box = dynamic_cast<rd::BoxCollider*>(c);
    if (!c->isTrigger || !box) continue;
    const float cx = p.x + c->center.x, cz = p.z + c->center.z;
    // Keeps 0.6 inside the edge so that he surely stands in the zone. A zone 3 wide gives offsets
    // of -0.9, -0.4, 0.1 and 0.6 from its centre; one under 1.2 wide gives none.
    const float hx = std::fabs(box->size.x) / 2 - 0.6f;
    const float hz = std::max(std::fabs(box->size.z), std::fabs(box->size.y)) / 2 - 0.6f;
    // A free cell well inside the zone, the nearest to the hero.
    for (float x = cx - hx; x <= cx + hx + 1e-3f; x += 0.5f)
      for (float z = cz - hz; z <= cz + hz + 1e-3f; z += 0.5f) {
        const rd::Vec3 at(x, here.y, z);
        // Without a map any sample will do. If no sample is left the result is empty and village
        // drops the errand.
        if (map_.rows > 0 && !map_.free(map_.cellOf(at))) continue;
        const float d = flatDistance(at, here);
        if (d < bestDistance) bestDistance = d, best = at;
      }
  }
  return best;
}

bool PlayBot::workWindow(rd::Engine& e, rd::Entity* window, Errand& errand) {
  auto press = [&](const std::string& child) {
    rd::Entity* w = window->find(child);
    rd::Button* b = live(w) ? w->get<rd::Button>() : nullptr;
    // A missing or greyed-out button gives false, which most branches pass on, and village then
    // closes the window.
    if (!b || !b->interactable) return false;
    click(e, b);
    ++gTally.trades;
    return true;
  };
  auto slide = [&](int value) {
    rd::Entity* w = window->find("Slider");
    if (auto* s = live(w) ? w->get<rd::Slider>() : nullptr) {
      // The log is not told of slider moves by itself, so the line is written here, in the form
      // that parseInputScript reads.
      crash_report::note(e.time.runTime, "slider " + std::to_string(value) + " " + w->path());
      s->setValue(static_cast<float>(value));
    }
  };
  // Counts the calls, one each 0.25 s, and doubles as the step number for the branches below.
  ++errand.clicks;
  if (errand.clicks > 30) return false;  // a window that never runs dry
  if (errand.keeperWindow == "greedShop") {
    const int slot = firstSellable();
    if (slot < 0) return false;
    // Choose the item, then sell it: two clicks.
    if (errand.clicks % 2 == 1) return press("item" + std::to_string(slot));
    return press("sell");
  }
  if (errand.keeperWindow == "potionShop") {
    // Without a scroll, call 1 buys the rope, call 2 sets the slider, call 3 buys the potions and
    // call 4 ends it. Otherwise calls 1 and 2 both set the slider. With 4 potions and gold enough,
    // want is 6 - 4 = 2.
    if (!carries("townscroll") && data::gold >= 150 && errand.clicks == 1) return press("rope");
    const int want = std::min(kPotionsWanted - inventory::potions, data::gold / potionShop::potionPrice);
    if (want <= 0) return false;
    if (errand.clicks <= 2) {
      slide(want);
      return true;
    }
    if (errand.clicks > 3) return false;
    return press("potions");
  }
  if (errand.keeperWindow == "arrowShop") {
    // The slider counts in hundreds at 50 gold each: 120 gold gives 2, and 3 is the most bought in
    // one visit.
    const int hundreds = std::min(3, data::gold / 50);
    if (hundreds <= 0 || errand.clicks > 2) return false;
    if (errand.clicks == 1) {
      slide(hundreds);
      return true;
    }
    return press("arrows");
  }
  if (errand.window == "gameServices(Clone)") return errand.clicks == 1 && press("arena");
  if (errand.window == "quest_offer(Clone)") return errand.clicks == 1 && press("accept");
  if (errand.window == "quest_completed(Clone)") return errand.clicks == 1 && press("open");
  return false;
}

// True while an errand takes up the frame. False means nothing is left to do, and frame goes on to
// pick a target such as the door to the dungeon.
bool PlayBot::village(rd::Engine& e, const rd::Entity* hero, rd::Vec3 here) {
  const double now = e.time.time;
  if (!errand_) {
    errand_ = nextErrand(e);
    if (!errand_) return false;
    rd::logDebug("bot: errand " + errand_->keeperWindow);
  }
  Errand& x = *errand_;
  // The name is stored before the reset, which destroys what x refers to. After calling this, x
  // must not be touched again.
  auto finish = [&] {
    errandsDone_.insert(x.keeperWindow);
    errand_.reset();
  };
  rd::Entity* window = e.find(x.window);
  if (live(window)) {
    setWalk(e, 0, 0);
    // The first click waits 0.4 s after the window appears, the later ones 0.25 s each.
    if (x.openedAt < 0) x.openedAt = now, x.nextClick = now + 0.4;
    if (now < x.nextClick) return true;
    x.nextClick = now + 0.25;
    if (!workWindow(e, window, x)) {
      if (rd::Entity* close = window->find("close"); live(close))
        if (auto* b = close->get<rd::Button>()) click(e, b);
      finish();
    }
    return true;
  }
  if (x.openedAt >= 0) {  // it closed by itself
    finish();
    return true;
  }
  rd::Entity* keeper = keeperFor(e, x);
  const std::optional<rd::Vec3> spot = keeper ? approachPoint(keeper, here) : std::nullopt;
  if (!spot) {
    finish();
    return true;
  }
  if (flatDistance(here, *spot) < 0.5f) {
    setWalk(e, 0, 0);
    if (tapUse(e) && ++x.taps > 6) finish();
    return true;
  }
  if (now - plannedAt_ >= kReplanEvery || path_.empty()) {
    plannedAt_ = now;
    path_ = map_.rows > 0 ? bot::findPath(map_.grid(), map_.cellOf(here), map_.cellOf(*spot)) : path_;
    // An empty path is fine if he already stands in the goal's cell; in any other case there is no
    // way and the errand is given up.
    if (map_.rows > 0 && path_.empty() && map_.cellOf(here) != map_.cellOf(*spot)) {
      finish();
      return true;
    }
  }
  walkTo(e, here, *spot);
  if (now - stuckCheck_ > 4) {
    // Checked every 4 s: if he moved less than 0.3 in that time it counts like a tap in vain, so a
    // blocked way ends the errand as well.
    if (flatDistance(here, stuckFrom_) < 0.3f && ++x.taps > 6) finish();
    stuckCheck_ = now, stuckFrom_ = here;
  }
  return true;
}

void PlayBot::frame(rd::Engine& e) {
  const rd::Entity* camera = e.findWithTag("MainCamera");
  // The name alone would miss a scene loaded again under the same name, such as the next floor;
  // the new camera gives it away.
  if (e.sceneName() != scene_ || (camera && camera->id() != sceneCamera_)) {
    sceneCamera_ = camera ? camera->id() : 0;
    sceneChanged(e);
  }
  rd::Entity* hero = e.findWithTag("Player");
  shooting* controller = shooting::hero();
  if (!hero || !controller || e.sceneChangePending()) {
    release(e);
    return;
  }
  const bool alive = controller->playeralive;
  if (alive_ && !alive) ++gTally.deaths;
  alive_ = alive;
  const double now = e.time.time;
  // closeMessages is asked first, so a box that comes up after the hero's death is clicked away
  // too.
  if (closeMessages(e) || !alive) {
    release(e);
    return;
  }
  if (data::dungeondifficulty != lastDifficulty_ && floorIsLive(e)) {
    lastDifficulty_ = data::dungeondifficulty;
    gTally.deepest = std::max(gTally.deepest, data::dungeondifficulty);
  }
  if (floorIsLive(e) && floorCounted_ != sceneCamera_) {
    floorCounted_ = sceneCamera_;
    ++gTally.floors;
  }

  const rd::Vec3 here = hero->transform.position();
  // Drink below a third of health.
  if (data::totalhp > 0 && data::currenthp * 3 < data::totalhp && inventory::potions > 0 && now >= nextPotion_) {
    // With 100 health in all he drinks at 33 but not at 34. The wait of a second runs even if the
    // button is hidden.
    if (rd::Button* b = controlButton(e, "potion")) {
      click(e, b);
      ++gTally.potionsDrunk;
    }
    nextPotion_ = now + 1.0;
  }
  // Comes before the fight and the planning, which both use the map. It is drawn again every 3 s
  // because chests and rocks can disappear.
  if (mapBuiltAt_ < 0 || now - mapBuiltAt_ > 3) buildMap(e, hero);
  // Runs before the backpack and the errands and sets only the aiming stick, so he keeps striking
  // while those hold the walking stick.
  fight(e, hero, here);
  if (backpack(e)) return;
  if (scene_ == "village" && village(e, hero, here)) return;

  if (now - plannedAt_ >= kReplanEvery || !target_) {
    plannedAt_ = now;
    const uint64_t before = target_ ? target_->id : 0;  // ids start at 1
    target_ = chooseTarget(e, hero, here);
    path_.clear();
    if (target_ && map_.rows > 0) {
      path_ = bot::findPath(map_.grid(), map_.cellOf(here), map_.cellOf(target_->at));
      if (path_.empty() && target_->want != Want::chest) {
        // A chest in a corridor: open it (an opened one breaks under blows) to pass.
        for (const bot::Cell& c : bot::findPath(map_.grid(true), map_.cellOf(here), map_.cellOf(target_->at))) {
          // Follows the path that treats chests as open and stops at the first one on it. If that
          // chest is still worth a try it becomes the target, and any further along wait for a
          // later plan.
          auto it = map_.chests.find(map_.index(c));
          if (it == map_.chests.end()) continue;
          if (rd::Entity* chest = e.byId(it->second); live(chest) && !done_.count(chest->id())) {
            target_ = Target{chest->id(), Want::chest, chest->transform.position()};
            path_ = bot::findPath(map_.grid(), map_.cellOf(here), c);
          }
          break;
        }
      }
      // An empty path is no obstacle if he is in the same cell or already within reach. Otherwise
      // the target is left alone for 10 s, and the next frame chooses another.
      if (path_.empty() && map_.cellOf(here) != map_.cellOf(target_->at) &&
          flatDistance(here, target_->at) > reachOf(target_->want)) {
        ignoreUntil_[target_->id] = now + 10;  // out of reach for now
        rd::logDebug("bot: no way to the " + std::string(wantName(target_->want)));
        target_.reset();
      }
    }
    if (target_ && before != target_->id) {
      // A new target starts the stuck clock afresh, so time spent standing at the last one is not
      // held against it.
      stuckCheck_ = now, stuckFrom_ = here;
      rd::logDebug("bot: " + std::string(wantName(target_->want)) + " at " + std::to_string(target_->at.x) + " " +
                   std::to_string(target_->at.z) + ", path " + std::to_string(path_.size()));
    }
  }
  if (!target_) {
    setWalk(e, 0, 0);
    return;
  }
  const float d = flatDistance(here, target_->at);
  // Near enough to strike he stands still: 5 with a bow or wand, 1.2 with a blade. Walking on
  // would push him into the monster.
  const bool meleeClose = target_->want == Want::fight && fighting_ &&
                          d < (inventory::weapon_bowequipped || inventory::weapon_wandequipped ? 5.0f : 1.2f);
  if (d < reachOf(target_->want) && target_->want != Want::fight) {
    setWalk(e, 0, 0);
    reached(e, *target_);
  } else if (meleeClose) {
    setWalk(e, 0, 0);
  } else {
    walkTo(e, here, target_->at);
  }
  // Stuck: moved less than a step in two seconds while walking.
  if (now - stuckCheck_ > 2) {
    // Reads the stick back: standing still on purpose, as at a chest, is not being stuck.
    const bool walking = std::fabs(e.input.axis(kWalkH)) + std::fabs(e.input.axis(kWalkV)) > 0.1f;
    if (walking && flatDistance(here, stuckFrom_) < 0.5f) {
      ++stuckCount_;
      const float dx = target_->at.x - here.x, dz = target_->at.z - here.z, len = std::max(0.01f, std::hypot(dx, dz));
      const float side = stuckCount_ % 2 ? 1.0f : -1.0f;
      // A step at right angles to the way. With the target along +x the first try goes to +z and
      // the next to -z; walkTo follows it for 0.6 s in place of the path.
      sideStep_ = rd::Vec3(-dz / len * side, 0, dx / len * side);
      sideStepUntil_ = now + 0.6;
      // Swing at what is in the way: rocks give way to blows.
      if (!fighting_) setAim(e, dx, dz);
      // The count runs on over all targets of a scene. Every third time the current one is dropped
      // for 20 s, since side-steps have not helped.
      if (stuckCount_ % 3 == 0) {
        ignoreUntil_[target_->id] = now + 20;
        target_.reset();
      }
    }
    stuckCheck_ = now;
    stuckFrom_ = here;
  }
}

}  // namespace

const BotTally& botTally() { return gTally; }

double botFrameSeconds() { return gBotSeconds; }

void installPlayBot(rd::Engine& engine) {
  // The hook holds the bot through a shared pointer, so its state lasts as long as the hook and is
  // not split when the hook is copied.
  auto bot = std::make_shared<PlayBot>();
  engine.frameStartHooks.push_back([bot](rd::Engine& e) {
    const auto start = std::chrono::steady_clock::now();
    bot->frame(e);
    gBotSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
}
