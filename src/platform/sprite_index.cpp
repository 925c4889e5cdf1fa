/*
 * Finds the sprites a view can see without reading every sprite each time. Entries sit in numbered
 * slots, and the grid cells, the moving and static lists, the pending queue and the static groups
 * refer to them by slot. check() ties these together: it compares a fresh snapshot with the last
 * one and, on a difference, derives the footprint, refiles the entry and places it in its list and
 * group. refresh() checks pending and moving sprites and a few static ones; query() searches the
 * cells as last filed, so refresh() belongs before it.
 */
#include "platform/sprite_index.h"

#include <algorithm>
#include <cmath>

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/math.h"
#include "platform/texture.h"
#include "platform/visibility.h"

namespace rd {

SpriteSnapshot snapshotOf(const SpriteRenderer& r) {
  SpriteSnapshot s;
  const Transform& t = r.transform();
  // Without a parent the local placement is already the world placement.
  if (t.entity().parent()) {
    s.position = t.position();
    s.rotation = t.rotation();
    s.scale = t.lossyScale();
  } else {
    s.position = t.localPosition();
    s.rotation = t.localRotation();
    s.scale = t.localScale();
  }
  takePicture(r, s);
  return s;
}

// Fills in everything but the placement, so check() can call it alone when the entity hasn't
// moved. The texture's version is included, so repainting a texture counts as a change of the
// sprite.
void takePicture(const SpriteRenderer& r, SpriteSnapshot& s) {
  s.texture = nullptr;
  s.textureVersion = 0;
  s.textureWidth = s.textureHeight = 0;
  if (const Texture* tex = r.texture.get()) {
    s.texture = tex;
    s.textureVersion = tex->version();
    s.textureWidth = tex->width();
    s.textureHeight = tex->height();
  }
  s.rect = r.rect;
  s.pivot = r.pivot;
  s.color = r.color;
  s.pixelsPerUnit = r.pixelsPerUnit;
  s.sortingOrder = r.sortingOrder;
  s.flipX = r.flipX;
  s.flipY = r.flipY;
  s.enabled = r.enabled;
}

bool footprintOf(const SpriteSnapshot& s, float angleDegrees, glm::vec4& out) {
  if (!s.texture) return false;
  // A rectangle without a size stands for the whole texture.
  glm::ivec4 rect = s.rect.z <= 0 || s.rect.w <= 0 ? glm::ivec4{0, 0, s.textureWidth, s.textureHeight} : s.rect;
  if (rect.z <= 0 || rect.w <= 0 || s.pixelsPerUnit <= 0) return false;
  // A 32 by 16 rectangle at 16 pixels a unit and scale 1 is 2 by 1 units. With a centred pivot its
  // box is 2 by 1 at 0 degrees and 1 by 2 at 90.
  float w = rect.z / s.pixelsPerUnit * std::fabs(s.scale.x);
  float h = rect.w / s.pixelsPerUnit * std::fabs(s.scale.y);
  // The picture's corners about its pivot, turned as it is drawn.
  float a = angleDegrees * kDegToRad;
  float ca = std::cos(a), sa = std::sin(a);
  float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
  for (float u : {-s.pivot.x * w, (1 - s.pivot.x) * w})
    for (float v : {-s.pivot.y * h, (1 - s.pivot.y) * h}) {
      float x = u * ca + v * sa, z = -u * sa + v * ca;
      x0 = std::fmin(x0, x), x1 = std::fmax(x1, x), z0 = std::fmin(z0, z), z1 = std::fmax(z1, z);
    }
  // The box is its least x and z, then its width and depth; file() and query() rely on this
  // layout.
  out = {s.position.x + x0, s.position.z + z0, x1 - x0, z1 - z0};
  return true;
}

// ---------------------------------------------------------------- entries

uint32_t SpriteIndex::slotOf(const SpriteRenderer& r) const {
  auto it = bySprite_.find(&r);
  return it == bySprite_.end() ? ~0u : it->second;
}

// Only the first engine is taken. Until there is a watcher, check() reads the full placement each
// time.
void SpriteIndex::watchPlacements(Engine& engine) {
  if (engine_) return;
  engine_ = &engine;
  watcher_ = engine.watchChanges();
}

void SpriteIndex::takePlacementChanges() {
  if (watcher_ < 0 || !engine_->anyChanged(watcher_)) return;
  engine_->takeChanged(watcher_, changed_);
  for (const Entity* e : changed_) stalePlacements(*e);
}

// A change of placement moves the entity's children with it.
void SpriteIndex::stalePlacements(const Entity& e) {
  if (!spriteType_) spriteType_ = &ensureComponentType<SpriteRenderer>();
  for (const auto& c : e.components()) {
    if (&c->type() != spriteType_) continue;
    uint32_t i = slotOf(static_cast<const SpriteRenderer&>(*c));
    // Only marked here; the new placement is read when check() next reaches the entry.
    if (i != ~0u) entries_[i].placementStale = true;
  }
  for (const Entity* ch : e.children()) stalePlacements(*ch);
}

// Adding a sprite twice does nothing. The sprite isn't read in full here: the entry is queued, and
// the next refresh() takes its first snapshot and files it.
void SpriteIndex::add(SpriteRenderer& r) {
  if (bySprite_.count(&r)) return;
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    i = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  SpriteEntry& e = entries_[i];
  // A reused slot must not keep anything of its former sprite.
  e = SpriteEntry{};
  e.sprite = &r;
  e.entity = &r.entity();
  e.entityId = e.entity->id();
  e.seq = r.attachOrder();
  e.active = e.entity->activeInHierarchy();
  e.isStatic = r.isStatic;
  bySprite_[&r] = i;
  if (e.isStatic) setStatic(i, true);
  if (!e.isStatic && e.active) setMoving(i, true);
  pending_.push_back(i);
}

void SpriteIndex::remove(const SpriteRenderer& r) {
  uint32_t i = slotOf(r);
  if (i == ~0u) return;
  // These four steps read where the entry is listed, so they must come before it is reset. The
  // slot may still be in the pending queue; check() then finds no sprite, or simply checks the
  // slot's new one.
  unfile(i);
  leaveGroup(i);
  setMoving(i, false);
  setStatic(i, false);
  bySprite_.erase(&r);
  entries_[i] = SpriteEntry{};
  free_.push_back(i);
}

void SpriteIndex::entityActivation(const Entity& e, bool active) {
  if (!spriteType_) spriteType_ = &ensureComponentType<SpriteRenderer>();
  for (const auto& c : e.components()) {
    if (&c->type() != spriteType_) continue;
    uint32_t i = slotOf(static_cast<const SpriteRenderer&>(*c));
    if (i == ~0u) continue;
    entries_[i].active = active;
    // The entry stays filed in the grid while inactive, and query() passes over it; only its list
    // and group change.
    place(i, false);
    // An inactive sprite isn't in the moving list, so changes made meanwhile may not have been
    // seen yet.
    if (active) pending_.push_back(i);
  }
}

void SpriteIndex::touch(const SpriteRenderer& r) {
  uint32_t i = slotOf(r);
  if (i != ~0u) pending_.push_back(i);
}

void SpriteIndex::setMoving(uint32_t i, bool moving) {
  SpriteEntry& e = entries_[i];
  bool listed = e.movingSlot != ~0u;
  if (listed == moving) return;
  if (moving) {
    e.movingSlot = static_cast<uint32_t>(moving_.size());
    moving_.push_back(i);
  } else {
    // The last one fills the gap: taking 7 out of {4, 7, 9} gives {4, 9}, with 9 now at place 1.
    // When the entry is itself the last, the lines below write its own slot, so it must be cleared
    // after them.
    uint32_t last = moving_.back();
    moving_[e.movingSlot] = last;
    entries_[last].movingSlot = e.movingSlot;
    moving_.pop_back();
    e.movingSlot = ~0u;
  }
}

void SpriteIndex::setStatic(uint32_t i, bool listed) {
  SpriteEntry& e = entries_[i];
  if ((e.staticSlot != ~0u) == listed) return;
  if (listed) {
    e.staticSlot = static_cast<uint32_t>(statics_.size());
    statics_.push_back(i);
  } else {
    // The same swap as in setMoving(), so the list keeps no order.
    uint32_t last = statics_.back();
    statics_[e.staticSlot] = last;
    entries_[last].staticSlot = e.staticSlot;
    statics_.pop_back();
    e.staticSlot = ~0u;
  }
}

// Bounds are written only when the footprint exists, so they mean nothing unless drawable is true.
void SpriteIndex::derive(SpriteEntry& e) {
  e.angle = screenAngleDegrees(e.seen.rotation);
  e.drawable = footprintOf(e.seen, e.angle, e.bounds);
}

bool SpriteIndex::check(uint32_t i) {
  // Must come first: it sets the stale mark that decides below whether the placement is read
  // again.
  takePlacementChanges();
  SpriteEntry& e = entries_[i];
  if (!e.sprite) return false;
  SpriteSnapshot now;
  // A placement not marked stale is copied from the last snapshot. The picture's fields have no
  // such mark and are read on each check.
  if (e.placementStale || watcher_ < 0 || !e.seenValid) {
    now = snapshotOf(*e.sprite);
  } else {
    now.position = e.seen.position;
    now.rotation = e.seen.rotation;
    now.scale = e.seen.scale;
    takePicture(*e.sprite, now);
  }
  e.placementStale = false;
  bool staticNow = e.sprite->isStatic;
  if (e.seenValid && staticNow == e.isStatic && now == e.seen) return false;
  e.seen = now;
  e.seenValid = true;
  e.isStatic = staticNow;
  // Filing uses the bounds and placing uses the drawable flag, so both must follow this.
  derive(e);
  file(i);
  place(i, true);
  return true;
}

// ---------------------------------------------------------------- the grid

void SpriteIndex::file(uint32_t i) {
  SpriteEntry& e = entries_[i];
  // An empty range, the same as unfile() leaves, so an entry that stays unfiled matches the
  // comparison below.
  int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;
  const glm::vec4& b = e.bounds;
  // Far out or broken numbers are not filed: nothing can see them.
  bool fileable = e.drawable && std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.z) && std::isfinite(b.w) &&
                  std::fabs(b.x) < 1e8f && std::fabs(b.y) < 1e8f && b.z < 1e5f && b.w < 1e5f;
  if (fileable) {
    cx0 = static_cast<int>(std::floor(b.x / kCell));
    cz0 = static_cast<int>(std::floor(b.y / kCell));
    cx1 = static_cast<int>(std::floor((b.x + b.z) / kCell));
    cz1 = static_cast<int>(std::floor((b.y + b.w) / kCell));
  }
  // A sprite that moved within the same cells needs no refiling; its new bounds are already in the
  // entry.
  if (e.filed == fileable && cx0 == e.cx0 && cz0 == e.cz0 && cx1 == e.cx1 && cz1 == e.cz1) return;
  unfile(i);
  if (!fileable) return;
  e.filed = true;
  e.cx0 = cx0, e.cz0 = cz0, e.cx1 = cx1, e.cz1 = cz1;
  int n = 0;
  for (int x = cx0; x <= cx1; ++x)
    for (int z = cz0; z <= cz1; ++z, ++n) {
      auto& cell = cells_[cellKey(x, z)];
      // The place in the first four cells is remembered, so unfile() needn't search them. The
      // cells are counted with z running fastest, and unfile() must count them the same way.
      if (n < 4) e.cellSlot[n] = static_cast<uint32_t>(cell.size());
      cell.push_back(i);
    }
}

void SpriteIndex::unfile(uint32_t i) {
  SpriteEntry& e = entries_[i];
  if (!e.filed) return;
  int n = 0;
  for (int x = e.cx0; x <= e.cx1; ++x)
    for (int z = e.cz0; z <= e.cz1; ++z, ++n) {
      auto it = cells_.find(cellKey(x, z));
      if (it == cells_.end()) continue;
      auto& cell = it->second;
      size_t at = n < 4 ? e.cellSlot[n] : static_cast<size_t>(std::find(cell.begin(), cell.end(), i) - cell.begin());
      if (at >= cell.size() || cell[at] != i) continue;
      uint32_t moved = cell.back();
      cell[at] = moved;
      cell.pop_back();
      if (moved != i) {
        SpriteEntry& m = entries_[moved];
        // The entry moved into the gap must learn its new place, so its own count for this cell is
        // worked out. If it covers x 2 to 3 and z 5 to 6, cell (3, 5) is (3 - 2) * 2 + 0 = 2.
        int64_t ord = (static_cast<int64_t>(x) - m.cx0) * (m.cz1 - m.cz0 + 1) + (z - m.cz0);
        if (ord < 4) m.cellSlot[ord] = static_cast<uint32_t>(at);
      }
      // Empty cells stay, with their room: sprites come back to the same places.
    }
  e.filed = false;
  e.cx0 = e.cz0 = 0;
  e.cx1 = e.cz1 = -1;
}

// ---------------------------------------------------------------- static groups

void SpriteIndex::leaveGroup(uint32_t i) {
  SpriteEntry& e = entries_[i];
  if (!e.inGroup) return;
  e.inGroup = false;
  auto it = groups_.find(e.groupKey);
  if (it == groups_.end()) return;
  Group& g = it->second;
  auto at = std::find(g.members.begin(), g.members.end(), i);
  // Erased in place rather than swapped with the last, so sorted members stay sorted.
  if (at != g.members.end()) g.members.erase(at);
  // The version is raised whenever members join, leave or change, so whoever keeps something built
  // from the group can tell it is out of date.
  ++g.version;
  g.boxValid = false;
  if (g.members.empty()) groups_.erase(it);
}

void SpriteIndex::place(uint32_t i, bool changed) {
  SpriteEntry& e = entries_[i];
  setMoving(i, !e.isStatic && e.active);
  setStatic(i, e.isStatic);
  bool member = e.isStatic && e.active && e.seenValid && e.seen.enabled && e.drawable;
  GroupKey key{};
  if (member) {
    const Vec3& p = e.seen.position;
    // Height is keyed in rounded thousandths, so 1.2496 and 1.2504 both give 1250 and share a
    // group. The last two numbers are the square of the ground the position falls in.
    key = {static_cast<int>(std::lround(p.y * 1000)), e.seen.sortingOrder,
           static_cast<int>(std::floor(p.x / kGroupSide)), static_cast<int>(std::floor(p.z / kGroupSide))};
  }
  // Still in the right group: a change only outdates the box and the version, and the member keeps
  // its place.
  if (e.inGroup && member && key == e.groupKey) {
    if (changed) {
      Group& g = groups_[key];
      ++g.version;
      g.boxValid = false;
    }
    return;
  }
  leaveGroup(i);
  if (!member) return;
  auto [it, fresh] = groups_.try_emplace(key);
  Group& g = it->second;
  if (fresh) {
    g.id = nextGroup_++;
    g.key = key;
    g.y = e.seen.position.y;
    g.order = e.seen.sortingOrder;
  }
  // A newcomer that sorts after the last member keeps the group sorted; otherwise settle() sorts
  // it later.
  if (!g.members.empty() && g.sorted) {
    const SpriteEntry& last = entries_[g.members.back()];
    g.sorted = last.entityId < e.entityId || (last.entityId == e.entityId && last.seq < e.seq);
  }
  g.members.push_back(i);
  ++g.version;
  g.boxValid = false;
  e.inGroup = true;
  e.groupKey = key;
}

// Does the work put off by place() and leaveGroup(): sorts the members by entity id, then by
// attach order, and rebuilds the box around them. A group whose flags are both set is returned as
// it stands.
const SpriteIndex::Group& SpriteIndex::settle(const Group& g) const {
  if (!g.sorted) {
    std::sort(g.members.begin(), g.members.end(), [&](uint32_t a, uint32_t b) {
      const SpriteEntry &x = entries_[a], &y = entries_[b];
      return x.entityId != y.entityId ? x.entityId < y.entityId : x.seq < y.seq;
    });
    g.sorted = true;
  }
  if (!g.boxValid) {
    bool first = true;
    for (uint32_t m : g.members) {
      const glm::vec4& sb = entries_[m].bounds;
      if (first) {
        g.box = sb;
        first = false;
        continue;
      }
      float x0 = std::min(g.box.x, sb.x), z0 = std::min(g.box.y, sb.y);
      // Boxes are joined by their edges, not their sizes: x 0 with width 2 and x 3 with width 1
      // give x 0 with width 4.
      float x1 = std::max(g.box.x + g.box.z, sb.x + sb.z), z1 = std::max(g.box.y + g.box.w, sb.y + sb.w);
      g.box = {x0, z0, x1 - x0, z1 - z0};
    }
    g.boxValid = true;
  }
  return g;
}

void SpriteIndex::recheck(const GroupKey& key) {
  auto it = groups_.find(key);
  if (it == groups_.end()) return;
  // Copied first, because check() may take members out of the group or erase the group itself.
  // query() uses the same scratch list, so the two must not be nested.
  scratch_.assign(it->second.members.begin(), it->second.members.end());
  for (uint32_t i : scratch_) check(i);
}

// ---------------------------------------------------------------- per frame

void SpriteIndex::refresh() {
  for (size_t k = 0; k < pending_.size(); ++k) check(pending_[k]);
  pending_.clear();
  // From the end: an entry that stops moving leaves its place to one already seen.
  for (size_t k = moving_.size(); k-- > 0;)
    if (k < moving_.size()) check(moving_[k]);
  // Static sprites are checked a few at a time in turn, so a change to one outside the view is
  // still found after some frames. A check may shorten the list, hence the tests for its end and
  // for emptiness on each turn.
  for (int n = 0; n < kSweep && !statics_.empty(); ++n) {
    if (sweepAt_ >= statics_.size()) sweepAt_ = 0;
    check(statics_[sweepAt_++]);
  }
}

void SpriteIndex::query(const WorldView& view, std::vector<const SpriteEntry*>& out) {
  // A sprite lying over several cells is met several times; the stamp lets it through once per
  // query.
  ++stamp_;
  float hw = view.halfWidth(), hh = view.halfHeight();
  float x0 = view.cameraPosition.x - hw, x1 = view.cameraPosition.x + hw;
  float z0 = view.cameraPosition.z - hh, z1 = view.cameraPosition.z + hh;
  // Slots are gathered before anything is checked, since check() may refile an entry and so alter
  // the very cells being walked.
  scratch_.clear();
  auto take = [&](const std::vector<uint32_t>& cell) {
    for (uint32_t i : cell)
      if (entries_[i].stamp != stamp_) {
        entries_[i].stamp = stamp_;
        scratch_.push_back(i);
      }
  };
  // Counted in doubles, so a huge view can't overflow an int. The negated test also sends a span
  // that is not a number to the branch without casts.
  double span =
      (std::floor(x1 / kCell) - std::floor(x0 / kCell) + 1.0) * (std::floor(z1 / kCell) - std::floor(z0 / kCell) + 1.0);
  if (!(span <= static_cast<double>(cells_.size()))) {
    // A view wider than the filed ground: every cell.
    for (auto& [key, cell] : cells_) take(cell);
  } else {
    int cx0 = static_cast<int>(std::floor(x0 / kCell)), cx1 = static_cast<int>(std::floor(x1 / kCell));
    int cz0 = static_cast<int>(std::floor(z0 / kCell)), cz1 = static_cast<int>(std::floor(z1 / kCell));
    for (int x = cx0; x <= cx1; ++x)
      for (int z = cz0; z <= cz1; ++z) {
        auto it = cells_.find(cellKey(x, z));
        if (it != cells_.end()) take(it->second);
      }
  }
  // Static sprites are looked at again where the view reaches them (which may refile them).
  for (uint32_t i : scratch_)
    if (entries_[i].isStatic) check(i);
  for (uint32_t i : scratch_) {
    const SpriteEntry& e = entries_[i];
    // Cells only narrow the search, and they also hold inactive and disabled sprites, so each
    // candidate is tested here against its own flags and bounds.
    if (!e.sprite || !e.active || !e.seen.enabled || !e.drawable || e.entity->isRemoved()) continue;
    if (!view.inFront(e.seen.position.y) || !view.overlaps(e.bounds.x, e.bounds.y, e.bounds.z, e.bounds.w)) continue;
    // The pointers go into the entries vector and hold only until an add() makes it grow. They
    // come in grid order, not in drawing order.
    out.push_back(&e);
  }
}

}  // namespace rd
