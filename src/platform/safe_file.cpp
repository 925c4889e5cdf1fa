#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// Writes all bytes to a new file and flushes it to the disk; 0 or errno.
int write_synced(const fs::path& p, std::span<const std::uint8_t> data) {
  Fd fd(::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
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
  if (::fsync(fd.get()) != 0) return errno;
  return fd.close();
}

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
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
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

Result<FallbackRead> read_with_fallback(const fs::path& file,
                                        const std::function<Result<void>(std::span<const std::uint8_t>)>& accept,
                                        std::size_t max_bytes) {
  std::string main_error;
  {
    std::error_code ec;
    if (!fs::exists(file, ec)) return Error{"no save file " + file.string()};
    auto bytes = read_file(file, max_bytes);
    if (bytes) {
      auto r = accept(*bytes);
      if (r) return FallbackRead{};
      main_error = file.string() + ": " + r.error();
    } else {
      main_error = bytes.error();
    }
  }
  const fs::path bak = backup_path(file);
  std::error_code ec;
  if (!fs::exists(bak, ec)) return Error{main_error + "; no backup " + bak.string() + " to fall back to"};
  auto bytes = read_file(bak, max_bytes);
  if (!bytes) return Error{main_error + "; the backup is unreadable too: " + bytes.error()};
  auto r = accept(*bytes);
  if (!r) return Error{main_error + "; the backup is unreadable too: " + bak.string() + ": " + r.error()};
  return FallbackRead{true, main_error};
}

Result<void> remove_with_backup(const fs::path& file) {
  for (const fs::path& p : {file, backup_path(file), with_suffix(file, ".tmp"), with_suffix(file, ".bak.tmp")}) {
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) return sys_error("remove", p, errno);
  }
  return {};
}

}  // namespace rd
