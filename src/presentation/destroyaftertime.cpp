/*
 * Waits destroyTime, then optionally places a successor where the entity stands, switches the
 * entity off and hands it to the engine for destruction.
 */
#include "presentation/destroyaftertime.h"

#include "platform/component_registry.h"
#include "platform/engine.h"

void destroyaftertime::start() { invoke("destroyObject", destroyTime); }

void destroyaftertime::destroyObject() {
  // Drops the pending timer, so a direct call before it fires does not lead to a second spawn.
  cancelInvoke();
  stopAllRoutines();
  rd::Engine& eng = engine();
  if (spawnSomething && !spawnAfterDestroy.empty()) eng.instantiate(spawnAfterDestroy.name, transform().position());
  entity().setActive(false);
  eng.destroy(&entity(), destroyTime);
}

RD_COMPONENT(destroyaftertime, "destroyaftertime") {
  d.field("spawnSomething", &destroyaftertime::spawnSomething)
      .field("spawnAfterDestroy", &destroyaftertime::spawnAfterDestroy)
      .field("destroyTime", &destroyaftertime::destroyTime)
      .op("destroyObject", &destroyaftertime::destroyObject);
}
