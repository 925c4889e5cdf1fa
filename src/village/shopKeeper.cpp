#include "village/shopKeeper.h"

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "player/shooting.h"
#include "village/village_functions.h"

void shopKeeper::onTriggerEnter(rd::Entity& other) {
  if (other.tag == "Player") general_functions::showPrompt(*this, true);
}

void shopKeeper::onTriggerExit(rd::Entity& other) {
  if (other.tag == "Player") general_functions::showPrompt(*this, false);
}

void shopKeeper::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Pbody" || !usePressedFor(*this)) return;
  // A press while his window (or a box over it) is open would stack a second
  // window that outlives the first.
  if (shopWindow.empty() || general_functions::windowOrBoxOpen(shopWindow.name)) return;
  engine().instantiate(shopWindow.name, rd::Vec3(0, 0, 0));
}

RD_COMPONENT(shopKeeper, "shopKeeper") { d.field("shopWindow", &shopKeeper::shopWindow); }
