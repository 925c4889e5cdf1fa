/*
 * Saves, loads, lists and restores the save files as sets, not one by one. A save encodes the
 * records it was given and hands their bytes to commit_file_set. A load lets read_file_set offer
 * sets to a callback, which accepts one by returning success and passes it over by returning an
 * Error. load_set keeps the raw bytes of the accepted set beside the decoded records, and
 * restore_set later commits those bytes as the current save.
 */
#include "persistence/records/save_files.h"

#include <algorithm>

namespace rd::records {
namespace fs = std::filesystem;

namespace {

// file_of indexes this array with the variant's index, so the order has to be that of the
// alternatives in AnyRecord. A new file must be added here too, or saving, lookup by name and
// restoring pass it by.
constexpr SaveFile kAll[] = {SaveFile::Stats, SaveFile::Backpack, SaveFile::Depot, SaveFile::Skin};

// The record of `f` in a set, as the variant of its type.
template <class F>
void for_record(SaveSet& s, SaveFile f, F&& fn) {
  switch (f) {
    case SaveFile::Stats:
      return fn(s.stats);
    case SaveFile::Backpack:
      return fn(s.backpack);
    case SaveFile::Depot:
      return fn(s.depot);
    case SaveFile::Skin:
      return fn(s.skin);
  }
}

bool among(SaveFile f, std::initializer_list<SaveFile> list) {
  return std::find(list.begin(), list.end(), f) != list.end();
}

}  // namespace

const char* file_name(SaveFile f) {
  switch (f) {
    case SaveFile::Stats:
      return "save.kvf";
    case SaveFile::Backpack:
      return "bpsave.kvf";
    case SaveFile::Depot:
      return "deposave.kvf";
    case SaveFile::Skin:
      return "pskinsave.kvf";
  }
  return "save.kvf";
}

std::optional<SaveFile> save_file_named(std::string_view name) {
  for (SaveFile f : kAll)
    if (name == file_name(f)) return f;
  return std::nullopt;
}

fs::path saves_folder(const fs::path& data_dir) { return data_dir / "Saves"; }

fs::path save_path(const fs::path& data_dir, SaveFile f) { return saves_folder(data_dir) / file_name(f); }

const FileSet& save_file_set() {
  static const FileSet set = [] {
    FileSet s;
    for (SaveFile f : kAll) s.names.emplace_back(file_name(f));
    // The player can go back to any of the last five saves (the Restore window).
    s.kept_backups = 5;
    return s;
  }();
  return set;
}

SaveFile file_of(const AnyRecord& record) { return kAll[record.index()]; }

const char* record_class(SaveFile f) {
  switch (f) {
    case SaveFile::Stats:
      return class_name<saveload>();
    case SaveFile::Backpack:
      return class_name<SaveLoadItems>();
    case SaveFile::Depot:
      return class_name<SaveLoadItemsDepo>();
    case SaveFile::Skin:
      return class_name<SaveLoadPlayerSkin>();
  }
  return "?";
}

SaveSet set_of(AnyRecord record) {
  SaveSet s;
  std::visit(
      [&](auto& r) {
        using T = std::decay_t<decltype(r)>;
        // for_record instantiates the inner lambda for the four slot types, though just one is
        // visited at run time. The if constexpr drops the assignment where the types differ, since
        // it would not compile there.
        for_record(s, file_of(record), [&](auto& slot) {
          if constexpr (std::is_same_v<typename std::decay_t<decltype(slot)>::value_type, T>) slot = std::move(r);
        });
      },
      record);
  return s;
}

Result<void> save_set(const fs::path& folder, const SaveSet& records, const EncodeOptions& o) {
  std::vector<FileChange> changes;
  SaveSet copy = records;
  for (SaveFile f : kAll) {
    Result<void> failed;
    for_record(copy, f, [&](auto& slot) {
      if (!slot) return;
      auto bytes = encode(*slot, o);
      if (!bytes)
        failed = Error{"cannot save " + (folder / file_name(f)).string() + ": " + bytes.error()};
      else
        changes.push_back({file_name(f), std::move(*bytes)});
    });
    // A Result tests true on success, so `failed` starts out good and turns false only through an
    // encode error. Returning here, before the commit, keeps an invalid later record from leaving
    // earlier ones written.
    if (!failed) return failed;
  }
  // With no record given this is a success that commits nothing, so no new generation is made.
  if (changes.empty()) return {};
  return commit_file_set(folder, save_file_set(), changes);
}

Result<void> abandon_game(const fs::path& folder) {
  // An entry without bytes asks for the file to be removed.
  const FileChange depot_goes{file_name(SaveFile::Depot), std::nullopt};
  CommitOptions o;
  o.abandon = true;
  auto r = commit_file_set(folder, save_file_set(), std::span(&depot_goes, 1), o);
  // Backups of files written one by one, before saves were kept as sets.
  for (SaveFile f : kAll) {
    std::error_code ec;
    fs::remove(backup_path(folder / file_name(f)), ec);
  }
  return r;
}

Result<LoadedSet> load_set(const fs::path& folder, std::initializer_list<SaveFile> wanted,
                           std::initializer_list<SaveFile> required) {
  LoadedSet out;
  // One read at the given wholeness. The callback decodes each offered set into a fresh SaveSet,
  // so records already decoded from a set that is then rejected do not reach out.records.
  auto try_read = [&](Wholeness wholeness) {
    return read_file_set(
        folder, save_file_set(),
        [&](const FileSetRead& r) -> Result<void> {
          SaveSet got;
          for (SaveFile f : wanted) {
            const bool needed = among(f, required);
            auto it = r.files.find(file_name(f));
            if (it == r.files.end()) {
              if (needed) return Error{std::string("no ") + file_name(f)};
              continue;
            }
            Result<void> bad;
            for_record(got, f, [&](auto& slot) {
              using T = typename std::decay_t<decltype(slot)>::value_type;
              auto d = decode<T>(it->second);
              if (d)
                slot = std::move(*d);
              else
                bad = Error{std::string(file_name(f)) + ": " + d.error()};
            });
            // Whole sets only: an optional file that cannot be used is left
            // out only on the second try.
            if (!bad && (needed || wholeness == Wholeness::Whole)) return bad;
          }
          out.records = std::move(got);
          return {};
        },
        wholeness);
  };
  auto r = try_read(Wholeness::Whole);
  // Leaving files out can help only when some wanted file is not required; otherwise the first
  // error is final.
  const bool has_optional = std::any_of(wanted.begin(), wanted.end(), [&](SaveFile f) { return !among(f, required); });
  if (!r && has_optional) {
    auto second = try_read(Wholeness::FilesThatMatch);
    if (!second) return Error{r.error()};
    second->why = r.error() + "; then took " + (second->from_backup ? "a backup set" : "the current save") +
                  " without the files that could not be used" + (second->why.empty() ? "" : ": " + second->why);
    out.left_out = true;
    r = std::move(second);
  }
  if (!r) return Error{r.error()};
  out.from_backup = r->from_backup;
  out.why = r->why;
  out.generation = r->generation;
  out.files = std::move(r->files);
  // A wanted file that was read but not decoded was left out.
  for (SaveFile f : wanted)
    for_record(out.records, f, [&](auto& slot) {
      // With its bytes gone from `files`, restore_set finds the file missing and asks for its
      // removal. Files of the set that were not in `wanted` keep their bytes and are written back
      // unchanged.
      if (!slot) out.files.erase(file_name(f));
    });
  return out;
}

Result<void> restore_set(const fs::path& folder, const LoadedSet& loaded) {
  std::vector<FileChange> changes;
  for (SaveFile f : kAll) {
    auto it = loaded.files.find(file_name(f));
    // A file the loaded set lacks becomes an entry without bytes, which is a removal. If only
    // statistics and backpack were loaded, the depot and skin files go.
    changes.push_back({file_name(f), it == loaded.files.end() ? std::nullopt : std::optional(it->second)});
  }
  return commit_file_set(folder, save_file_set(), changes);
}

std::vector<BackupSet> list_backups(const fs::path& folder) {
  std::vector<BackupSet> out;
  // Every whole generation is offered to the callback in turn, newest first;
  // turning each down walks them all.
  (void)read_file_set(folder, save_file_set(), [&](const FileSetRead& r) -> Result<void> {
    if (!r.from_backup) return Error{"current"};
    auto stats = r.files.find(file_name(SaveFile::Stats));
    auto pack = r.files.find(file_name(SaveFile::Backpack));
    if (stats == r.files.end() || pack == r.files.end()) return Error{"no game"};
    auto s = decode<saveload>(stats->second);
    // The backpack is decoded only to prove that it can be; the entry keeps just the statistics.
    if (!s || !decode<SaveLoadItems>(pack->second)) return Error{"damaged"};
    out.push_back({r.generation, r.saved, std::move(*s)});
    return Error{"listed"};
  });
  return out;
}

Result<void> restore_backup(const fs::path& folder, std::uint64_t generation) {
  auto r = read_file_set(folder, save_file_set(), [&](const FileSetRead& set) -> Result<void> {
    // The number alone is not enough: the current save is turned down even when its generation
    // matches.
    if (!set.from_backup || set.generation != generation) return Error{"not the one"};
    return {};
  });
  if (!r) return Error{"no whole backup set " + std::to_string(generation) + " in " + folder.string()};
  LoadedSet chosen;
  chosen.files = std::move(r->files);
  return restore_set(folder, chosen);
}

bool has_saved_game(const fs::path& folder) {
  return file_set_has(folder, save_file_set(), file_name(SaveFile::Stats));
}

}  // namespace rd::records
