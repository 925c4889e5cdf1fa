#pragma once
// Colours of the game's texts that several screens share.
#include "platform/math.h"

// Gold-yellow of notices about keys, special items and prices.
inline constexpr rd::Color kYellow{1, 0.92f, 0.016f, 1};
