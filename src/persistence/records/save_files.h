#pragma once

// The four save files on disk, written and read as one set: a save writes
// the files it changes together with a manifest, keeping the previous whole
// set as a backup; a load takes every file from one and the same set (see
// commit_file_set in platform/safe_file.h).
//
//   const auto saves = rd::records::saves_folder(data_dir);
//   if (auto r = save_set(saves, {.stats = stats, .backpack = pack}); !r) log(r.error());
//   auto l = load_set(saves, {SaveFile::Stats, SaveFile::Backpack, SaveFile::Depot},
//                     {SaveFile::Stats, SaveFile::Backpack});
//   if (!l) log(l.error());                    // no set could be used
//   else if (l->from_backup) tell_player(...);  // the last save was damaged
//   abandon_game(saves);                        // a new game: depot and backups go

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/records/codec.h"
#include "persistence/records/records.h"
#include "platform/result.h"
#include "platform/safe_file.h"

namespace rd::records {

enum class SaveFile { Stats, Backpack, Depot, Skin };

// "save.kvf", "bpsave.kvf", "deposave.kvf", "pskinsave.kvf".
const char* file_name(SaveFile f);
std::optional<SaveFile> save_file_named(std::string_view name);
// data_dir / "Saves".
std::filesystem::path saves_folder(const std::filesystem::path& data_dir);
// data_dir / "Saves" / file_name(f).
std::filesystem::path save_path(const std::filesystem::path& data_dir, SaveFile f);
// The four files as one set, with the five saves before the current one kept.
const FileSet& save_file_set();

// Records of one save; those left empty keep their files.
struct SaveSet {
  std::optional<saveload> stats;
  std::optional<SaveLoadItems> backpack;
  std::optional<SaveLoadItemsDepo> depot;
  std::optional<SaveLoadPlayerSkin> skin;
  bool operator==(const SaveSet&) const = default;
};

// The class of the record that `f` holds ("saveload", "SaveLoadItems", ...).
const char* record_class(SaveFile f);
// The file a record belongs in, and the set that holds it alone.
SaveFile file_of(const AnyRecord& record);
SaveSet set_of(AnyRecord record);

// Encodes every record given (when one is invalid, nothing is written) and
// commits them as one generation: the "Saves" folder is created when needed,
// the previous whole set is kept as the backup, and on any failure (invalid
// record, full disk, read-only folder, file-size limit) the files stay as
// they were.
Result<void> save_set(const std::filesystem::path& folder, const SaveSet& records, const EncodeOptions& o = {});

// A new game: the depot file goes, and with it every backup set of the
// abandoned game, which itself is never kept as a backup; the statistics and
// backpack stay until the new game's first save replaces them.
Result<void> abandon_game(const std::filesystem::path& folder);

struct LoadedSet {
  SaveSet records;
  bool from_backup = false;  // the last save was damaged; the set before it was loaded
  bool left_out = false;     // an optional file could not be used and was left out
  std::string why;           // why newer sets were passed over, or files left out
  std::uint64_t generation = 0;
  std::map<std::string, std::vector<std::uint8_t>> files;  // the set's files as read
};

// Reads `wanted` from the newest set in which every file is the one that set
// wrote and the wanted ones decode; `required` ones must be there. When no
// set is whole, a second try leaves out optional files that do not match or
// do not decode (the game goes on without its depot or skin rather than not
// at all). The error names every set tried and why it was passed over.
Result<LoadedSet> load_set(const std::filesystem::path& folder, std::initializer_list<SaveFile> wanted,
                           std::initializer_list<SaveFile> required);

// After a load that passed over the last save or left a file out: makes
// the set that was loaded the current one again (its files rewritten, those
// left out removed), so that the next partial save does not stand on the
// damaged files.
Result<void> restore_set(const std::filesystem::path& folder, const LoadedSet& loaded);

// A kept earlier save, as the Restore window lists it.
struct BackupSet {
  std::uint64_t generation = 0;
  std::int64_t saved = 0;         // Unix seconds; 0: not known
  std::optional<saveload> stats;  // its statistics (level, gold, where the hero was)
};

// The backup sets whose statistics and backpack can be loaded, newest first
// (the current save is not among them).
std::vector<BackupSet> list_backups(const std::filesystem::path& folder);

// Makes backup set `generation` the current save, every file of it (those it
// does not have go): a new generation, so the save it replaces is kept too.
Result<void> restore_backup(const std::filesystem::path& folder, std::uint64_t generation);

// Whether the folder holds a saved game at all (a statistics file in any set):
// no save is not a damaged save.
bool has_saved_game(const std::filesystem::path& folder);

}  // namespace rd::records
