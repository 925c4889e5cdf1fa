#include "app/desktop.h"

#include "app/command_line.h"

// The SDL2 window joins here when the desktop front end lands.
std::unique_ptr<rd::Backend> createDesktopBackend(const CommandLine&, std::string& error) {
  error = "this build has no desktop front end; run with --headless";
  return nullptr;
}
