#pragma once
// The main menu's Restore window: the kept earlier saves, newest first, each
// with its date, the hero's level and gold and where he was; a choice, once
// confirmed, becomes the current save (the one it replaces is kept as well).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/components/ui.h"

namespace rd::records {
struct BackupSet;
}

class restorewindow : public rd::Component {
 public:
  static constexpr int rows = 5;

  rd::Entity* list = nullptr;     // rows "row0" ... "row4", each a button with a "label"
  rd::Entity* confirm = nullptr;  // the question before restoring
  rd::Text* question = nullptr;
  rd::Text* empty = nullptr;  // shown when there is nothing to restore
  // For the player's eyes and for tests: how many saves are listed, and the
  // generation restored last (0: none yet).
  int listed = 0;
  int restored = 0;
  std::string told;  // what the window last told the player

  void start() override;
  void update() override;

  void choose(int row);
  void restoreChosen();
  void back();
  void close();
  // Reads the kept saves again and writes the rows.
  void refresh();

  // "2026-12-24 14:05\nLevel 12, 3400 gold, the village"
  static std::string describe(const rd::records::BackupSet& b);

 private:
  std::vector<std::uint64_t> generations_;
  std::vector<std::string> texts_;
  int chosen_ = -1;
};
