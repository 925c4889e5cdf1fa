/*
 * Passes each line to one replaceable sink; debug lines are dropped unless verbose mode is on.
 */
#include "platform/log.h"

#include <cstdio>

namespace rd {

namespace {
LogSink& sink() {
  // Built on first use, so logging also works during static initialisation elsewhere.
  static LogSink s = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  return s;
}
}  // namespace

void logLine(const std::string& line) {
  // An empty sink mutes the log; calling it would throw.
  if (sink()) sink()(line);
}

void logError(const std::string& line) { logLine("error: " + line); }

namespace {
bool& verboseFlag() {
  static bool on = false;
  return on;
}
}  // namespace

void logDebug(const std::string& line) {
  if (verboseFlag()) logLine(line);
}

void setVerbose(bool on) { verboseFlag() = on; }
bool verbose() { return verboseFlag(); }

LogSink setLogSink(LogSink s) {
  LogSink old = sink();
  sink() = std::move(s);
  return old;
}

}  // namespace rd
