#include "app/application.h"

#include "platform/engine.h"
#include "platform/headless_backend.h"

int runApplication(int argc, char** argv) {
  rd::Engine engine;
  rd::HeadlessBackend backend;
  engine.setBackend(&backend);
  engine.runFrames(1);
  return 0;
}
