#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace rd {

Engine* Engine::current_ = nullptr;

double routineClockNow() { return Engine::exists() ? Engine::current().time.time : 0.0; }

Engine::Engine(EngineConfig config)
    : random(config.seed),
      storage(config.dataDir),
      assets(config.contentRoot),
      fixedDelta_(config.fixedDelta) {
  current_ = this;
  time.deltaTime = fixedDelta_;
  services = std::make_unique<LocalGameServices>(storage.dataPath());
}

Engine::~Engine() {
  // Free without callbacks: the game is over.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  timers_.clear();
  systems_.clear();
  entities_.clear();
  if (current_ == this) current_ = nullptr;
}

Engine& Engine::current() { return *current_; }
bool Engine::exists() { return current_ != nullptr; }

// ---------------------------------------------------------------- entities

Entity* Engine::createEntity(std::string name, Entity* parent) {
  auto e = std::make_unique<Entity>(*this, std::move(name));
  e->id_ = nextId_++;
  e->constructed_ = true;
  Entity* raw = e.get();
  byId_[raw->id_] = raw;
  entities_.push_back(std::move(e));
  if (parent) raw->setParent(parent, false);
  return raw;
}

Entity* Engine::byId(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

void Engine::componentAttached(Component& c) {
  if (!c.entity().activeInHierarchy()) return;
  c.awoken_ = true;
  c.awake();
  if (c.enabled && !c.removed_) c.onEnable();
  pendingStarts_.push_back(&c);
}

void Engine::collectSubtree(Entity* e, std::vector<Entity*>& out) const {
  out.push_back(e);
  for (Entity* c : e->children_) collectSubtree(c, out);
}

void Engine::activationChanged(Entity& root, bool nowActive) {
  std::vector<Entity*> sub;
  collectSubtree(&root, sub);
  for (Entity* e : sub) {
    if (e != &root && !e->active_) continue;
    // Skip descendants under an inactive child of root.
    bool reachable = true;
    for (Entity* p = e; p != &root; p = p->parent_)
      if (!p->active_) reachable = false;
    if (!reachable) continue;
    for (size_t i = 0; i < e->components_.size(); ++i) {
      Component* c = e->components_[i].get();
      if (nowActive) {
        if (!c->awoken_) {
          c->awoken_ = true;
          c->awake();
        }
        if (c->enabled) c->onEnable();
        if (!c->started_) pendingStarts_.push_back(c);
      } else {
        stopRoutines(c);
        if (c->awoken_ && c->enabled) c->onDisable();
      }
    }
    for (auto& s : systems_) s->entityActivation(*e, nowActive);
  }
}

Entity* Engine::finishInstantiate(Entity* e, std::vector<std::string>& errors, const std::string& what) {
  for (auto& err : errors) logError(what + ": " + err);
  if (!e) return nullptr;
  std::vector<Entity*> sub;
  collectSubtree(e, sub);
  for (Entity* x : sub) x->constructed_ = true;
  if (e->activeInHierarchy()) activationChanged(*e, true);
  return e;
}

Entity* Engine::instantiate(const std::string& templateName) {
  return placeTemplate(templateName, nullptr, nullptr, nullptr);
}

Entity* Engine::instantiate(const std::string& templateName, Vec3 position, Quat rotation, Entity* parent) {
  return placeTemplate(templateName, parent, &position, &rotation);
}

Entity* Engine::placeTemplate(const std::string& templateName, Entity* parent, const Vec3* position,
                              const Quat* rotation) {
  std::string err;
  const nlohmann::json* doc = assets.templateDocument(templateName, &err);
  if (!doc) {
    logError("cannot place template: " + err);
    return nullptr;
  }
  std::string stem = templateName.substr(templateName.find_last_of('/') + 1);
  if (doc->contains("name") && (*doc)["name"].is_string()) stem = (*doc)["name"].get<std::string>();
  std::string name = stem + "(Clone)";
  std::vector<std::string> errors;
  Entity* e = buildDocument(*doc, assets.templatePath(templateName), parent, errors, &name);
  if (e && position) e->transform.setPosition(*position);
  if (e && rotation) e->transform.setRotation(*rotation);
  return finishInstantiate(e, errors, "template " + templateName);
}

Entity* Engine::instantiate(const Entity& original, Vec3 position, Quat rotation, Entity* parent) {
  RemapTable table;
  std::vector<std::pair<const Entity*, Entity*>> order;
  std::function<Entity*(const Entity&, Entity*)> copy = [&](const Entity& src, Entity* dstParent) -> Entity* {
    auto e = std::make_unique<Entity>(*this, src.name);
    e->id_ = nextId_++;
    e->tag = src.tag;
    e->active_ = src.active_;
    Entity* raw = e.get();
    byId_[raw->id_] = raw;
    entities_.push_back(std::move(e));
    if (dstParent) {
      raw->parent_ = dstParent;
      dstParent->children_.push_back(raw);
    }
    raw->transform.localPosition = src.transform.localPosition;
    raw->transform.localRotation = src.transform.localRotation;
    raw->transform.localScale = src.transform.localScale;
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
  for (auto& [src, dst] : order)
    for (auto& c : dst->components_)
      for (auto& f : c->type_->fields)
        if (f.remap) f.remap(*c, table);
  if (parent) root->setParent(parent, false);
  root->transform.setPosition(position);
  root->transform.setRotation(rotation);
  std::vector<std::string> none;
  return finishInstantiate(root, none, "copy of " + original.name);
}

void Engine::destroy(Entity* e, float delay) {
  if (!e) return;
  if (delay > 0) {
    delayedRemovals_.push_back({e->id_, time.time + delay});
    return;
  }
  if (e->removePending_) return;
  e->removePending_ = true;
  pendingRemovals_.push_back(e);
}

void Engine::markComponentRemoved(Component* c) {
  if (std::find(pendingComponentRemovals_.begin(), pendingComponentRemovals_.end(), c) ==
      pendingComponentRemovals_.end())
    pendingComponentRemovals_.push_back(c);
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

std::vector<Entity*> Engine::rootEntities() const {
  std::vector<Entity*> out;
  for (auto& e : entities_)
    if (!e->parent_ && !e->removePending_ && e->constructed_) out.push_back(e.get());
  return out;
}

// ---------------------------------------------------------------- scheduling

void Engine::addTimer(Component* owner, std::string name, float delay, float interval, std::function<void()> fn) {
  timers_.push_back(Timer{owner, std::move(name), time.time + std::max(0.0f, delay), interval, std::move(fn),
                          timerSeq_++});
}

void Engine::cancelTimers(Component* owner, const std::string* name) {
  for (auto& t : timers_)
    if (t.owner == owner && (!name || t.name == *name)) t.dead = true;
}

bool Engine::hasTimer(const Component* owner, const std::string& name) const {
  for (auto& t : timers_)
    if (!t.dead && t.owner == owner && t.name == name) return true;
  return false;
}

void Engine::addRoutine(Component* owner, Routine r) {
  RoutineSlot slot{owner, r.release(), 0, false, time.frameCount};
  // The body runs at once up to its first wait.
  slot.handle.resume();
  if (slot.handle.done()) {
    slot.handle.destroy();
    return;
  }
  slot.wake = slot.handle.promise().wakeTime;
  slot.nextFrame = slot.handle.promise().waitFrame;
  routines_.push_back(slot);
}

void Engine::stopRoutines(Component* owner) {
  for (auto& r : routines_)
    if (r.owner == owner && !r.dead) r.dead = true;
}

void Engine::resumeRoutine(RoutineSlot& slot) {
  slot.handle.resume();
  if (slot.handle.done()) {
    slot.dead = true;
    return;
  }
  slot.wake = slot.handle.promise().wakeTime;
  slot.nextFrame = slot.handle.promise().waitFrame;
  slot.frameStarted = time.frameCount;
}

void Engine::runTimersAndRoutines() {
  constexpr double eps = 1e-7;
  const double now = time.time;
  // Timed calls due by now, in order of due time.
  std::vector<size_t> due;
  for (size_t i = 0; i < timers_.size(); ++i)
    if (!timers_[i].dead && timers_[i].due <= now + eps) due.push_back(i);
  std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    if (timers_[a].due != timers_[b].due) return timers_[a].due < timers_[b].due;
    return timers_[a].seq < timers_[b].seq;
  });
  std::vector<uint64_t> seqs;
  for (size_t i : due) seqs.push_back(timers_[i].seq);
  for (uint64_t seq : seqs) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.seq == seq; });
    if (it == timers_.end() || it->dead) continue;
    std::function<void()> fn = it->fn;
    if (it->interval >= 0) {
      it->due = std::max(it->due + std::max(it->interval, 1e-4f), now + 1e-6);
    } else {
      it->dead = true;
    }
    fn();
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());

  // Routines: a slot may add routines while it runs, so iterate by index.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].dead) continue;
    RoutineSlot& s = routines_[i];
    bool ready = s.nextFrame ? s.frameStarted < time.frameCount : s.wake <= now + eps;
    if (!ready) continue;
    RoutineSlot copy = s;
    resumeRoutine(copy);
    routines_[i].wake = copy.wake;
    routines_[i].nextFrame = copy.nextFrame;
    routines_[i].frameStarted = copy.frameStarted;
    if (copy.dead) routines_[i].dead = true;
  }
  purgeDeadRoutines();
}

void Engine::purgeDeadRoutines() {
  // Outside any routine's own run: destroying a running frame would be fatal.
  for (auto& r : routines_)
    if (r.dead && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  std::erase_if(routines_, [](const RoutineSlot& r) { return !r.handle; });
}

// ---------------------------------------------------------------- frame

void Engine::processStarts() {
  // A start may spawn entities whose own start must wait for the next pass.
  std::vector<Component*> batch;
  batch.swap(pendingStarts_);
  std::vector<Component*> keep;
  for (Component* c : batch) {
    if (c->removed_ || c->started_) continue;
    if (!c->entity_->activeInHierarchy() || !c->enabled) {
      keep.push_back(c);
      continue;
    }
    c->started_ = true;
    c->start();
  }
  pendingStarts_.insert(pendingStarts_.end(), keep.begin(), keep.end());
}

void Engine::runUpdate(bool late) {
  std::vector<Entity*> snapshot;
  snapshot.reserve(entities_.size());
  for (auto& e : entities_)
    if (e->constructed_ && !e->components_.empty()) snapshot.push_back(e.get());
  for (Entity* e : snapshot) {
    if (!e->activeInHierarchy()) continue;
    for (size_t i = 0; i < e->components_.size(); ++i) {
      Component* c = e->components_[i].get();
      if (!c->enabled || !c->started_ || c->removed_) continue;
      if (late)
        c->lateUpdate();
      else
        c->update();
      if (!e->activeInHierarchy()) break;
    }
  }
}

void Engine::removeNow(Entity* root) {
  std::vector<Entity*> sub;
  collectSubtree(root, sub);
  for (Entity* e : sub) {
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
  for (Entity* e : sub) {
    for (auto& s : systems_) s->entityRemoved(*e);
    for (auto& c : e->components_) {
      for (auto& s : systems_) s->componentRemoved(*c);
      cancelTimers(c.get(), nullptr);
      stopRoutines(c.get());
      c->removed_ = true;
    }
  }
  if (root->parent_) {
    auto& sib = root->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    root->parent_ = nullptr;
  }
  // Kill routine frames now: they may refer to the components being freed.
  purgeDeadRoutines();
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
  std::erase_if(pendingStarts_, [&](Component* c) { return c->removed_; });
  std::erase_if(pendingComponentRemovals_, [&](Component* c) { return c->removed_; });
  for (Entity* e : sub) byId_.erase(e->id_);
  std::erase_if(entities_, [&](const std::unique_ptr<Entity>& p) {
    return std::find(sub.begin(), sub.end(), p.get()) != sub.end();
  });
}

void Engine::runRemovals() {
  for (auto it = delayedRemovals_.begin(); it != delayedRemovals_.end();) {
    if (it->due <= time.time + 1e-7) {
      if (Entity* e = byId(it->entity)) destroy(e);
      it = delayedRemovals_.erase(it);
    } else {
      ++it;
    }
  }
  // Components first, then entities; a handler may queue more removals.
  while (!pendingComponentRemovals_.empty()) {
    Component* c = pendingComponentRemovals_.back();
    pendingComponentRemovals_.pop_back();
    if (c->removed_) continue;
    Entity& e = c->entity();
    if (e.activeInHierarchy() && c->awoken_ && c->enabled) c->onDisable();
    if (c->awoken_) c->onDestroy();
    for (auto& s : systems_) s->componentRemoved(*c);
    cancelTimers(c, nullptr);
    stopRoutines(c);
    c->removed_ = true;
    std::erase_if(pendingStarts_, [&](Component* p) { return p == c; });
    purgeDeadRoutines();
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    std::erase_if(e.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  while (!pendingRemovals_.empty()) {
    std::vector<Entity*> batch;
    batch.swap(pendingRemovals_);
    for (Entity* e : batch) {
      if (!byId(e->id_)) continue;
      // A child whose ancestor is also going is removed with it.
      bool ancestorGoing = false;
      for (Entity* p = e->parent_; p; p = p->parent_)
        if (p->removePending_) ancestorGoing = true;
      if (ancestorGoing) continue;
      removeNow(e);
    }
  }
}

void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

bool Engine::loadSceneNow(const std::string& name) {
  std::string err;
  const nlohmann::json* doc = assets.sceneDocument(name, &err);
  if (!doc) {
    logError("cannot load scene: " + err);
    return false;
  }
  for (Entity* e : rootEntities())
    if (!e->persistent_) destroy(e);
  // Delayed removals of the old scene's entities die with them.
  runRemovals();
  sceneName_ = name;
  std::vector<std::string> errors;
  std::vector<Entity*> before;
  for (auto& e : entities_) before.push_back(e.get());
  buildDocument(*doc, assets.scenePath(name), nullptr, errors);
  for (auto& e2 : errors) logError("scene " + name + ": " + e2);
  std::vector<Entity*> roots;
  for (auto& e : entities_)
    if (!e->constructed_ && !e->parent_) roots.push_back(e.get());
  for (Entity* r : roots) {
    std::vector<std::string> none;
    finishInstantiate(r, none, "scene " + name);
  }
  return true;
}

void Engine::changeScene() {
  if (pendingScene_.empty()) return;
  std::string name;
  name.swap(pendingScene_);
  for (auto& s : systems_) s->beforeSceneChange(name);
  runRemovals();
  loadSceneNow(name);
}

bool Engine::quitRequested() const { return quit_ || (backend_ && backend_->quitRequested()); }

void Engine::step() {
  Engine* previous = current_;
  current_ = this;
  if (backend_) backend_->pollInput(*this);
  for (auto& hook : frameStartHooks) hook(*this);
  float dt = backend_ ? backend_->frameDelta(*this) : fixedDelta_;
  time.deltaTime = dt;
  if (services) services->pump();
  for (auto& s : systems_) s->physicsStep(dt);
  processStarts();
  runUpdate(false);
  runTimersAndRoutines();
  processStarts();
  runUpdate(true);
  for (auto& s : systems_) s->visibility();
  runRemovals();
  changeScene();
  if (backend_) backend_->draw(*this);
  input.endFrame();
  time.time += dt;
  ++time.frameCount;
  current_ = previous ? previous : this;
}

void Engine::runFrames(int n) {
  for (int i = 0; i < n && !quitRequested(); ++i) step();
}

void Engine::runSeconds(double seconds) {
  double end = time.time + seconds - 1e-9;
  while (time.time < end && !quitRequested()) step();
}

}  // namespace rd
