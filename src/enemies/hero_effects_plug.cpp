// Until the hero's own status effects are built, monsters' blows still mark and
// announce them. The hero's damage component supplies the real operations,
// which take precedence over these.
#include "enemies/hero_effects_plug.h"

#include "platform/engine.h"
#include "player/player_damage.h"
#include "presentation/notices.h"

namespace general_functions {

[[gnu::weak]] void ApplyEffectPoison() {
  if (rd::Entity* hero = rd::engine().findWithTag("Player"))
    if (auto* d = hero->get<player_damage>()) d->ispoisoned = true;
  showOSmessage("Poisoned!", 12, rd::Color{0, 1, 0, 1});
}

[[gnu::weak]] void ApplyEffectBurn() {
  if (rd::Entity* hero = rd::engine().findWithTag("Player"))
    if (auto* d = hero->get<player_damage>()) d->isburning = true;
  showOSmessage("Burned!", 12, rd::Color{1, 0, 0, 1});
}

[[gnu::weak]] void ApplyEffectParalyze() { showOSmessage("Paralyzed!", 12, rd::Color{1, 0.92f, 0.016f, 1}); }

}  // namespace general_functions
