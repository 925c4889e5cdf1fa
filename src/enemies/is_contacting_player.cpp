/*
 * Registers the contact flag as a field of the component.
 */
#include "enemies/is_contacting_player.h"

#include "platform/component_registry.h"

RD_COMPONENT(is_contacting_player, "is_contacting_player") {
  d.field("iscontacting", &is_contacting_player::iscontacting);
}
