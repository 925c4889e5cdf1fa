#include "flow/scene_functions.h"

#include "inventory/inventory.h"
#include "platform/engine.h"
#include "presentation/fades.h"

namespace general_functions {

void goBackToTown() {
  FadeScreenOut();
  rd::engine().loadScene("village");
}

void CleanUP() {
  rd::Engine& e = rd::engine();
  for (const char* tag : {"Item", "itemEpic"})
    for (rd::Entity* item : e.findAllWithTag(tag))
      if (!inventory::isInBackpackOrDepot(item)) e.destroy(item);
}

}  // namespace general_functions

void placeHero(rd::Vec3 position) {
  if (rd::Entity* hero = rd::engine().findWithTag("Player")) hero->transform.setPosition(position);
}

namespace {
class FlowSystem : public rd::System {
 public:
  void beforeSceneChange(const std::string&) override { general_functions::CleanUP(); }
};
}  // namespace

void installFlowSystems(rd::Engine& engine) { engine.addSystem(std::make_unique<FlowSystem>()); }
