#pragma once
// What the hero carries: four equipment slots, the backpack, the depot, potion
// and arrow counts, and the weapon-kind flags. Slots refer to item entities.
#include <array>
#include <string>
#include <vector>

#include "platform/entity_ref.h"

class itemstats;

struct inventory {
  static inline bool weaponequipped = false;
  static inline bool weapon_bowequipped = false;
  static inline bool weapon_wandequipped = false;
  static inline bool shieldequipped = false;
  static inline bool loadInventory = false;
  static inline std::vector<rd::EntityRef> equipmentToWear;
  static inline std::array<rd::EntityRef, 4> inv{};
  static inline std::array<rd::EntityRef, 21> backpack{};
  static inline std::array<rd::EntityRef, 21> depo{};
  static inline int potions = 0;
  static inline int arrows = 0;

  static constexpr const char* defaultTemplates[4] = {"dullarmor", "dullhelmet", "dullweapon", "dullshield"};

  // Re-derives the totals from the base attributes and the worn items.
  static void applyitem();
  // An item is leaving its backpack slot: every equipment slot wearing it gets its default back.
  static void unequip(rd::Entity* item);
  // A new copy of slot i's default item, out of sight.
  static rd::Entity* makeDefaultItem(int slot);
  // Lowest empty backpack slot, or -1 when full.
  static int firstFreeBackpackSlot();
  static bool isInBackpackOrDepot(const rd::Entity* e);
  // The record of the item worn in equipment slot 0..3, or null.
  static itemstats* worn(int slot);

  static void resetToDefaults();
};

namespace general_functions {
// Removes loose item entities (tags "Item" and "itemEpic") that neither the
// backpack nor the depot holds. Here, beside the slots it asks, so that the
// hero's death can call it as well as every scene change.
void CleanUP();
// Darkens the screen and loads the village (the rope, and any road home). Here
// with the clean-up, so that the backpack can call it too.
void goBackToTown();
void ChangeWeapon(bool equipordrop);
void ChangeShield(bool equipordrop);
// The hero's ranged-weapon sprite (tag "bow") shows the picture of the item in slot 2.
void ShowWeaponOnBow();
}  // namespace general_functions
