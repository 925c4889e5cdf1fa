#pragma once
// The hero's status effects as the monsters' blows call them (declared with the
// hero's damage component once it has them).
namespace general_functions {
void ApplyEffectPoison();
void ApplyEffectBurn();
void ApplyEffectParalyze();
}  // namespace general_functions
