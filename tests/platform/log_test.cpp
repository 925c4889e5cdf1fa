// The debug log: errors always, debug lines only when asked for.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Log, DebugLinesWaitForVerboseModeAndErrorsDoNot) {
  std::vector<std::string> lines;
  rd::LogSink old = rd::setLogSink([&](const std::string& l) { lines.push_back(l); });
  const bool wasVerbose = rd::verbose();
  rd::setVerbose(false);
  rd::logDebug("31 4");
  rd::logError("missing texture");
  rd::setVerbose(true);
  rd::logDebug("31 4");
  rd::setVerbose(wasVerbose);
  rd::setLogSink(old);
  EXPECT_EQ(lines, (std::vector<std::string>{"error: missing texture", "31 4"}));
}

}  // namespace
