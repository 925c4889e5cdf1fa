/*
 * Creates an epic item from its template and, for two known code names, replaces its picture,
 * statistics and description with those of a unique item. The values are set right after
 * instantiation, the creator's chance to preset them before the item's own roll. Strength and the
 * mask's endurance grow with the hero's level; the other bonuses are constant.
 */
#include "items/special_items.h"

#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace general_functions {

rd::Entity* DropSpecialItem(const std::string& codename, float x, float y, float z) {
  if (!rd::Engine::exists()) return nullptr;
  rd::Engine& eng = rd::engine();
  rd::Entity* item = eng.instantiate("itemEpic", rd::Vec3(x, y, z));
  if (!item) return nullptr;
  auto* s = item->get<itemstats>();
  // Without itemstats there is nothing to fill in, but the entity exists and is still returned.
  if (!s) return item;
  auto show = [&](const char* texture) {
    if (auto* r = item->getInChildren<rd::SpriteRenderer>(true)) r->setMainTexture(eng.assets.texture(texture));
  };
  // Text for the bonuses that grow by 10 a level: level 7 gives 70, matching the numbers set
  // below.
  const std::string level10 = std::to_string(static_cast<long long>(data::level) * 10);
  if (codename == "spidermask") {
    show("itemicons/special/spidermask");
    s->randomized = true;
    s->isEpic = true;
    s->typeOfItem = "helmet";
    s->itemstrength = data::level * 10;
    s->itemendurance = data::level * 10;
    s->itemagility = 40;
    s->itemluck = 20;
    s->isDPreducer = true;
    s->itemName = "Spider Mask";
    s->description += "Spider Mask";
    s->description += "\nStrength:  +" + level10;
    s->description += "\nEndurance: +" + level10;
    s->description += "\nAgility:   +40\nLuck:      +20";
    s->description += "\n+No death penalties";
    s->description += "\n\nUnique item";
  } else if (codename == "silkwand") {
    show("itemicons/special/silkwand");
    s->randomized = true;
    s->isEpic = true;
    s->typeOfItem = "weapon_wand";
    // Twice the mask's rate: level 7 gives 140.
    s->itemstrength = data::level * 20;
    s->bonusMana = 1000;
    s->itemName = "Silk Rod";
    s->description += "Silk Rod";
    s->description += "\nStrength:\t+" + std::to_string(static_cast<long long>(data::level) * 20);
    s->description += "\n+1000 mana";
    s->description += "\n\nUnique item";
  }
  return item;
}

}  // namespace general_functions
