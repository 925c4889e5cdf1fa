/*
 * Runs the game frame and the life of entities and components from creation to freeing. In step()
 * a frame goes from input through physics, starts, updates, timed calls and routines, second
 * starts, late updates, removals and scene change to drawing, and then the clock moves on. New
 * components are listed by type, awoken, queued in pendingStarts and put in the update lists once
 * started. Removal is split: destroy() marks and queues, removeNow() runs callbacks and unlinks,
 * freeRemoved() releases memory. Lists walked while game code runs are read by index, and their
 * entries are marked dead rather than erased.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/internal/engine_core.h"
#include "platform/log.h"

namespace rd {

Engine* Engine::current_ = nullptr;

// With no engine the clock reads 0, since current() would dereference a null pointer.
double routineClockNow() { return Engine::exists() ? Engine::current().time.time : 0.0; }

// ---------------------------------------------------------------- hook lists

namespace {
// Orders hooks by entity id, then by component sequence: (entity 3, seq 9) runs before (entity 5,
// seq 2). The binary searches in add() and remove() rely on the list staying in this order.
struct HookOrder {
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return a.entity != b.entity ? a.entity < b.entity : a.seq < b.seq;
  }
};
}  // namespace

void HookList::add(Component* c, uint64_t entityId, uint64_t seq) {
  Item item{entityId, seq, c};
  // New entities come last, so this is nearly always an append.
  if (items_.empty() || HookOrder{}(items_.back(), item)) {
    items_.push_back(item);
    return;
  }
  // A component started late on an older entity lands here, among its entity's hooks, so the
  // running order doesn't depend on when it was started.
  items_.insert(std::upper_bound(items_.begin(), items_.end(), item, HookOrder{}), item);
}

// Leaves a null hole instead of erasing, because a hook may remove components while runUpdate
// walks this list by index. The entity id and seq stay in the hole, so the list remains sorted for
// later searches.
void HookList::remove(const Component* c, uint64_t entityId, uint64_t seq) {
  Item key{entityId, seq, nullptr};
  auto it = std::lower_bound(items_.begin(), items_.end(), key, HookOrder{});
  if (it == items_.end() || it->c != c) return;
  it->c = nullptr;
  ++holes_;
}

// Shifts the items, so it must not run during a pass over the list; runUpdate calls it before
// taking its count.
void HookList::compact() {
  if (!holes_) return;
  std::erase_if(items_, [](const Item& i) { return i.c == nullptr; });
  holes_ = 0;
}

// ---------------------------------------------------------------- engine

Engine::Engine(EngineConfig config)
    : random(config.seed),
      storage(config.dataDir),
      assets(config.contentRoot),
      core_(std::make_unique<Core>(*this, config.fixedDelta)) {
  // Set before the services and audio are made, so code they run can already reach this engine
  // through current().
  current_ = this;
  time.deltaTime = config.fixedDelta;
  services = std::make_unique<LocalGameServices>(storage.dataPath());
  audio_ = std::make_unique<SilentAudio>(assets, &storage);
}

// A null argument keeps the present output, so audio_ stays non-null for audio(), which
// dereferences it unchecked.
void Engine::setAudio(std::unique_ptr<Audio> audio) {
  if (audio) audio_ = std::move(audio);
}

Engine::~Engine() {
  // Free without callbacks: the game is over.
  for (auto& r : core_->routines)
    if (r.handle) r.handle.destroy();
  // Routine frames and timers go before the entities, since both hold pointers to the components
  // that own them.
  core_->routines.clear();
  core_->timers.clear();
  systems_.clear();
  entities_.clear();
  // Another engine may have become current since; its pointer must be left alone.
  if (current_ == this) current_ = nullptr;
}

// Needs a live engine; ask exists() first where there may be none.
Engine& Engine::current() { return *current_; }
bool Engine::exists() { return current_ != nullptr; }

// Hands out the lowest free bit: with watchers 0 and 1 taken the mask is 0b011, so this returns 2
// and the mask becomes 0b111. Bits are not given back here.
int Engine::watchChanges() {
  for (int w = 0; w < kMaxChangeWatchers; ++w)
    if (!(changeWatchers_ & (1u << w))) {
      changeWatchers_ |= static_cast<uint8_t>(1u << w);
      return w;
    }
  return -1;
}

void Engine::takeChanged(int watcher, std::vector<Entity*>& out) {
  out.clear();
  if (watcher < 0 || watcher >= kMaxChangeWatchers) return;
  // The swap empties the watcher's list and leaves it the caller's old buffer, so a vector reused
  // from frame to frame saves allocations.
  out.swap(changed_[watcher]);
  auto bit = static_cast<uint8_t>(~(1u << watcher));
  // Clears this watcher's bit alone, so the entity can be listed for it again while other watchers
  // keep their marks. For watcher 2 the mask is 0b11111011.
  for (Entity* e : out) e->changedFor_ &= bit;
}

const std::vector<Component*>& Engine::componentsOf(const ComponentType& type) const {
  // A type that has had no component yet may lie beyond the table; the shared empty list gives the
  // caller a reference that outlives the call.
  static const std::vector<Component*> none;
  return type.index < core_->byType.size() ? core_->byType[type.index] : none;
}

// ---------------------------------------------------------------- entities

Entity* Engine::createEntity(std::string name, Entity* parent) {
  auto e = std::make_unique<Entity>(*this, std::move(name));
  e->id_ = core_->nextId++;
  // Tag and name searches skip entities without this flag. An entity made here has no document
  // still to be read, so it counts as built at once.
  e->constructed_ = true;
  Entity* raw = e.get();
  core_->byId[raw->id_] = raw;
  entities_.push_back(std::move(e));
  if (parent) raw->setParent(parent, false);
  return raw;
}

Entity* Engine::byId(uint64_t id) const { return core_->byIdOrNull(id); }

// typeSlot_ remembers the component's place in its type's list, which lets listRemove() take it
// out without a search.
void Engine::Core::listAdd(Component& c) {
  uint32_t index = c.type_->index;
  if (index >= byType.size()) byType.resize(index + 1);
  auto& list = byType[index];
  c.typeSlot_ = static_cast<uint32_t>(list.size());
  list.push_back(&c);
  for (auto& s : engine.systems_) s->componentAdded(c);
}

// Fills the gap with the last entry, so order is not kept: removing B from [A, B, C, D] gives [A,
// D, C] and D's slot becomes 1. A slot of ~0u means not listed.
void Engine::Core::listRemove(Component& c) {
  if (c.typeSlot_ == ~0u) return;
  auto& list = byType[c.type_->index];
  Component* last = list.back();
  list[c.typeSlot_] = last;
  last->typeSlot_ = c.typeSlot_;
  list.pop_back();
  // Must come after the last entry's slot is written: when c is itself the last, that line has
  // just given it a valid slot again.
  c.typeSlot_ = ~0u;
}

// Takes a component out of the schedules and lists but does not free it. The flags spare needless
// work: scheduled_ is set by the first timer or routine, and hook lists hold only started
// components.
void Engine::Core::retire(Component& c) {
  if (c.scheduled_) {
    cancelTimers(&c, nullptr);
    stopRoutines(&c);
  }
  listRemove(c);
  if (c.started_) {
    uint64_t id = c.entity_->id_;
    if (c.type_->hasUpdate) updaters.remove(&c, id, c.seq_);
    if (c.type_->hasLateUpdate) lateUpdaters.remove(&c, id, c.seq_);
  }
  c.removed_ = true;
}

// Handles a component added to an entity that is already built. On an inactive entity it is merely
// listed; activationChanged() awakens it and queues its start when the entity becomes active.
void Engine::Core::componentAttached(Component& c) {
  listAdd(c);
  if (!c.entity().activeInHierarchy()) return;
  c.awoken_ = true;
  c.awake();
  // awake() may have disabled or removed the component, so both are checked again before
  // onEnable().
  if (c.enabled && !c.removed_) c.onEnable();
  pendingStarts.push_back(&c);
}

// Parents come before their children, so the passes built on this reach an entity before its
// descendants.
void Engine::Core::collectSubtree(Entity* e, std::vector<Entity*>& out) const {
  out.push_back(e);
  for (Entity* c : e->children_) collectSubtree(c, out);
}

void Engine::Core::activationChanged(Entity& root, bool nowActive) {
  // The subtree as it stands now: hooks may add children, which see to themselves.
  // Nested calls stack their own subtrees above this one.
  const size_t base = subtree.size();
  collectSubtree(&root, subtree);
  const size_t end = subtree.size();
  for (size_t k = base; k < end; ++k) {
    Entity* e = subtree[k];
    // The root is let through whatever its own flag says, because on deactivation that flag is
    // already false. Other entities that are switched off themselves see no change.
    if (e != &root && !e->active_) continue;
    // Skip descendants under an inactive child of root.
    bool reachable = true;
    for (Entity* p = e; p != &root; p = p->parent_)
      if (!p->active_) reachable = false;
    if (!reachable) continue;
    // By index, because a hook may attach components and move the vector's storage.
    for (size_t i = 0; i < e->components_.size(); ++i) {
      Component* c = e->components_[i].get();
      if (nowActive) {
        if (!c->awoken_) {
          c->awoken_ = true;
          c->awake();
        }
        if (c->enabled) c->onEnable();
        // A component switched on and off before its start can be queued more than once;
        // processStarts() skips the repeats by started_.
        if (!c->started_) pendingStarts.push_back(c);
      } else {
        // Deactivation ends routines for good, while timed calls are left in place and go on.
        stopRoutines(c);
        if (c->awoken_ && c->enabled) c->onDisable();
      }
    }
    for (auto& s : engine.systems_) s->entityActivation(*e, nowActive);
  }
  // Gives back just this call's part of the shared stack, leaving an outer call's range below base
  // as it was.
  subtree.resize(base);
}

// Marks and lists the whole subtree before any awake() runs, so the first hook can already find
// every entity and component of the new hierarchy. Null e means the build failed; its errors are
// logged all the same.
Entity* Engine::Core::finishInstantiate(Entity* e, std::vector<std::string>& errors, const std::string& what) {
  for (auto& err : errors) logError(what + ": " + err);
  if (!e) return nullptr;
  const size_t base = subtree.size();
  collectSubtree(e, subtree);
  for (size_t k = base; k < subtree.size(); ++k) {
    Entity* x = subtree[k];
    x->constructed_ = true;
    for (auto& c : x->components_) listAdd(*c);
  }
  subtree.resize(base);
  if (e->activeInHierarchy()) activationChanged(*e, true);
  return e;
}

// Null position and rotation tell placeTemplate() to keep what the document gives.
Entity* Engine::instantiate(const std::string& templateName) {
  return core_->placeTemplate(templateName, nullptr, nullptr, nullptr);
}

Entity* Engine::instantiate(const std::string& templateName, Vec3 position, Quat rotation, Entity* parent) {
  return core_->placeTemplate(templateName, parent, &position, &rotation);
}

Entity* Engine::Core::placeTemplate(const std::string& templateName, Entity* parent, const Vec3* position,
                                    const Quat* rotation) {
  std::string err;
  const nlohmann::json* doc = engine.assets.templateDocument(templateName, &err);
  if (!doc) {
    logError("cannot place template: " + err);
    return nullptr;
  }
  // Takes the part after the last slash: "UI/fadeout" gives "fadeout". Without a slash
  // find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole name.
  std::string stem = templateName.substr(templateName.find_last_of('/') + 1);
  if (doc->contains("name") && (*doc)["name"].is_string()) stem = (*doc)["name"].get<std::string>();
  std::string name = stem + "(Clone)";
  std::vector<std::string> errors;
  Entity* e = engine.buildDocument(*doc, engine.assets.templatePath(templateName), parent, errors, &name);
  // Placement is set before finishInstantiate(), so awake() and onEnable() see the final position
  // and rotation.
  if (e && position) e->transform.setPosition(*position);
  if (e && rotation) e->transform.setRotation(*rotation);
  return finishInstantiate(e, errors, "template " + templateName);
}

// Works in two passes: copy the tree while recording original and copy in table, then redirect
// references through it. Hooks run only at the end, on a complete and placed copy.
Entity* Engine::instantiate(const Entity& original, Vec3 position, Quat rotation, Entity* parent) {
  RemapTable table;
  std::vector<std::pair<const Entity*, Entity*>> order;
  std::function<Entity*(const Entity&, Entity*)> copy = [&](const Entity& src, Entity* dstParent) -> Entity* {
    auto e = std::make_unique<Entity>(*this, src.name);
    e->id_ = core_->nextId++;
    e->tag = src.tag;
    // Set directly, without hooks, because activation is handled for the whole copy in
    // finishInstantiate().
    e->active_ = src.active_;
    Entity* raw = e.get();
    core_->byId[raw->id_] = raw;
    entities_.push_back(std::move(e));
    if (dstParent) {
      raw->parent_ = dstParent;
      dstParent->children_.push_back(raw);
    }
    raw->transform.setLocalPosition(src.transform.localPosition());
    raw->transform.setLocalRotation(src.transform.localRotation());
    raw->transform.setLocalScale(src.transform.localScale());
    table[&src] = raw;
    order.push_back({&src, raw});
    for (auto& c : src.components_) {
      if (c->removed_) continue;
      if (!c->type_->clone) {
        logError("component " + c->type_->name + " cannot be copied; left out of the copy of " + src.name);
        continue;
      }
      raw->attach(c->type_->clone(*c), *c->type_);
    }
    for (Entity* ch : src.children_)
      if (!ch->removePending_) copy(*ch, raw);
    return raw;
  };
  Entity* root = copy(original, nullptr);
  root->name = original.name + "(Clone)";
  // Waits until the whole tree is copied, since a field may refer to an entity further along that
  // had no copy yet when its own component was cloned.
  for (auto& [src, dst] : order)
    for (auto& c : dst->components_)
      for (auto& f : c->type_->fields)
        if (f.remap) f.remap(*c, table);
  if (parent) root->setParent(parent, false);
  root->transform.setPosition(position);
  root->transform.setRotation(rotation);
  std::vector<std::string> none;
  return core_->finishInstantiate(root, none, "copy of " + original.name);
}

void Engine::destroy(Entity* e, float delay) {
  if (!e) return;
  if (delay > 0) {
    // Keeps the id and not the pointer, because the entity may be freed by other means before the
    // delay is over.
    core_->delayedRemovals.push_back({e->id_, time.time + delay});
    return;
  }
  // A second destroy in the same frame is ignored, so an entity is queued once.
  if (e->removePending_) return;
  e->removePending_ = true;
  core_->pendingRemovals.push_back(e);
}

// Queues a component once, however often its removal is asked for before the removal phase.
void Engine::Core::markComponentRemoved(Component* c) {
  if (std::find(pendingComponentRemovals.begin(), pendingComponentRemovals.end(), c) == pendingComponentRemovals.end())
    pendingComponentRemovals.push_back(c);
}

Entity* Engine::findWithTag(const std::string& tag) const {
  for (auto& e : entities_)
    if (e->tag == tag && !e->removePending_ && e->constructed_ && e->activeInHierarchy()) return e.get();
  return nullptr;
}

std::vector<Entity*> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<Entity*> out;
  for (auto& e : entities_)
    if (e->tag == tag && !e->removePending_ && e->constructed_ && e->activeInHierarchy()) out.push_back(e.get());
  return out;
}

// A plain name matches any active entity; a path starts at a root. "Canvas/background/hpbar" looks
// for roots named "Canvas" and asks them for "background/hpbar". If one has no active match, the
// next root of that name is tried.
Entity* Engine::find(const std::string& nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  if (slash == std::string::npos) {
    for (auto& e : entities_)
      if (e->name == nameOrPath && !e->removePending_ && e->constructed_ && e->activeInHierarchy()) return e.get();
    return nullptr;
  }
  std::string first = nameOrPath.substr(0, slash);
  std::string rest = nameOrPath.substr(slash + 1);
  for (auto& e : entities_) {
    if (e->parent_ || e->name != first || e->removePending_ || !e->constructed_) continue;
    Entity* hit = e->find(rest);
    if (hit && hit->activeInHierarchy()) return hit;
  }
  return nullptr;
}

// Inactive roots are included, unlike in the searches above; loadSceneNow() needs them to clear
// the old scene.
std::vector<Entity*> Engine::rootEntities() const {
  std::vector<Entity*> out;
  for (auto& e : entities_)
    if (!e->parent_ && !e->removePending_ && e->constructed_) out.push_back(e.get());
  return out;
}

// ---------------------------------------------------------------- scheduling

void Engine::Core::addTimer(Component* owner, std::string name, float delay, float interval, std::function<void()> fn) {
  owner->scheduled_ = true;
  // A negative delay counts as 0, and a negative interval means a single call. timerSeq breaks
  // ties, so calls due at the same moment run in the order they were added.
  timers.push_back(
      Timer{owner, std::move(name), engine.time.time + std::max(0.0f, delay), interval, std::move(fn), timerSeq++});
}

// A null name cancels every timed call of the owner. Entries are only marked, because this may be
// called from a timed call while runTimersAndRoutines() holds indices into the list.
void Engine::Core::cancelTimers(Component* owner, const std::string* name) {
  for (auto& t : timers)
    if (t.owner == owner && !t.dead && (!name || t.name == *name)) {
      t.dead = true;
      anyDead = true;
    }
}

bool Engine::Core::hasTimer(const Component* owner, const std::string& name) const {
  for (auto& t : timers)
    if (!t.dead && t.owner == owner && t.name == name) return true;
  return false;
}

void Engine::Core::addRoutine(Component* owner, Routine r) {
  owner->scheduled_ = true;
  // The present frame is recorded so that a routine waiting for the next frame isn't resumed again
  // in this one, even if it was added before the routine pass.
  RoutineSlot slot{owner, r.release(), 0, false, engine.time.frameCount};
  // The body runs at once up to its first wait.
  slot.handle.resume();
  if (slot.handle.done()) {
    slot.handle.destroy();
    return;
  }
  slot.wake = slot.handle.promise().wakeTime;
  slot.nextFrame = slot.handle.promise().waitFrame;
  routines.push_back(slot);
}

// Marks the slots and leaves their frames alive, since a routine may stop its own owner's routines
// while it is running; purgeDead() destroys them later.
void Engine::Core::stopRoutines(Component* owner) {
  if (!owner->scheduled_) return;
  for (auto& r : routines)
    if (r.owner == owner && !r.dead) {
      r.dead = true;
      anyDead = true;
    }
}

void Engine::Core::resumeRoutine(RoutineSlot& slot) {
  slot.handle.resume();
  if (slot.handle.done()) {
    slot.dead = true;
    return;
  }
  slot.wake = slot.handle.promise().wakeTime;
  slot.nextFrame = slot.handle.promise().waitFrame;
  slot.frameStarted = engine.time.frameCount;
}

void Engine::Core::runTimersAndRoutines() {
  // Allows for rounding in the summed clock: a hundred steps of 0.01f add up to about 0.99999998,
  // and a call due at 1.0 should still run in that frame.
  constexpr double eps = 1e-7;
  const double now = engine.time.time;
  // Timed calls due by now, in order of due time. A call may add timers, which
  // only grows the list until the purge below, so the indices hold.
  dueTimers.clear();
  for (size_t i = 0; i < timers.size(); ++i)
    if (!timers[i].dead && timers[i].due <= now + eps) dueTimers.push_back(i);
  std::sort(dueTimers.begin(), dueTimers.end(), [&](size_t a, size_t b) {
    if (timers[a].due != timers[b].due) return timers[a].due < timers[b].due;
    return timers[a].seq < timers[b].seq;
  });
  for (size_t i : dueTimers) {
    // A call earlier in this pass may have cancelled this one.
    if (timers[i].dead) continue;
    if (timers[i].interval >= 0) {
      // Repeats keep their rhythm: due 10.0 with interval 0.25 at now 10.01 gives 10.25. After a
      // long frame, at now 12.0, the next is 12.000001, so missed repeats merge into one call
      // instead of a burst.
      timers[i].due = std::max(timers[i].due + std::max(timers[i].interval, 1e-4f), now + 1e-6);
    } else {
      timers[i].dead = true;
      anyDead = true;
    }
    // Moved out for the call (a repeating call's body comes back after it).
    std::function<void()> fn = std::move(timers[i].fn);
    // Called from a local, because a timer added by the body can reallocate the vector and move a
    // function stored there while it runs.
    fn();
    timers[i].fn = std::move(fn);
  }

  // Routines: a slot may add routines while it runs, so iterate by index.
  size_t n = routines.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines[i].dead) continue;
    RoutineSlot& s = routines[i];
    bool ready = s.nextFrame ? s.frameStarted < engine.time.frameCount : s.wake <= now + eps;
    if (!ready) continue;
    // Resumed through a copy, since a routine that starts another may reallocate the vector and
    // leave s dangling.
    RoutineSlot copy = s;
    resumeRoutine(copy);
    // Written back field by field: copying the whole slot would overwrite a dead mark that
    // stopRoutines() set on the stored one during the run.
    routines[i].wake = copy.wake;
    routines[i].nextFrame = copy.nextFrame;
    routines[i].frameStarted = copy.frameStarted;
    if (copy.dead) {
      routines[i].dead = true;
      anyDead = true;
    }
  }
  purgeDead();
}

void Engine::Core::purgeDead() {
  if (!anyDead) return;
  anyDead = false;
  // Outside any routine's own run: destroying a running frame would be fatal.
  for (auto& r : routines)
    if (r.dead && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  std::erase_if(routines, [](const RoutineSlot& r) { return !r.handle; });
  std::erase_if(timers, [](const Timer& t) { return t.dead; });
}

// ---------------------------------------------------------------- frame

void Engine::Core::processStarts() {
  // A start may spawn entities whose own start must wait for the next pass.
  // Components of inactive entities wait outside the queue: activation queues them again.
  std::vector<Component*> batch;
  // After the two swaps batch holds the queue and pendingStarts an empty buffer, so components
  // queued by start() wait for the next pass. Swapping back at the end keeps the storage for
  // reuse.
  batch.swap(startBatch);
  batch.swap(pendingStarts);
  size_t kept = 0;
  for (size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (c->removed_ || c->started_ || !c->entity_->activeInHierarchy()) continue;
    if (!c->enabled) {
      // Disabled components stay queued until they are enabled. They are packed at the front, and
      // kept never passes i, so no unread entry is overwritten.
      batch[kept++] = c;
      continue;
    }
    // Set before start() so that a repeated entry later in the batch is skipped, and so that
    // retire() takes the hooks out if start() leads to removal.
    c->started_ = true;
    if (c->type_->hasUpdate) updaters.add(c, c->entity_->id_, c->seq_);
    if (c->type_->hasLateUpdate) lateUpdaters.add(c, c->entity_->id_, c->seq_);
    c->start();
  }
  pendingStarts.insert(pendingStarts.end(), batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(kept));
  batch.clear();
  startBatch.swap(batch);
}

void Engine::Core::runUpdate(bool late, bool paused) {
  HookList& list = late ? lateUpdaters : updaters;
  list.compact();
  // Entities removed during the pass still run until the removal phase, as before;
  // a component started later in the frame waits for the next pass.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list.at(i);
    // A null is a component removed since the pass began.
    if (!c || !c->enabled || c->removed_ || !c->entity_->activeInHierarchy()) continue;
    if (paused && !c->type_->runsWhilePaused) continue;
    if (late)
      c->lateUpdate();
    else
      c->update();
  }
}

// Callbacks run over the whole subtree first, while parents, children and components are all still
// in place; unlinking begins after the last one. Memory stays valid until freeRemoved(), so
// pointers in the running batch can still be tested.
void Engine::Core::removeNow(Entity* root) {
  const size_t base = freed.size();
  collectSubtree(root, freed);
  const size_t end = freed.size();
  for (size_t k = base; k < end; ++k) {
    Entity* e = freed[k];
    bool active = e->activeInHierarchy();
    for (auto& c : e->components_) {
      if (c->removed_) continue;
      if (active && c->awoken_ && c->enabled) c->onDisable();
    }
    for (auto& c : e->components_) {
      if (c->removed_) continue;
      if (c->awoken_) c->onDestroy();
    }
  }
  for (size_t k = base; k < end; ++k) {
    Entity* e = freed[k];
    for (auto& s : engine.systems_) s->entityRemoved(*e);
    for (auto& c : e->components_) {
      if (c->removed_) continue;
      for (auto& s : engine.systems_) s->componentRemoved(*c);
      retire(*c);
    }
  }
  if (root->parent_) {
    auto& sib = root->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    root->parent_ = nullptr;
  }
  // Gathers which watchers list any of these entities: 0b101 means only lists 0 and 2 need to be
  // scanned below.
  uint8_t listed = 0;
  for (size_t k = base; k < end; ++k) {
    Entity* e = freed[k];
    byId.erase(e->id_);
    e->buried_ = true;
    listed |= e->changedFor_;
  }
  // Out of the change lists before they are freed (once for the lot: a scene's end buries thousands).
  for (int w = 0; w < kMaxChangeWatchers; ++w)
    if (listed & (1u << w)) std::erase_if(engine.changed_[w], [](const Entity* e) { return e->buried_; });
}

void Engine::Core::freeRemoved() {
  if (freed.empty()) return;
  // Kill routine frames first: they may refer to the components being freed.
  purgeDead();
  // Both queues must be cleaned before the entities are erased, as the test reads the component
  // itself.
  std::erase_if(pendingStarts, [](Component* c) { return c->removed_; });
  std::erase_if(pendingComponentRemovals, [](Component* c) { return c->removed_; });
  std::erase_if(engine.entities_, [](const std::unique_ptr<Entity>& p) { return p->buried_; });
  freed.clear();
}

void Engine::Core::runRemovals() {
  const double now = engine.time.time;
  bool anyDue = false;
  for (auto& d : delayedRemovals)
    if (d.due <= now + 1e-7) {
      if (Entity* e = byIdOrNull(d.entity)) engine.destroy(e);
      // Id 0 marks the entry as handled for the erase below. destroy() without a delay doesn't add
      // to this list, so the loop over it holds.
      d.entity = 0;
      anyDue = true;
    }
  if (anyDue) std::erase_if(delayedRemovals, [](const DelayedRemoval& d) { return d.entity == 0; });
  // Components first, then entities; a handler may queue more removals.
  while (!pendingComponentRemovals.empty()) {
    Component* c = pendingComponentRemovals.back();
    // Taken off before the handlers run, because they may push more entries.
    pendingComponentRemovals.pop_back();
    if (c->removed_) continue;
    Entity& e = c->entity();
    if (e.activeInHierarchy() && c->awoken_ && c->enabled) c->onDisable();
    if (c->awoken_) c->onDestroy();
    for (auto& s : engine.systems_) s->componentRemoved(*c);
    retire(*c);
    // The start queue and dead routine frames must let go of the component before the next erase
    // frees it.
    std::erase_if(pendingStarts, [&](Component* p) { return p == c; });
    purgeDead();
    std::erase_if(e.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  std::vector<Entity*> batch;
  while (!pendingRemovals.empty()) {
    batch.swap(removalBatch);
    batch.swap(pendingRemovals);
    for (Entity* e : batch) {
      // Already removed along with an ancestor handled earlier.
      if (e->buried_) continue;
      // A child whose ancestor is also going is removed with it.
      bool ancestorGoing = false;
      for (Entity* p = e->parent_; p; p = p->parent_)
        if (p->removePending_) ancestorGoing = true;
      if (ancestorGoing) continue;
      removeNow(e);
    }
    batch.clear();
    removalBatch.swap(batch);
  }
  freeRemoved();
}

// Only the name is kept, so the last request made before the change wins.
void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

bool Engine::loadSceneNow(const std::string& name) {
  std::string err;
  const nlohmann::json* doc = assets.sceneDocument(name, &err);
  // Checked before anything is destroyed, so a scene that can't be read leaves the present one
  // standing.
  if (!doc) {
    logError("cannot load scene: " + err);
    return false;
  }
  for (Entity* e : rootEntities())
    if (!e->persistent_) destroy(e);
  // Delayed removals of the old scene's entities die with them.
  core_->runRemovals();
  sceneName_ = name;
  for (auto& s : systems_) s->sceneLoading(name);
  std::vector<std::string> errors;
  const std::vector<Entity*> roots = core_->buildRoots(*doc, assets.scenePath(name), errors);
  for (auto& e2 : errors) logError("scene " + name + ": " + e2);
  for (Entity* r : roots) {
    std::vector<std::string> none;
    core_->finishInstantiate(r, none, "scene " + name);
  }
  return true;
}

void Engine::Core::changeScene() {
  if (engine.pendingScene_.empty()) return;
  std::string name;
  // Clears the request before loading, so a loadScene() made by a hook of the new scene stays
  // pending for the next frame.
  name.swap(engine.pendingScene_);
  for (auto& s : engine.systems_) s->beforeSceneChange(name);
  // Finishes whatever the systems destroyed in beforeSceneChange() before the load begins.
  runRemovals();
  engine.loadSceneNow(name);
}

bool Engine::quitRequested() const { return quit_ || (backend_ && backend_->quitRequested()); }

void Engine::step() {
  // Makes this engine current for the frame and puts the former one back on each way out, so
  // several engines can be stepped in turn.
  Engine* previous = current_;
  current_ = this;
  // Input.
  if (backend_) backend_->pollInput(*this);
  if (backend_ && backend_->suspended()) {
    // In the background the game holds still: no input hooks, physics, updates,
    // timed calls or routines, and no game time passes.
    if (!suspended_) {
      // Saved once, on entering the background, not on each step spent there.
      storage.save();
      audio_->setBackground(true);
    }
    suspended_ = true;
    backend_->waitWhileSuspended(*this);
    current_ = previous ? previous : this;
    return;
  }
  if (suspended_) audio_->setBackground(false);
  suspended_ = false;
  for (auto& hook : frameStartHooks) hook(*this);
  float dt = backend_ ? backend_->frameDelta(*this) : core_->fixedDelta;
  time.runDeltaTime = dt;
  if (paused_) {
    pausedFrame(dt);
    current_ = previous ? previous : this;
    return;
  }
  time.deltaTime = dt;
  // Simulation.
  if (services) services->pump();
  for (auto& s : systems_) s->physicsStep(dt);
  // Starts run before updates, so a component has had start() before its first update(). The
  // second pass below does the same for those spawned during updates, ahead of lateUpdate().
  core_->processStarts();
  core_->runUpdate(false);
  core_->runTimersAndRoutines();
  core_->processStarts();
  core_->runUpdate(true);
  for (auto& s : systems_) s->visibility();
  core_->runRemovals();
  core_->changeScene();
  // Drawing, then the clock.
  if (backend_) backend_->draw(*this);
  input.endFrame();
  audio_->advance(dt);
  // Moved on last, so every hook of the frame and the drawing see the same time.
  time.time += dt;
  time.runTime += dt;
  ++time.frameCount;
  current_ = previous ? previous : this;
}

void Engine::setPaused(bool on) {
  // Repeated calls must not pause or resume the sound twice. Called during a frame, the change
  // takes hold at the next step(); the current frame runs to its end and its time counts.
  if (on == paused_) return;
  paused_ = on;
  // The sound holds with the game and goes on where it stood.
  if (on)
    audio_->pause();
  else
    audio_->resume();
}

// Leaves time.time alone, so delayed removals don't come due during a pause, while those asked for
// without delay are still carried out.
void Engine::pausedFrame(float dt) {
  // The game clock stands; the windows over it take input and draw.
  time.deltaTime = 0;
  for (auto& s : systems_) s->pausedStep(dt);
  core_->processStarts();
  core_->runUpdate(false, true);
  core_->processStarts();
  core_->runUpdate(true, true);
  core_->runRemovals();
  core_->changeScene();
  if (backend_) backend_->draw(*this);
  // The game's sounds hold (the audio's own clock stands); the interface's go on.
  audio_->advance(dt);
  input.endFrame();
  time.runTime += dt;
  ++time.frameCount;
}

void Engine::runFrames(int n) {
  for (int i = 0; i < n && !quitRequested(); ++i) step();
}

// The 1e-9 taken off the end keeps a tiny rounding shortfall in runTime from costing one more
// frame.
void Engine::runSeconds(double seconds) {
  // By the run's clock, so a paused engine still comes to an end.
  double end = time.runTime + seconds - 1e-9;
  while (time.runTime < end && !quitRequested()) step();
}

}  // namespace rd
