#include "flow/bedScript.h"

#include "inventory/keyboardFocus.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "player/player_damage.h"
#include "player/shooting.h"
#include "presentation/fades.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/refresh.h"

void bedScript::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Pbody") return;
  // While a window holds the keyboard its E is not the bed's.
  const bool key = engine().input.keyReleased("e") && !keyboardFocus::held();
  if (!key && !usePressedFor(*this)) return;
  // One night at a time: E and the use pulse of the same press must not wake twice.
  if (isInvoking("wakeUp")) return;
  engine().audio().play("bed");
  general_functions::FadeScreenOut();
  invoke("wakeUp", 2.0f);
}

void bedScript::wakeUp() {
  if (rd::Entity* hero = engine().findWithTag("Player"))
    if (auto* dmg = hero->getInChildren<player_damage>(true)) {
      // As death ends them: a burn's ticks stop with its flag, and the cured hero is white again.
      if (dmg->isburning || dmg->ispoisoned) dmg->tint(player_damage::white());
      if (dmg->isburning) dmg->cancelInvoke("burning");
      dmg->isburning = false;
      dmg->ispoisoned = false;
    }
  data::currenthp = data::totalhp;
  data::currentmp = data::totalmp;
  if (rd::Entity* fade = engine().find("fadeout(Clone)")) engine().destroy(fade);
  general_functions::FadeScreenIn();
  general_functions::updateSTATS();
  general_functions::ShowMessage(
      "You have slept well. \nYour health have been recovered. \n\nDont forget to make the bed!");
}

RD_COMPONENT(bedScript, "bedScript") { d.op("wakeUp", &bedScript::wakeUp); }
