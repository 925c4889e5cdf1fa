#pragma once

// Writing files so that no moment of an interrupted save (a crash, a kill, a
// full disk, a power cut after the call returned) leaves the last good
// content unreadable: one file alone, or a set of files that change together
// and read back with a fallback to the previous whole set.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace rd {

// FILE.bak: the previous good content of FILE.
std::filesystem::path backup_path(const std::filesystem::path& file);

struct AtomicWriteOptions {
  // Keep the content that FILE had before as FILE.bak.
  bool keep_backup = true;
  // Decides whether the old content of FILE is good enough to become the
  // backup; when it says no, the existing backup stays. Empty: always.
  std::function<bool(std::span<const std::uint8_t>)> is_good;
};

// Replaces the content of `file` by `data`:
//  1. creates the parent folders when they do not exist;
//  2. writes FILE.tmp beside it, and flushes it to the disk (fsync);
//  3. when FILE exists (and `is_good` accepts it), makes it FILE.bak (a hard
//     link renamed over the old backup, or a synced copy where links fail);
//  4. renames FILE.tmp over FILE (atomic) and flushes the folder.
// At every moment FILE is either wholly the old or wholly the new content.
// On failure FILE and FILE.bak are as they were, FILE.tmp is removed, and the
// error names the path and the system's reason ("No space left on device").
Result<void> write_file_atomic(const std::filesystem::path& file, std::span<const std::uint8_t> data,
                               const AtomicWriteOptions& options = {});

// The whole content of a file, refusing more than `max_bytes`.
Result<std::vector<std::uint8_t>> read_file(const std::filesystem::path& file, std::size_t max_bytes = 64u << 20);

// ---- Files that change together ----
//
// A folder of files (a save: statistics, backpack, depot, skin) committed
// together as numbered generations. A manifest, written last, names the
// generation and, for every file of the set, its size and a hash of its
// bytes, or that it is absent. Before a commit replaces files, the current
// generation, when all its files still match its manifest, is kept as a
// backup set: hard links (copies where links fail) with a copy of the
// manifest under history/<generation>/. Reading takes the newest generation
// whose files all match, so the files of two moments are never mixed and a
// fallback takes a whole set or nothing.
//
//   folder/saveset.json                 {"generation": 7, "keep": true,
//                                         "files": {"save.kvf": {"bytes": 612,
//                                         "hash": "..."}, "deposave.kvf": null}}
//   folder/history/6/saveset.json, ...   the backup sets, newest kept

struct FileSet {
  std::vector<std::string> names;  // the files that belong to the set
  std::string manifest = "saveset.json";
  std::string history = "history";
  int kept_backups = 1;  // backup sets kept after a commit
};

struct FileChange {
  std::string name;
  std::optional<std::vector<std::uint8_t>> bytes;  // nullopt: the file goes
};

struct CommitOptions {
  // The previous game is abandoned: every backup set is removed, the current
  // generation is not kept, and the generation written now is marked so that
  // the next commit does not keep it either.
  bool abandon = false;
};

// Commits `changes` (files of set.names) as the next generation:
//  1. creates the folder; 2. keeps the current generation as a backup set
//  when it is whole; 3. writes every new file as NAME.tmp and flushes it,
//  and the new manifest likewise; 4. renames them over the old ones (the
//  manifest last), removes the files that go and flushes the folder;
//  5. removes the oldest backup sets beyond set.kept_backups.
// A failure before step 4 (a full disk, a read-only folder, a file-size
// limit) leaves every file as it was; the error names the path and the
// system's reason.
Result<void> commit_file_set(const std::filesystem::path& folder, const FileSet& set,
                             std::span<const FileChange> changes, const CommitOptions& options = {});

struct FileSetRead {
  std::uint64_t generation = 0;                            // 0: a folder without a manifest, read as it is
  std::int64_t saved = 0;                                  // when it was committed (Unix seconds; 0: not known)
  bool from_backup = false;                                // the current generation was passed over
  std::string why;                                         // why newer generations were passed over
  std::map<std::string, std::vector<std::uint8_t>> files;  // the present files of the set
};

enum class Wholeness {
  // Every file of a generation must match its manifest.
  Whole,
  // A file that does not match is left out; those given are still of one
  // generation. For a second try, when no generation is whole and usable.
  FilesThatMatch,
};

// Reads the newest generation that `accept` takes (it decodes the files and
// may keep what it decoded): the current one, then the backup sets, newest
// first. A folder without a manifest (files written by hand or by an older
// version) is read as it is, without fallback. The error says why each
// generation was passed over.
Result<FileSetRead> read_file_set(const std::filesystem::path& folder, const FileSet& set,
                                  const std::function<Result<void>(const FileSetRead&)>& accept,
                                  Wholeness wholeness = Wholeness::Whole);

// Whether any generation (or, without a manifest, the folder itself) holds
// the file `name`.
bool file_set_has(const std::filesystem::path& folder, const FileSet& set, const std::string& name);

// A hash of the bytes, for telling contents apart (not against tampering).
std::uint64_t content_hash(std::span<const std::uint8_t> bytes);

}  // namespace rd
