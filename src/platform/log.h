#pragma once
// The debug log: plain lines the player never sees. Tests can capture it.
#include <functional>
#include <string>

namespace rd {

void logLine(const std::string& line);
void logError(const std::string& line);
// Lines for whoever looks into the game's workings (list sizes, operations not
// built yet): written only in verbose mode.
void logDebug(const std::string& line);
void setVerbose(bool on);
bool verbose();
// Replaces the sink (stderr by default); returns the previous one.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

}  // namespace rd
