#pragma once

// The four save files on disk: where they live, safe saving with
// a backup, strict loading with a fallback to the backup.
//
//   auto path = rd::records::save_path(data_dir, rd::records::SaveFile::Backpack);
//   if (auto r = rd::records::save_record(path, backpack); !r) show(r.error());
//   auto loaded = rd::records::load_record<rd::records::SaveLoadItems>(path);
//   if (!loaded) show(loaded.error());             // neither file could be used
//   else if (loaded->from_backup) tell_player(...); // main file was damaged

#include <filesystem>
#include <string>

#include "persistence/records/codec.h"
#include "persistence/records/records.h"
#include "platform/result.h"

namespace rd::records {

enum class SaveFile { Stats, Backpack, Depot, Skin };

// "save.kvf", "bpsave.kvf", "deposave.kvf", "pskinsave.kvf".
const char* file_name(SaveFile f);
// data_dir / "Saves" / file_name(f).
std::filesystem::path save_path(const std::filesystem::path& data_dir, SaveFile f);

// encode() then rd::write_file_atomic(): creates the "Saves" folder when
// needed, keeps the previous save (when it still decodes) as FILE.bak, and on
// any failure (invalid record, full disk, read-only folder) leaves the old
// files as they were.
template <class T>
Result<void> save_record(const std::filesystem::path& file, const T& record);
template <>
Result<void> save_record(const std::filesystem::path& file, const AnyRecord& record);

template <class T>
struct Loaded {
  T record;
  bool from_backup = false;  // the main file was damaged; tell the player
  std::string main_error;    // why, when from_backup
};

// Strict decode of FILE, falling back to FILE.bak when FILE exists but cannot
// be used. A missing FILE is an error ("no save file ...") without fallback.
template <class T>
Result<Loaded<T>> load_record(const std::filesystem::path& file);
Result<Loaded<AnyRecord>> load_any(const std::filesystem::path& file);

// For a new game: removes FILE and its backup.
Result<void> remove_save(const std::filesystem::path& file);

}  // namespace rd::records
