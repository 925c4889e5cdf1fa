#pragma once
// The engine: owns every entity, runs the frame in its fixed order, loads
// scenes and templates, and holds the clock, the random source, the stored
// settings, the content and the input state.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/component_registry.h"
#include "platform/entity.h"
#include "platform/game_services.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/storage.h"
#include "platform/system.h"

namespace rd {

struct Time {
  double time = 0;              // game seconds at the start of this frame; stands still while paused
  float deltaTime = 1.0f / 60;  // game seconds this frame advances (0 while paused)
  uint64_t frameCount = 0;      // frames run, paused ones included
  // Seconds of frames run, paused or not: what scripted input and run limits count,
  // and what windows open over a pause animate by.
  double runTime = 0;
  float runDeltaTime = 1.0f / 60;
};

struct EngineConfig {
  std::string contentRoot;  // empty: Assets::defaultContentRoot()
  std::string dataDir;      // empty: SDL's pref path
  uint64_t seed = 1;
  float fixedDelta = 1.0f / 60;  // used when there is no backend or it is headless
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run; game code reaches services through it.
  static Engine& current();
  static bool exists();

  Time time;
  Random random;
  Storage storage;
  Assets assets;
  Input input;
  std::unique_ptr<GameServices> services;
  // Sound: the silent output until the desktop puts a device's in (setAudio).
  Audio& audio() { return *audio_; }
  const Audio& audio() const { return *audio_; }
  void setAudio(std::unique_ptr<Audio> audio);
  int targetFrameRate = 60;
  int vSyncCount = 1;

  void setBackend(Backend* backend) { backend_ = backend; }
  // Runs at the start of every frame, after the backend's input: scripted input and drivers.
  std::vector<std::function<void(Engine&)>> frameStartHooks;
  Backend* backend() const { return backend_; }
  template <class S>
  S* addSystem(std::unique_ptr<S> s) {
    S* raw = s.get();
    systems_.push_back(std::move(s));
    return raw;
  }
  template <class S>
  S* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }

  // --- entities
  Entity* createEntity(std::string name, Entity* parent = nullptr);
  // Places a copy of template `name` ("UI/fadeout" becomes "fadeout(Clone)").
  // Null, with a log line, if the template is missing or malformed.
  Entity* instantiate(const std::string& templateName, Vec3 position, Quat rotation = Quat(1, 0, 0, 0),
                      Entity* parent = nullptr);
  // The same, keeping the template's own position and rotation.
  Entity* instantiate(const std::string& templateName);
  // Copies an entity with its whole hierarchy; references inside it follow the copy.
  Entity* instantiate(const Entity& original, Vec3 position, Quat rotation, Entity* parent = nullptr);
  // Removal happens at the end of the frame (or after delay seconds).
  void destroy(Entity* e, float delay = 0);
  void destroy(Component* c) {
    if (c) c->entity().removeComponent(c);
  }

  // Active entities only.
  Entity* findWithTag(const std::string& tag) const;
  std::vector<Entity*> findAllWithTag(const std::string& tag) const;
  // A name, or a path whose first part names an active root entity ("Canvas/background/hpbar").
  Entity* find(const std::string& nameOrPath) const;
  std::vector<Entity*> rootEntities() const;
  const std::vector<std::unique_ptr<Entity>>& allEntities() const { return entities_; }
  Entity* byId(uint64_t id) const;

  // --- scenes
  // Takes effect at the end of the frame.
  void loadScene(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  bool sceneChangePending() const { return !pendingScene_.empty(); }
  // Loads now, outside the frame (start-up and tests).
  bool loadSceneNow(const std::string& name);

  // --- frames
  void step();
  void runFrames(int n);
  void runSeconds(double seconds);
  void requestQuit() { quit_ = true; }
  bool quitRequested() const;
  // The last step found the window in the background and ran no frame.
  bool suspended() const { return suspended_; }
  // While paused the game clock stands: no physics, timed calls, routines or game
  // services, and only components whose type runs while paused get update and
  // lateUpdate (the windows over the pause); input, pointer dispatch, starts,
  // removals and drawing go on.
  void setPaused(bool on);
  bool paused() const { return paused_; }

  // Builds entities from a document; used for scenes and templates.
  Entity* buildDocument(const nlohmann::json& doc, const std::string& source, Entity* parent,
                        std::vector<std::string>& errors, const std::string* nameOverride = nullptr);
  // Checks every template and scene and every binding they make to an operation by
  // name; returns the problems found, each once. Bindings to operations listed in the
  // content's known_missing_operations.txt (features not built yet) go to warnings.
  std::vector<std::string> validateContent(std::vector<std::string>* warnings = nullptr);

  // The live components of one type (on built entities, not removed), in no
  // fixed order: what a system walks instead of every entity.
  const std::vector<Component*>& componentsOf(const ComponentType& type) const;
  template <class T>
  const std::vector<Component*>& componentsOf() const {
    return componentsOf(ensureComponentType<T>());
  }

  // Entities whose placement changed (Entity::markChanged) since a watcher last
  // took them, so a system can pass over the pieces that stayed put. A watcher is
  // a bit of its own, handed out once; -1 when none is left.
  static constexpr int kMaxChangeWatchers = 8;
  int watchChanges();
  // The entities marked since the last call, each once; removed ones are left out.
  void takeChanged(int watcher, std::vector<Entity*>& out);
  bool anyChanged(int watcher) const {
    return watcher >= 0 && watcher < kMaxChangeWatchers && !changed_[watcher].empty();
  }

 private:
  // The frame's machinery: schedules, pending starts and removals, the hook
  // lists (src/platform/internal/engine_core.h).
  struct Core;
  friend class Entity;
  friend class Component;
  friend class DocumentLoader;
  friend struct EngineAccess;

  void pausedFrame(float dt);

  static Engine* current_;
  Backend* backend_ = nullptr;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<std::unique_ptr<Entity>> entities_;
  uint8_t changeWatchers_ = 0;
  std::vector<Entity*> changed_[kMaxChangeWatchers];
  std::unique_ptr<Core> core_;
  std::unique_ptr<Audio> audio_;
  std::string sceneName_;
  std::string pendingScene_;
  bool quit_ = false;
  bool suspended_ = false;
  bool paused_ = false;
};

// Shorthand for game code.
inline Engine& engine() { return Engine::current(); }

}  // namespace rd
