/*
 * Moves the hero on request and hooks into scene changes: before each one, a prologue still
 * present hands over its starter items, and then the clean-up runs.
 */
#include "flow/scene_functions.h"

#include <vector>

#include "flow/game_services_window.h"
#include "flow/prologuescript.h"
#include "inventory/inventory.h"
#include "platform/engine.h"

void placeHero(rd::Vec3 position) {
  if (rd::Entity* hero = rd::engine().findWithTag("Player")) hero->transform.setPosition(position);
}

namespace {
class FlowSystem : public rd::System {
 public:
  void beforeSceneChange(const std::string&) override {
    // Before the clean-up, which would take the starter items not yet in the backpack.
    const std::vector<rd::Entity*> roots = rd::engine().rootEntities();
    // Walks a local list, so roots that change while items are handed over do not disturb the
    // loop.
    for (rd::Entity* e : roots)
      if (auto* prologue = e->getInChildren<prologuescript>(true)) prologue->beforeLeaving();
    general_functions::CleanUP();
  }
};
}  // namespace

void installFlowSystems(rd::Engine& engine) {
  engine.addSystem(std::make_unique<FlowSystem>());
  installLeaderboardScreen(engine);
}
