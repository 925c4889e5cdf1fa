/*
 * Lists the kept saves and makes a chosen one current after a question. refresh reads the saves
 * folder into two parallel lists, generations and texts, which share the row number as index.
 * choose remembers a row and shows the question, restoreChosen turns that row into a generation to
 * restore, and back drops the choice and shows the list again.
 */
#include "flow/restorewindow.h"

#include <ctime>

#include "persistence/records/save_files.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "presentation/notices.h"

namespace rec = rd::records;

namespace {
// A missing or empty level name counts as the village, and an unknown one is shown as it is.
// "labirynth" with difficulty 3 reads "the dungeon, depth 3".
std::string where(const rec::saveload& s) {
  const std::string& l = s.levelName ? *s.levelName : std::string();
  if (l == "village" || l.empty()) return "the village";
  if (l == "dungeon" || l == "labirynth") return "the dungeon, depth " + std::to_string(s.dungeondifficulty);
  if (l == "gladiatorArena") return "the arena";
  return l;
}

// Gives local time. A time of zero or less, or one that cannot be converted, becomes "an earlier
// day", so the caller always has words to show.
std::string date(std::int64_t saved) {
  if (saved <= 0) return "an earlier day";
  const std::time_t t = static_cast<std::time_t>(saved);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return "an earlier day";
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M", &tm);
  return b;
}

std::filesystem::path folder() { return rec::saves_folder(rd::engine().storage.dataPath()); }
}  // namespace

std::string restorewindow::describe(const rec::BackupSet& b) {
  // Without readable stats the date stands alone.
  if (!b.stats) return date(b.saved);
  return date(b.saved) + "\nLevel " + std::to_string(b.stats->level) + ", " + std::to_string(b.stats->gold) +
         " gold, " + where(*b.stats);
}

void restorewindow::start() { refresh(); }

void restorewindow::update() {
  // Backs out one step at a time: from the question to the list, then out of the window.
  if (engine().input.keyPressed("escape") || engine().input.buttonPressed(7)) {
    if (confirm && confirm->activeSelf())
      back();
    else
      close();
  }
}

void restorewindow::refresh() {
  const std::vector<rec::BackupSet> sets = rec::list_backups(folder());
  generations_.clear();
  texts_.clear();
  for (const rec::BackupSet& b : sets) {
    if (static_cast<int>(generations_.size()) == rows) break;
    generations_.push_back(b.generation);
    texts_.push_back(describe(b));
  }
  listed = static_cast<int>(generations_.size());
  // Rows past the listed saves are hidden: with two saves, row0 and row1 show and row2 to row4 do
  // not.
  for (int i = 0; i < rows; ++i) {
    rd::Entity* row = list ? list->find("row" + std::to_string(i)) : nullptr;
    if (!row) continue;
    row->setActive(i < listed);
    if (i < listed)
      if (rd::Entity* l = row->find("label"))
        if (auto* t = l->get<rd::Text>()) t->text = texts_[i];
  }
  if (empty) empty->entity().setActive(listed == 0);
  // A row number may mean another save after rereading, so the old choice is dropped.
  back();
}

void restorewindow::choose(int row) {
  if (row < 0 || row >= listed) return;
  chosen_ = row;
  if (question)
    question->text = "Restore the save of\n" + texts_[row] +
                     "?\n\nIt becomes the current save; the current one is kept among these.";
  if (list) list->setActive(false);
  if (confirm) confirm->setActive(true);
}

void restorewindow::restoreChosen() {
  // chosen_ is -1 while no question is open; confirming then only returns to the list.
  if (chosen_ < 0 || chosen_ >= listed) return back();
  const std::uint64_t g = generations_[chosen_];
  if (auto r = rec::restore_backup(folder(), g); !r) {
    rd::logError("restore: " + r.error());
    told = "That save could not be restored; your current save was kept.";
  } else {
    restored = static_cast<int>(g);
    told = "The save of " + texts_[chosen_] + " is the current save now.\n\nContinue plays it.";
  }
  general_functions::ShowMessage(told);
  // Comes last, because it rewrites texts_ and resets chosen_, which the message above still
  // reads.
  refresh();
}

void restorewindow::back() {
  chosen_ = -1;
  if (confirm) confirm->setActive(false);
  if (list) list->setActive(true);
}

void restorewindow::close() { engine().destroy(&entity()); }

RD_COMPONENT(restorewindow, "restorewindow") {
  d.field("list", &restorewindow::list)
      .field("confirm", &restorewindow::confirm)
      .field("question", &restorewindow::question)
      .field("empty", &restorewindow::empty)
      .field("listed", &restorewindow::listed)
      .field("restored", &restorewindow::restored)
      .field("told", &restorewindow::told)
      .op("choose", &restorewindow::choose)
      .op("restoreChosen", &restorewindow::restoreChosen)
      .op("back", &restorewindow::back)
      .op("close", &restorewindow::close)
      .op("refresh", &restorewindow::refresh);
}
