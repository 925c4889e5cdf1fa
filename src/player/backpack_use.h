#pragma once
// Using an item from the backpack, by its kind: the equipment goes on by the
// equipping rules (a bow and a shield are never worn together), food is eaten,
// the rope leads home, a skill potion is drunk, a totem may open the way to the
// last boss. Shared by the backpack screen and the headless test aids.

namespace general_functions {

enum class BackpackUse {
  nothing,   // an empty slot: nothing at all happens
  equipped,  // worn now (or a kind that does nothing)
  usedUp,    // eaten, read or drunk: the slot is empty now
  kept,      // tried but kept (a rope in the village, a totem too early)
};

BackpackUse UseBackpackItem(int slot);

}  // namespace general_functions
