#pragma once
// Floating notices, numbers and the dialogue box, placed from templates.
#include <string>

#include "platform/math.h"

namespace rd {
class Entity;
}

namespace general_functions {
void showOSmessage(const std::string& message);
void showOSmessage(const std::string& message, int fontSize, rd::Color fontColor);
void showOSmessage(const std::string& message, float fontSize, rd::Color fontColor, bool displayOnUICanvas);
// Opens a dialogue box with the text; returns the box it placed (null if the
// template is missing), so callers adjust that box and not an older one.
rd::Entity* ShowMessage(const std::string& message);
void showHitBox(int hit, rd::Vec3 hitPosition, bool critical);
void showHitBox(int hit, rd::Vec3 hitPosition, rd::Color textcolor);
void showHealBox(int hit, rd::Vec3 hitPosition);
void showExpBox(int value);
}  // namespace general_functions
