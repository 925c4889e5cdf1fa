// Plug point: filled by the heads-up display.
#include "state/refresh.h"

namespace general_functions {
void updateSTATS() {}
void updateEXP() {}
void updatePotions() {}
void updateArrows() {}
void updateEQ() {}
}  // namespace general_functions
