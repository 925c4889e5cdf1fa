/*
 * Sets the persistent flag on the owning entity during awake.
 */
#include "flow/dontdestroy.h"

#include "platform/component_registry.h"
#include "platform/entity.h"

void dontdestroy::awake() { entity().setPersistent(true); }

RD_COMPONENT(dontdestroy, "dontdestroy") {}
