#pragma once

// Writing a file so that no moment of an interrupted save (a crash, a kill, a
// full disk, a power cut after the call returned) leaves the last good
// content unreadable, and reading it back with a fallback to the backup.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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

struct FallbackRead {
  bool from_backup = false;  // the main file was unreadable; the backup was used
  std::string main_error;    // why the main file was not used (when from_backup)
};

// Reads FILE and hands it to `accept` (which decodes it and keeps the result).
// When FILE exists but cannot be read or `accept` refuses it, reads FILE.bak
// the same way and reports the fallback. A missing FILE is an error without
// fallback: no save is not a damaged save (a new game deletes files through
// remove_with_backup). The error names both files and both reasons.
Result<FallbackRead> read_with_fallback(const std::filesystem::path& file,
                                        const std::function<Result<void>(std::span<const std::uint8_t>)>& accept,
                                        std::size_t max_bytes = 64u << 20);

// Removes FILE and FILE.bak (and a stale FILE.tmp). Missing files are fine.
Result<void> remove_with_backup(const std::filesystem::path& file);

}  // namespace rd
