#pragma once
// The one-line JSON report of a headless run.
#include <optional>
#include <string>
#include <vector>

namespace rd {
class Engine;
}

struct ReportOptions {
  bool withMap = false;
  // Active entities whose tag or name is one of these are listed with their fields.
  std::vector<std::string> entities;
  // Set for the reports asked for at a game time (--report-at).
  std::optional<double> at;
};

std::string gameReport(const rd::Engine& engine, const ReportOptions& options);
