#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>

namespace rd {
namespace fs = std::filesystem;

namespace {

std::string reason(int err) { return std::strerror(err); }

Error sys_error(const std::string& what, const fs::path& p, int err) {
  return Error{"cannot " + what + " " + p.string() + ": " + reason(err)};
}

fs::path with_suffix(const fs::path& file, const char* suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // close() can report a failed write-back (NFS, some FUSE folders).
  int close() {
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// A file-size limit (ulimit -f, RLIMIT_FSIZE) would kill the process in the
// middle of a save; ignored, the write fails with EFBIG like any other error.
void ignore_file_size_signal() {
#ifdef SIGXFSZ
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
#endif
}

// Writes all bytes to a new file and flushes it to the disk; 0 or errno.
// Opened without blocking: a named pipe put in its place fails at once
// instead of waiting for a reader.
int write_file(const fs::path& p, std::span<const std::uint8_t> data, bool sync) {
  ignore_file_size_signal();
  Fd fd(::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644));
  if (fd.get() < 0) return errno;
  const std::uint8_t* at = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd.get(), at, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  if (sync && ::fsync(fd.get()) != 0) return errno;
  return fd.close();
}

int write_synced(const fs::path& p, std::span<const std::uint8_t> data) { return write_file(p, data, true); }

void sync_folder(const fs::path& folder) {
  // Makes the renames durable; a folder that cannot be opened or synced
  // (some Android storage) still has the renames, only later on disk.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path backup_path(const fs::path& file) { return with_suffix(file, ".bak"); }

Result<std::vector<std::uint8_t>> read_file(const fs::path& file, std::size_t max_bytes) {
  // Without blocking: opening a named pipe would wait for a writer. What is
  // not a regular file is refused before anything is read from it.
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return sys_error("open", file, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return sys_error("read", file, errno);
  if (!S_ISREG(st.st_mode)) return Error{"cannot read " + file.string() + ": not a regular file"};
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes)
    return Error{"cannot read " + file.string() + ": " + std::to_string(st.st_size) + " bytes, more than the " +
                 std::to_string(max_bytes) + " allowed"};
  std::vector<std::uint8_t> out;
  try {
    out.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    return Error{"cannot read " + file.string() + ": out of memory"};
  }
  std::size_t got = 0;
  while (true) {
    if (got == out.size()) {
      // The file may have grown since fstat; read what is there, bounded.
      if (out.size() >= max_bytes + 1) break;
      out.resize(std::min(max_bytes + 1, out.size() + 4096));
    }
    ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return sys_error("read", file, errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > max_bytes)
    return Error{"cannot read " + file.string() + ": more than " + std::to_string(max_bytes) + " bytes"};
  out.resize(got);
  return out;
}

Result<void> write_file_atomic(const fs::path& file, std::span<const std::uint8_t> data,
                               const AtomicWriteOptions& options) {
  const fs::path folder = file.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Error{"cannot create folder " + folder.string() + ": " + ec.message()};
  }
  const fs::path tmp = with_suffix(file, ".tmp");
  if (int err = write_synced(tmp, data)) {
    ::unlink(tmp.c_str());
    return sys_error("write", tmp, err);
  }

  if (options.keep_backup) {
    auto old = read_file(file);
    bool keep = old.ok() && (!options.is_good || options.is_good(*old));
    if (keep) {
      const fs::path bak = backup_path(file);
      const fs::path bak_tmp = with_suffix(file, ".bak.tmp");
      ::unlink(bak_tmp.c_str());
      int err = 0;
      if (::link(file.c_str(), bak_tmp.c_str()) != 0) err = write_synced(bak_tmp, *old);
      if (err == 0 && ::rename(bak_tmp.c_str(), bak.c_str()) != 0) err = errno;
      if (err != 0) {
        ::unlink(bak_tmp.c_str());
        ::unlink(tmp.c_str());
        return sys_error("keep the backup", bak, err);
      }
    }
  }

  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return sys_error("replace", file, err);
  }
  sync_folder(folder);
  return {};
}

// ---- Files that change together ----

std::uint64_t content_hash(std::span<const std::uint8_t> bytes) {
  // Four independent lanes over 8-byte words keep the multiplier busy; a save
  // of 300 KB hashes in about 50 microseconds.
  constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
  auto load = [](const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  auto lane = [](std::uint64_t h, std::uint64_t w) { return std::rotl(h ^ w, 29) * k; };
  std::uint64_t h[4] = {k, k + 1, k + 2, k + 3};
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  for (; n >= 32; p += 32, n -= 32)
    for (int i = 0; i < 4; ++i) h[i] = lane(h[i], load(p + 8 * i));
  std::uint8_t tail[32] = {};
  std::memcpy(tail, p, n);
  for (int i = 0; i < 4; ++i) h[i] = lane(h[i], load(tail + 8 * i));
  std::uint64_t x = bytes.size();
  for (std::uint64_t v : h) {
    x = (x ^ v) * k;
    x ^= x >> 31;
  }
  return x;
}

namespace {

struct Entry {
  std::uint64_t bytes = 0;
  std::uint64_t hash = 0;
  bool operator==(const Entry&) const = default;
};

struct Manifest {
  std::uint64_t generation = 0;
  bool keep = true;
  std::int64_t saved = 0;                             // Unix seconds; older manifests have none
  std::map<std::string, std::optional<Entry>> files;  // every name of the set
};

std::string hex(std::uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

std::vector<std::uint8_t> manifest_bytes(const Manifest& m) {
  nlohmann::ordered_json j;
  j["generation"] = m.generation;
  j["keep"] = m.keep;
  if (m.saved > 0) j["saved"] = m.saved;
  nlohmann::ordered_json files = nlohmann::ordered_json::object();
  for (const auto& [name, e] : m.files) {
    if (e)
      files[name] = {{"bytes", e->bytes}, {"hash", hex(e->hash)}};
    else
      files[name] = nullptr;
  }
  j["files"] = std::move(files);
  const std::string text = j.dump(1) + "\n";
  return {text.begin(), text.end()};
}

Result<Manifest> parse_manifest(std::span<const std::uint8_t> bytes, const FileSet& set) {
  auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Error{"not a manifest"};
  Manifest m;
  const auto g = j.find("generation");
  const auto keep = j.find("keep");
  const auto files = j.find("files");
  if (g == j.end() || !g->is_number_unsigned() || keep == j.end() || !keep->is_boolean() || files == j.end() ||
      !files->is_object())
    return Error{"not a manifest"};
  m.generation = g->get<std::uint64_t>();
  m.keep = keep->get<bool>();
  // Only a date for the player: a missing or odd one is no damage.
  if (const auto s = j.find("saved"); s != j.end() && s->is_number_integer()) m.saved = s->get<std::int64_t>();
  for (const std::string& name : set.names) {
    m.files[name] = std::nullopt;
    const auto f = files->find(name);
    if (f == files->end() || f->is_null()) continue;
    const auto b = f->find("bytes");
    const auto h = f->find("hash");
    if (!f->is_object() || b == f->end() || !b->is_number_unsigned() || h == f->end() || !h->is_string() ||
        h->get<std::string>().size() != 16)
      return Error{"the manifest's entry for " + name + " is damaged"};
    Entry e;
    e.bytes = b->get<std::uint64_t>();
    const std::string hs = h->get<std::string>();
    char* end = nullptr;
    e.hash = std::strtoull(hs.c_str(), &end, 16);
    if (end != hs.c_str() + hs.size()) return Error{"the manifest's entry for " + name + " is damaged"};
    m.files[name] = e;
  }
  return m;
}

// nullopt when there is no manifest; an error when it cannot be used.
Result<std::optional<Manifest>> read_manifest(const fs::path& file, const FileSet& set) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return std::optional<Manifest>{};
  auto bytes = read_file(file, 1u << 20);
  if (!bytes) return Error{bytes.error()};
  auto m = parse_manifest(*bytes, set);
  if (!m) return Error{file.string() + ": " + m.error()};
  return std::optional<Manifest>{std::move(*m)};
}

std::optional<Entry> entry_of(std::span<const std::uint8_t> bytes) { return Entry{bytes.size(), content_hash(bytes)}; }

// The generations of the backup sets, newest first.
std::vector<std::uint64_t> backup_generations(const fs::path& history) {
  std::vector<std::uint64_t> out;
  std::error_code ec;
  for (fs::directory_iterator it(history, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.empty() || n.size() > 19 || n.find_first_not_of("0123456789") != std::string::npos) continue;
    if (it->is_directory(ec)) out.push_back(std::stoull(n));
  }
  std::sort(out.rbegin(), out.rend());
  return out;
}

// How the files in `dir` stand against `m`: the bytes of those that match,
// and why the others do not.
struct Checked {
  std::map<std::string, std::vector<std::uint8_t>> matching;
  std::vector<std::string> mismatches;
};

Checked check_files(const fs::path& dir, const Manifest& m) {
  Checked c;
  for (const auto& [name, e] : m.files) {
    const fs::path p = dir / name;
    std::error_code ec;
    const bool there = fs::exists(fs::symlink_status(p, ec));
    if (!e) {
      if (there) c.mismatches.push_back(name + " should not be there");
      continue;
    }
    if (!there) {
      c.mismatches.push_back(name + " is missing");
      continue;
    }
    auto bytes = read_file(p);
    if (!bytes) {
      c.mismatches.push_back(bytes.error());
      continue;
    }
    if (entry_of(*bytes) != e) {
      c.mismatches.push_back(name + " is not the file this generation wrote");
      continue;
    }
    c.matching.emplace(name, std::move(*bytes));
  }
  return c;
}

std::string joined(const std::vector<std::string>& parts, const char* sep) {
  std::string s;
  for (const auto& p : parts) s += (s.empty() ? "" : sep) + p;
  return s;
}

// Hard link, or a synced copy where links fail (some storage has none).
int link_or_copy(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return 0;
  auto bytes = read_file(from);
  if (!bytes) return EIO;
  return write_synced(to, *bytes);
}

// Keeps generation `m` under history/<generation>/. A file that this commit
// replaces is linked (its name moves to a new file, so nothing is shared);
// one that stays is copied from `present`, so that damage done to it in
// place (an editor writing into the file) cannot reach its backup. The
// copies need no flush of their own: the folder's flush makes them durable
// with their names on a journalling file system, and a copy lost to a power
// cut reads as damaged, never as good.
Result<void> keep_backup(const fs::path& folder, const FileSet& set, const Manifest& m,
                         const std::map<std::string, std::vector<std::uint8_t>>& present,
                         const std::vector<std::string>& replaced) {
  const fs::path history = folder / set.history;
  const fs::path dir = history / std::to_string(m.generation);
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return {};
  const fs::path tmp = history / (std::to_string(m.generation) + ".tmp");
  fs::remove_all(tmp, ec);
  fs::create_directories(tmp, ec);
  if (ec) return Error{"cannot create folder " + tmp.string() + ": " + ec.message()};
  auto fail = [&](const std::string& what, const fs::path& p, int err) {
    fs::remove_all(tmp, ec);
    return sys_error(what, p, err);
  };
  for (const auto& [name, e] : m.files) {
    if (!e) continue;
    const bool goes = std::find(replaced.begin(), replaced.end(), name) != replaced.end();
    auto bytes = present.find(name);
    int err = goes || bytes == present.end() ? link_or_copy(folder / name, tmp / name)
                                             : write_file(tmp / name, bytes->second, false);
    if (err) return fail("keep the backup of", folder / name, err);
  }
  const fs::path manifest = folder / set.manifest;
  int err = fs::exists(manifest, ec) ? link_or_copy(manifest, tmp / set.manifest)
                                     : write_file(tmp / set.manifest, manifest_bytes(m), false);
  if (err) return fail("keep the backup of", manifest, err);
  if (::rename(tmp.c_str(), dir.c_str()) != 0) return fail("keep the backup", dir, errno);
  sync_folder(tmp.parent_path());
  return {};
}

}  // namespace

Result<void> commit_file_set(const fs::path& folder, const FileSet& set, std::span<const FileChange> changes,
                             const CommitOptions& options) {
  for (const FileChange& c : changes)
    if (std::find(set.names.begin(), set.names.end(), c.name) == set.names.end())
      return Error{c.name + " is not a file of the set in " + folder.string()};
  {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Error{"cannot create folder " + folder.string() + ": " + ec.message()};
  }
  const fs::path history = folder / set.history;
  const std::vector<std::uint64_t> backups = backup_generations(history);
  const std::uint64_t newest_backup = backups.empty() ? 0 : backups.front();

  // The current generation: its manifest, or the files as they are, in a
  // folder without one (kept as a backup like any set) or with a damaged one
  // (not kept: nothing says they belong together).
  auto read = read_manifest(folder / set.manifest, set);
  Manifest current;
  bool whole = false;
  std::map<std::string, std::vector<std::uint8_t>> present;
  if (read && *read) {
    current = **read;
    Checked c = check_files(folder, current);
    whole = c.mismatches.empty();
    present = std::move(c.matching);
  } else {
    for (const std::string& name : set.names) {
      std::error_code ec;
      std::optional<std::vector<std::uint8_t>> bytes;
      if (fs::exists(fs::symlink_status(folder / name, ec)))
        if (auto b = read_file(folder / name)) bytes = std::move(*b);
      current.files[name] = bytes ? entry_of(*bytes) : std::nullopt;
      if (bytes) present.emplace(name, std::move(*bytes));
    }
    whole = read.ok();
  }
  for (const std::string& name : set.names) current.files.try_emplace(name, std::nullopt);

  std::error_code ec;
  if (options.abandon) {
    fs::remove_all(history, ec);
  } else if (whole && current.keep && std::any_of(current.files.begin(), current.files.end(), [](const auto& f) {
               return f.second.has_value();
             })) {
    std::vector<std::string> replaced;
    for (const FileChange& c : changes) replaced.push_back(c.name);
    if (auto k = keep_backup(folder, set, current, present, replaced); !k) return k;
  }

  Manifest next = current;
  next.generation = std::max(current.generation, newest_backup) + 1;
  next.keep = !options.abandon;
  next.saved = static_cast<std::int64_t>(std::time(nullptr));
  std::vector<fs::path> written;
  auto unwind = [&] {
    for (const fs::path& p : written) ::unlink(p.c_str());
  };
  for (const FileChange& c : changes) {
    next.files[c.name] = c.bytes ? entry_of(*c.bytes) : std::nullopt;
    if (!c.bytes) continue;
    const fs::path tmp = with_suffix(folder / c.name, ".tmp");
    written.push_back(tmp);
    if (int err = write_synced(tmp, *c.bytes)) {
      unwind();
      return sys_error("write", tmp, err);
    }
  }
  const fs::path manifest_tmp = with_suffix(folder / set.manifest, ".tmp");
  written.push_back(manifest_tmp);
  if (int err = write_synced(manifest_tmp, manifest_bytes(next))) {
    unwind();
    return sys_error("write", manifest_tmp, err);
  }

  // From here on every step is a rename or a removal; the manifest goes last,
  // so that an interruption leaves a generation that reads as torn.
  for (const FileChange& c : changes) {
    const fs::path file = folder / c.name;
    if (c.bytes) {
      const fs::path tmp = with_suffix(file, ".tmp");
      if (::rename(tmp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        unwind();
        return sys_error("replace", file, err);
      }
    } else if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
      const int err = errno;
      unwind();
      return sys_error("remove", file, err);
    }
  }
  if (::rename(manifest_tmp.c_str(), (folder / set.manifest).c_str()) != 0) {
    const int err = errno;
    unwind();
    return sys_error("replace", folder / set.manifest, err);
  }
  sync_folder(folder);

  const std::vector<std::uint64_t> kept = backup_generations(history);
  for (std::size_t i = static_cast<std::size_t>(std::max(set.kept_backups, 0)); i < kept.size(); ++i)
    fs::remove_all(history / std::to_string(kept[i]), ec);
  return {};
}

Result<FileSetRead> read_file_set(const fs::path& folder, const FileSet& set,
                                  const std::function<Result<void>(const FileSetRead&)>& accept, Wholeness wholeness) {
  auto current = read_manifest(folder / set.manifest, set);
  // The files as they are; one that is there but cannot be read is an error.
  auto as_they_are = [&]() -> Result<FileSetRead> {
    FileSetRead r;
    for (const std::string& name : set.names) {
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(folder / name, ec))) continue;
      auto bytes = read_file(folder / name);
      if (!bytes) return Error{bytes.error()};
      r.files.emplace(name, std::move(*bytes));
    }
    if (auto a = accept(r); !a) return Error{a.error()};
    return r;
  };
  if (current && !*current) {
    auto r = as_they_are();
    if (!r) return Error{folder.string() + ": " + r.error()};
    return r;
  }

  std::vector<std::string> passed;
  auto try_generation = [&](const fs::path& dir, const Manifest& m, bool backup) -> std::optional<FileSetRead> {
    const std::string label = backup ? "backup set " + std::to_string(m.generation) : "the current save";
    Checked c = check_files(dir, m);
    if (!c.mismatches.empty() && wholeness == Wholeness::Whole) {
      passed.push_back(label + ": " + joined(c.mismatches, ", "));
      return std::nullopt;
    }
    FileSetRead r;
    r.generation = m.generation;
    r.saved = m.saved;
    r.from_backup = backup;
    r.files = std::move(c.matching);
    if (auto a = accept(r); !a) {
      passed.push_back(label + ": " + a.error());
      return std::nullopt;
    }
    r.why = joined(passed, "; ");
    return r;
  };

  if (current) {
    if (auto r = try_generation(folder, **current, false)) return std::move(*r);
  } else {
    passed.push_back(current.error());
  }
  const fs::path history = folder / set.history;
  for (std::uint64_t g : backup_generations(history)) {
    const fs::path dir = history / std::to_string(g);
    auto m = read_manifest(dir / set.manifest, set);
    if (!m || !*m) {
      passed.push_back("backup set " + std::to_string(g) + ": " + (m ? "no manifest" : m.error()));
      continue;
    }
    if (auto r = try_generation(dir, **m, true)) return std::move(*r);
  }
  // A damaged manifest leaves the current files unverified: taken as they
  // are, only when nothing else can be used.
  if (!current && wholeness == Wholeness::FilesThatMatch) {
    auto r = as_they_are();
    if (r) {
      r->why = joined(passed, "; ");
      return r;
    }
    passed.push_back("the current files: " + r.error());
  }
  if (passed.empty()) passed.push_back("nothing to read");
  return Error{folder.string() + ": " + joined(passed, "; ")};
}

bool file_set_has(const fs::path& folder, const FileSet& set, const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(folder / name, ec))) return true;
  std::vector<fs::path> manifests = {folder / set.manifest};
  for (std::uint64_t g : backup_generations(folder / set.history))
    manifests.push_back(folder / set.history / std::to_string(g) / set.manifest);
  for (const fs::path& p : manifests) {
    auto m = read_manifest(p, set);
    if (m && *m) {
      auto it = (*m)->files.find(name);
      if (it != (*m)->files.end() && it->second) return true;
    }
  }
  return false;
}

}  // namespace rd
