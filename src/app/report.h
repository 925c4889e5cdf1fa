#pragma once
// The one-line JSON report of a headless run.
#include <string>

namespace rd {
class Engine;
}

std::string gameReport(const rd::Engine& engine, bool withMap);
