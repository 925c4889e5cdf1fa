// Plug point: the notice templates and their components come with the
// presentation work; until then notices go to the debug log.
#include "presentation/notices.h"

#include "platform/log.h"

namespace general_functions {
void showOSmessage(const std::string& message) { rd::logLine("notice: " + message); }
void showOSmessage(const std::string& message, int, rd::Color) { rd::logLine("notice: " + message); }
void showOSmessage(const std::string& message, float, rd::Color, bool) { rd::logLine("notice: " + message); }
rd::Entity* ShowMessage(const std::string& message) {
  rd::logLine("message: " + message);
  return nullptr;
}
void showHitBox(int, rd::Vec3, bool) {}
void showHitBox(int, rd::Vec3, rd::Color) {}
void showHealBox(int, rd::Vec3) {}
void showExpBox(int) {}
}  // namespace general_functions
