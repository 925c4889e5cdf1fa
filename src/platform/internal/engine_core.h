#pragma once
// Engine-internal: the frame's machinery behind rd::Engine. Only the engine's
// own sources include this; game code uses engine.h.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"

namespace rd {

// Components that take one per-frame hook, in the order the frame calls them:
// by entity (creation order), then by attachment. Removal leaves a hole that
// the next compaction closes, so a pass may remove while it runs.
class HookList {
 public:
  void add(Component* c, uint64_t entityId, uint64_t seq);
  void remove(const Component* c, uint64_t entityId, uint64_t seq);
  // Closes the holes; never during a pass.
  void compact();
  size_t size() const { return items_.size(); }
  Component* at(size_t i) const { return items_[i].c; }

 private:
  struct Item {
    uint64_t entity, seq;
    Component* c;
  };
  std::vector<Item> items_;
  size_t holes_ = 0;
};

struct Engine::Core {
  struct Timer {
    Component* owner;
    std::string name;
    double due;
    float interval;  // < 0: once
    std::function<void()> fn;
    uint64_t seq;
    bool dead = false;
  };
  struct RoutineSlot {
    Component* owner;
    Routine::Handle handle;
    double wake;
    bool nextFrame;
    uint64_t frameStarted;
    bool dead = false;
  };
  struct DelayedRemoval {
    uint64_t entity;
    double due;
  };

  explicit Core(Engine& e, float fixedDelta) : engine(e), fixedDelta(fixedDelta) {}

  Engine& engine;
  float fixedDelta;
  std::unordered_map<uint64_t, Entity*> byId;
  uint64_t nextId = 1;
  uint64_t nextSeq = 1;
  std::vector<Component*> pendingStarts;
  std::vector<Component*> startBatch;  // the pass now running
  std::vector<Entity*> pendingRemovals;
  std::vector<Entity*> removalBatch;
  std::vector<Component*> pendingComponentRemovals;
  std::vector<DelayedRemoval> delayedRemovals;
  std::vector<Timer> timers;
  std::vector<size_t> dueTimers;
  std::vector<RoutineSlot> routines;
  uint64_t timerSeq = 0;
  const std::vector<Entity*>* sceneRootsForRefs = nullptr;
  // Content errors already reported, by where they stand: each is reported once
  // however many documents place the template that holds it.
  std::set<std::string> reportedContentErrors;
  HookList updaters, lateUpdaters;
  std::vector<std::vector<Component*>> byType;  // by ComponentType::index
  std::vector<Entity*> subtree;                 // scratch for activation, a stack shared by nested calls
  std::vector<Entity*> freed;                   // removed, freed at the end of the removal pass
  bool anyDead = false;                         // timers or routines marked dead since the last purge

  // --- lifecycle
  Entity* byIdOrNull(uint64_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }
  void componentAttached(Component& c);
  void activationChanged(Entity& root, bool nowActive);
  void markComponentRemoved(Component* c);
  void collectSubtree(Entity* e, std::vector<Entity*>& out) const;
  Entity* finishInstantiate(Entity* e, std::vector<std::string>& errors, const std::string& what);
  // Builds a document and returns the root entities it made, not yet finished.
  std::vector<Entity*> buildRoots(const nlohmann::json& doc, const std::string& source,
                                  std::vector<std::string>& errors);
  Entity* placeTemplate(const std::string& templateName, Entity* parent, const Vec3* position, const Quat* rotation);
  // The type lists hold the components of built entities.
  void listAdd(Component& c);
  void listRemove(Component& c);
  // A component leaves everything that schedules it (removal of it or of its entity).
  void retire(Component& c);

  // --- scheduling
  void addTimer(Component* owner, std::string name, float delay, float interval, std::function<void()> fn);
  void cancelTimers(Component* owner, const std::string* name);
  bool hasTimer(const Component* owner, const std::string& name) const;
  void addRoutine(Component* owner, Routine r);
  void stopRoutines(Component* owner);
  void resumeRoutine(RoutineSlot& slot);
  void purgeDead();
  void runTimersAndRoutines();

  // --- the frame
  void processStarts();
  // Paused: only the types that run while paused.
  void runUpdate(bool late, bool paused = false);
  void runRemovals();
  // Takes an entity and its subtree out of the world now; freeing waits for freeRemoved().
  void removeNow(Entity* root);
  void freeRemoved();
  void changeScene();
};

// For the reference resolver: while a scene document resolves its references, its root entities.
struct EngineAccess {
  static const std::vector<Entity*>* sceneRootsForRefs(const Engine& e) { return e.core_->sceneRootsForRefs; }
};

}  // namespace rd
