#pragma once
// Where every sprite is, kept so that a frame costs in proportion to what
// moves and what the camera sees, not to what exists.
//
// Moving sprites are compared with what was last seen, once a frame: a sprite
// that did not change costs one comparison, and its footprint on the ground is
// only worked out again when something about it changed. Static sprites are
// taken to stay put: they are looked at again when the view reaches them, when
// markChanged() says so, and a few each frame in turn. Every sprite is filed in
// a grid of the ground, so the sprites in a view are found from the grid's cells.
// Static sprites are also kept in groups (a height, a sorting order, a square
// of the ground), which a front end draws as one cached picture each.
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace rd {

class Engine;
class Entity;
class SpriteRenderer;
class Texture;
struct WorldView;

// What a sprite's picture and placement were when last looked at.
struct SpriteSnapshot {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  const Texture* texture = nullptr;
  uint64_t textureVersion = 0;
  int textureWidth = 0, textureHeight = 0;
  glm::ivec4 rect{0, 0, 0, 0};
  Vec2 pivot{0.5f, 0.5f};
  Color color;
  float pixelsPerUnit = 0;
  int sortingOrder = 0;
  bool flipX = false, flipY = false;
  bool enabled = false;
  bool operator==(const SpriteSnapshot&) const = default;
};

struct SpriteEntry {
  SpriteRenderer* sprite = nullptr;  // null: a free slot
  Entity* entity = nullptr;
  uint64_t entityId = 0;
  uint64_t seq = 0;  // drawing order among equals: entity, then attachment
  SpriteSnapshot seen;
  bool seenValid = false;
  bool placementStale = true;  // the entity or an ancestor moved since `seen` (when placements are watched)
  bool active = false;         // the entity is active in the hierarchy
  bool isStatic = false;       // filed as static (the sprite's flag may have changed since)
  // Worked out from what was seen.
  bool drawable = false;         // a picture of some size
  glm::vec4 bounds{0, 0, 0, 0};  // footprint on the ground: x, z, width, depth
  float angle = 0;               // turn on the screen, clockwise degrees
  // Filing.
  bool filed = false;
  int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;
  uint32_t cellSlot[4] = {0, 0, 0, 0};  // place in its first cells (x major): no search in a crowded cell
  uint32_t movingSlot = ~0u;            // in the moving list (moving sprites on active entities)
  uint32_t staticSlot = ~0u;            // in the list of static entries
  bool inGroup = false;
  std::tuple<int, int, int, int> groupKey{0, 0, 0, 0};
  uint64_t stamp = 0;  // last query that took it
};

class SpriteIndex {
 public:
  using GroupKey = std::tuple<int, int, int, int>;  // height * 1000, sorting order, square x, square z
  struct Group {
    uint64_t id = 0;  // never reused
    GroupKey key;
    float y = 0;
    int order = 0;
    uint64_t version = 0;  // changes whenever a member or the membership does
    // Brought up to date by settle().
    mutable std::vector<uint32_t> members;  // entry indices, in drawing order once settled
    mutable glm::vec4 box{0, 0, 0, 0};      // union of the members' footprints
    mutable bool sorted = true;
    mutable bool boxValid = false;
  };
  static constexpr float kGroupSide = 32;  // world units per group side
  static constexpr float kCell = 8;        // world units per grid cell
  static constexpr int kSweep = 64;        // static sprites looked at in turn each frame

  // Takes placement changes from the engine's change list (Engine::watchChanges),
  // so that a moving sprite whose entity stayed put costs no world placement.
  // Without it, every look works the placement out again.
  void watchPlacements(Engine& engine);

  void add(SpriteRenderer& r);
  void remove(const SpriteRenderer& r);
  void entityActivation(const Entity& e, bool active);
  // A static sprite changed (its picture, its place): look again now.
  void touch(const SpriteRenderer& r);

  // Takes in the frame's changes of moving sprites and a few static ones.
  void refresh();
  // The entries whose sprite is switched on, on an active entity, with a
  // picture, in front of the camera and overlapping the view; in no order.
  void query(const WorldView& view, std::vector<const SpriteEntry*>& out);

  const SpriteEntry& entry(uint32_t i) const { return entries_[i]; }
  // Static groups by key (the drawing order of equal heights and orders).
  const std::map<GroupKey, Group>& groups() const { return groups_; }
  // Members in drawing order and the box, brought up to date.
  const Group& settle(const Group& g) const;
  // Looks at every member of a group again, before it is redrawn (the group
  // may change or go: find it again by its key).
  void recheck(const GroupKey& key);
  size_t size() const { return bySprite_.size(); }
  size_t movingCount() const { return moving_.size(); }

 private:
  uint32_t slotOf(const SpriteRenderer& r) const;
  // Looks at an entry again; true if anything about it changed.
  bool check(uint32_t i);
  void takePlacementChanges();
  void stalePlacements(const Entity& e);
  void derive(SpriteEntry& e);
  void file(uint32_t i);
  void unfile(uint32_t i);
  // Into the lists and the group its state asks for; a change of a member redraws its group.
  void place(uint32_t i, bool changed);
  void leaveGroup(uint32_t i);
  void setMoving(uint32_t i, bool moving);
  void setStatic(uint32_t i, bool listed);
  static int64_t cellKey(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }

  std::vector<SpriteEntry> entries_;
  std::vector<uint32_t> free_;
  std::unordered_map<const SpriteRenderer*, uint32_t> bySprite_;
  std::vector<uint32_t> moving_;   // moving sprites on active entities
  std::vector<uint32_t> statics_;  // every static entry, swept in turn
  size_t sweepAt_ = 0;
  std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
  std::map<GroupKey, Group> groups_;
  uint64_t nextGroup_ = 1;
  uint64_t stamp_ = 0;
  std::vector<uint32_t> scratch_;
  std::vector<uint32_t> pending_;  // entries to look at in the next refresh
  const void* spriteType_ = nullptr;
  Engine* engine_ = nullptr;
  int watcher_ = -1;
  std::vector<Entity*> changed_;
};

// A sprite's snapshot now: its world placement and the fields that decide its picture.
SpriteSnapshot snapshotOf(const SpriteRenderer& r);
// The fields that decide its picture, into a snapshot whose placement is kept.
void takePicture(const SpriteRenderer& r, SpriteSnapshot& s);
// The footprint on the ground of a picture so placed; false if it draws nothing.
bool footprintOf(const SpriteSnapshot& s, float angleDegrees, glm::vec4& out);

}  // namespace rd
