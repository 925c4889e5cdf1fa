// The hero's skills and consumables, operations of the controller. The slow
// regeneration is here already because poison hurts through it, and bombs
// because their blasts are the hero's own attacks; the skills and potions plug
// in below, and until they do their buttons and gamepad buttons do nothing (their
// operations are not in the controller's table yet, and content lists them as
// still to be built).
#include "inventory/inventory.h"
#include "platform/engine.h"
#include "player/player_damage.h"
#include "player/shooting.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

void shooting::healing() {
  player_damage* dmg = entity().getInChildren<player_damage>(true);
  const bool poisoned = dmg && dmg->ispoisoned;
  const rd::Vec3 here = transform().position();
  if (data::currenthp != data::totalhp && !poisoned) {
    const int h = data::totalhp / 20;
    general_functions::showHealBox(h, here);
    data::currenthp += h;
  } else if (poisoned) {
    const int d = data::totalhp / 25;
    general_functions::showHitBox(d, here, false);
    data::currenthp -= d;
  } else {
    return;
  }
  data::currentmp += 10;
  general_functions::updateSTATS();
}

void shooting::PlantBomb() {
  for (rd::EntityRef& slot : inventory::backpack) {
    rd::Entity* item = slot.get();
    itemstats* s = item ? item->get<itemstats>() : nullptr;
    if (!s || s->typeOfItem != "bomb") continue;
    slot.reset();
    engine().destroy(item);
    engine().instantiate("bomb", transform().position());
    return;
  }
}
void shooting::UsePotion() {}
void shooting::SkillAtk() {}
void shooting::SkillSlow() {}
void shooting::SkillUE() {}
void shooting::SkillDef() {}
void shooting::enablePickaxe() {}
void shooting::reactivateAtkSkill() {}
void shooting::reactivateDefSkill() {}
void shooting::reactivateUEskill() {}
void shooting::deactivateSkillSlow() {}
