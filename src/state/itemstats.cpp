/*
 * Gives the item record its test for equipment kinds and registers its fields by name with the
 * component registry. The test depends only on the string passed in, not on any item.
 */
#include "state/itemstats.h"

#include "platform/component_registry.h"

// The match is exact and case-sensitive: "weapon_bow" passes, while "Weapon", "bow" and an empty
// string do not.
bool itemstats::isEquipmentKind(const std::string& k) {
  return k == "armor" || k == "helmet" || k == "shield" || k == "weapon" || k == "weapon_bow" || k == "weapon_wand";
}

RD_COMPONENT(itemstats, "itemstats") {
  // Each string repeats its member's name. The compiler checks the member but not the string, so a
  // rename must change both.
  d.field("isEpic", &itemstats::isEpic)
      .field("isVanilla", &itemstats::isVanilla)
      .field("isPickaxe", &itemstats::isPickaxe)
      .field("isLifesteal", &itemstats::isLifesteal)
      .field("lifeStealValue", &itemstats::lifeStealValue)
      .field("isTripleShot", &itemstats::isTripleShot)
      .field("isFireResist", &itemstats::isFireResist)
      .field("isDPreducer", &itemstats::isDPreducer)
      .field("isDamageReducing", &itemstats::isDamageReducing)
      .field("damageReducingValue", &itemstats::damageReducingValue)
      .field("isEvasion", &itemstats::isEvasion)
      .field("evasionValue", &itemstats::evasionValue)
      .field("bonusMana", &itemstats::bonusMana)
      .field("typeOfItem", &itemstats::typeOfItem)
      .field("itemName", &itemstats::itemName)
      .field("description", &itemstats::description)
      .field("randomized", &itemstats::randomized)
      .field("itemstrength", &itemstats::itemstrength)
      .field("itemendurance", &itemstats::itemendurance)
      .field("itemagility", &itemstats::itemagility)
      .field("itemluck", &itemstats::itemluck)
      .field("evaluation", &itemstats::evaluation);
}
