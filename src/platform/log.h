#pragma once
// The debug log: plain lines the player never sees. Tests can capture it.
#include <functional>
#include <string>

namespace rd {

void logLine(const std::string& line);
void logError(const std::string& line);
// Replaces the sink (stderr by default); returns the previous one.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

}  // namespace rd
