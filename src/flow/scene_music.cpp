/*
 * Picks a tune by scene name and starts it, looped, as the scene loads. A name without a tune
 * gives an empty string, and then the player is not called, so the current music plays on.
 */
#include "flow/scene_music.h"

#include <memory>

#include "platform/engine.h"
#include "platform/system.h"

std::string sceneTune(const std::string& scene) {
  if (scene == "mainmenu") return "menu";
  // The prologue is the road to the village and the safe house stands in it.
  if (scene == "prologue" || scene == "village" || scene == "safehouse") return "village";
  if (scene == "dungeon2") return "floors";
  if (scene == "gladiatorArena") return "arena";
  if (scene == "uberBossRoom") return "bossroom";
  return {};
}

namespace {

class SceneMusic : public rd::System {
 public:
  explicit SceneMusic(rd::Engine& engine) : engine_(engine) {}
  void sceneLoading(const std::string& name) override {
    const std::string tune = sceneTune(name);
    // Going from "prologue" to "village" asks for "village" twice.
    if (!tune.empty()) engine_.audio().playMusic(tune, true, 1.5f);
  }

 private:
  rd::Engine& engine_;
};

}  // namespace

void installSceneMusic(rd::Engine& engine) { engine.addSystem(std::make_unique<SceneMusic>(engine)); }
