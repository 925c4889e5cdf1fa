/*
 * Asks for its own removal at start, with a delay of 1, and until then copies the hero's position
 * on each update.
 */
#include "enemies/burnerscript.h"

#include "enemies/enemy_functions.h"
#include "platform/component_registry.h"
#include "platform/engine.h"

void burnerscript::start() { engine().destroy(&entity(), 1); }

void burnerscript::update() {
  if (rd::Entity* hero = monsters::hero()) transform().setPosition(hero->transform.position());
}

RD_COMPONENT(burnerscript, "burnerscript") {}
