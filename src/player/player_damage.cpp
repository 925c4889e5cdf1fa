#include "player/player_damage.h"

#include "platform/component_registry.h"

RD_COMPONENT(player_damage, "player_damage") {
  d.field("isburning", &player_damage::isburning).field("ispoisoned", &player_damage::ispoisoned);
}
