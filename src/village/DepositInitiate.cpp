/*
 * Switches a chest between its closed and opened picture, shows or hides its prompt, and opens the
 * deposit or withdraw window. The trigger callbacks work through showMenu, which changes picture
 * and prompt together. The two window methods and closeMenu are registered by name at the end and
 * leave the picture as it is.
 */
#include "village/DepositInitiate.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "player/shooting.h"
#include "village/village_functions.h"

void DepositInitiate::showMenu(bool on) {
  // The renderer is optional: without one the prompt is still switched.
  if (auto* r = entity().get<rd::SpriteRenderer>()) r->setMainTexture(on ? openedChest : closedChest);
  general_functions::showPrompt(*this, on);
}

void DepositInitiate::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Pbody") return;
  const bool key = engine().input.keyReleased("e");
  // Either signal is enough. usePressedFor is asked first, so it runs on each stay call of the
  // body, even when the key was released.
  if (!usePressedFor(*this) && !key) return;
  showMenu(true);
}

void DepositInitiate::onTriggerExit(rd::Entity& other) {
  if (other.tag == "Pbody") showMenu(false);
}

void DepositInitiate::depositItems() {
  // If either check answers true, nothing is created.
  if (general_functions::windowOrBoxOpen(depositUI.name) || general_functions::openWindow(withdrawUI.name)) return;
  engine().instantiate(depositUI.name, rd::Vec3(0, 0, 0));
}

void DepositInitiate::withdrawItems() {
  if (general_functions::windowOrBoxOpen(withdrawUI.name) || general_functions::openWindow(depositUI.name)) return;
  engine().instantiate(withdrawUI.name, rd::Vec3(0, 0, 0));
}

void DepositInitiate::closeMenu() { general_functions::showPrompt(*this, false); }

RD_COMPONENT(DepositInitiate, "DepositInitiate") {
  d.field("closedChest", &DepositInitiate::closedChest)
      .field("openedChest", &DepositInitiate::openedChest)
      .field("depositUI", &DepositInitiate::depositUI)
      .field("withdrawUI", &DepositInitiate::withdrawUI)
      .op("depositItems", &DepositInitiate::depositItems)
      .op("withdrawItems", &DepositInitiate::withdrawItems)
      .op("closeMenu", &DepositInitiate::closeMenu);
}
