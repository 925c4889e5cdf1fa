#pragma once
// Refresh operations of the heads-up display. Code that changes a shown value
// calls them; they also clamp health and mana and run the level-up rule.
namespace general_functions {
void updateSTATS();
void updateEXP();
void updatePotions();
void updateArrows();
void updateEQ();
}  // namespace general_functions
