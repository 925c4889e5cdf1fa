/*
 * Keeps a running log of the player's input in memory and writes it to a crash file when the
 * process dies. install prepares the folder, the header and the handlers; installInputLog adds a
 * frame hook that turns each change of input into a line of the input file format and passes it to
 * note, which stores it and tells the listeners. A fatal signal or an uncaught exception leads to
 * writeReport, which reads only those fixed buffers. At a later start untoldReports finds the
 * files that have not been announced yet.
 */
#include "app/crash_report.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/engine.h"
#include "platform/ui_input.h"

// The browser's C library has no backtrace; its reports carry the rest.
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define RD_HAVE_BACKTRACE 1
#else
#define RD_HAVE_BACKTRACE 0
#endif

namespace crash_report {
namespace {

// Everything the handler touches is set up beforehand in fixed storage: in a
// signal handler only write() and friends are safe.
constexpr size_t kLogBytes = 256 * 1024;
// A ring: once it has wrapped, the oldest byte is the one at gLogHead and the newest is just
// before it.
char gLog[kLogBytes];
size_t gLogHead = 0;  // next byte to write
bool gLogWrapped = false;
char gDir[4096] = "";
char gHeader[8192] = "";
bool gInstalled = false;
// Indexed by signal number, so each signal hooked in install has to be below 32.
struct sigaction gPrevious[32];
// Set by the first crash and never cleared, so a second fault, perhaps in writeReport itself, does
// not start another report.
volatile sig_atomic_t gCrashing = 0;

void append(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    gLog[gLogHead++] = text[i];
    if (gLogHead == kLogBytes) gLogHead = 0, gLogWrapped = true;
  }
}

// Goes on after a short write and gives up quietly on an error, as there is nobody left to tell.
void writeAll(int fd, const char* text, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}
void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// The log from its oldest whole line.
void writeLog(int fd) {
  if (!gLogWrapped) {
    writeAll(fd, gLog, gLogHead);
    return;
  }
  // After a wrap the oldest line has usually lost its beginning, so the output starts behind the
  // first newline. The line split by the end of the buffer comes out whole, because the second
  // write continues it from index 0.
  size_t from = gLogHead;
  while (from < kLogBytes && gLog[from] != '\n') ++from;
  if (from < kLogBytes) writeAll(fd, gLog + from + 1, kLogBytes - from - 1);
  writeAll(fd, gLog, gLogHead);
}

// Digits without printf: snprintf is not safe in a handler.
void putNumber(char*& p, long v, int width) {
  // The digits come out last first and are copied back in reverse, after the padding zeros. v must
  // not be negative. p is moved on, and no terminating zero is written.
  char digits[24];
  int n = 0;
  do digits[n++] = static_cast<char>('0' + v % 10), v /= 10;
  while (v > 0 && n < 20);
  for (int i = n; i < width; ++i) *p++ = '0';
  while (n > 0) *p++ = digits[--n];
}

void writeReport(const char* why) {
  // Room for the longest gDir (4095 characters) plus the prefix, the time, the process id and the
  // extension.
  char path[4200];
  char* p = path;
  const size_t dirLen = std::strlen(gDir);
  std::memcpy(p, gDir, dirLen);
  p += dirLen;
  const char* prefix = "/crash-";
  std::memcpy(p, prefix, 7);
  p += 7;
  // UTC date and time from the epoch seconds, by hand.
  const long t = static_cast<long>(::time(nullptr));
  // Whole years and then whole months are taken off the day count. Day 59 with 3661 seconds left:
  // 1970 has 365 days, so y stays; January and February take 31 + 28, which leaves m = 2 and days
  // = 0, written as 19700301-010101.
  long days = t / 86400, secs = t % 86400;
  long y = 1970;
  for (;;) {
    const long len = (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    if (days < len) break;
    days -= len, ++y;
  }
  static const int kMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int m = 0;
  for (; m < 12; ++m) {
    const long len = kMonth[m] + (m == 1 && (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 1 : 0);
    if (days < len) break;
    days -= len;
  }
  putNumber(p, y, 4), putNumber(p, m + 1, 2), putNumber(p, days + 1, 2), *p++ = '-';
  putNumber(p, secs / 3600, 2), putNumber(p, secs / 60 % 60, 2), putNumber(p, secs % 60, 2);
  *p++ = '-';
  putNumber(p, static_cast<long>(::getpid()), 1);
  // Five bytes, to include the terminating zero that open needs.
  std::memcpy(p, ".txt", 5);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  writeText(fd, "# Runedeep stopped: ");
  writeText(fd, why);
  writeText(fd, "\n");
  writeText(fd, gHeader);
  writeText(fd, "# The input so far (replay: runedeep --input <this file> with the options above):\n");
  writeLog(fd);
  writeText(fd, "\n# Backtrace (addr2line -Cfe <the runedeep binary> <offset> names a frame):\n");
#if RD_HAVE_BACKTRACE
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  // Each frame as a comment line, so the report stays a valid input file.
  int pipeFds[2];
  // backtrace_symbols_fd writes straight to a descriptor, so its text goes through a pipe to get
  // the comment mark in front of each line. The writing end has to be closed before the loop, or
  // read would wait for more instead of reporting the end.
  if (::pipe(pipeFds) == 0) {
    ::backtrace_symbols_fd(frames, n, pipeFds[1]);
    ::close(pipeFds[1]);
    char buf[4096];
    // Lives outside the read loop because a line may be split between two reads.
    bool lineStart = true;
    for (ssize_t r; (r = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
      for (ssize_t i = 0; i < r; ++i) {
        if (lineStart) writeText(fd, "#   ");
        writeAll(fd, buf + i, 1);
        lineStart = buf[i] == '\n';
      }
    ::close(pipeFds[0]);
  }
#else
  writeText(fd, "#   (no backtrace on this platform)\n");
#endif
  ::fsync(fd);
  ::close(fd);
  writeText(2, "runedeep: a crash report was written to ");
  writeText(2, path);
  writeText(2, "\n");
}

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "signal SIGSEGV (invalid memory access)";
    case SIGABRT:
      return "signal SIGABRT (aborted)";
    case SIGFPE:
      return "signal SIGFPE (arithmetic fault)";
    case SIGILL:
      return "signal SIGILL (illegal instruction)";
    case SIGBUS:
      return "signal SIGBUS (bus error)";
    default:
      return "a fatal signal";
  }
}

// The signal is blocked while its handler runs, so the raised one arrives after the return and
// meets the restored previous action.
void onSignal(int sig) {
  if (!gCrashing) {
    gCrashing = 1;
    writeReport(signalName(sig));
  }
  // Then whoever handled it before (a sanitizer's report, or the default end).
  ::sigaction(sig, &gPrevious[sig], nullptr);
  ::raise(sig);
}

// Runs as ordinary code, not in a signal handler, so it may use snprintf to include the
// exception's message. SIGABRT goes back to its default before abort, which keeps onSignal out of
// the way.
void onTerminate() {
  static char why[600];
  const char* text = "an uncaught exception";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      std::snprintf(why, sizeof why, "an uncaught exception: %s", x.what());
      text = why;
    } catch (...) {
    }
  }
  if (!gCrashing) {
    gCrashing = 1;
    writeReport(text);
  }
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

struct LoggedInput {
  std::map<std::string, float> axes;
  rd::Vec2 pointer{0, 0};
  int width = 0, height = 0;
};

std::map<int, std::function<void(const std::string&)>> gListeners;
int gNextListener = 1;

// Exact: a float printed with nine digits reads back as the same float.
std::string exact(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

}  // namespace

void install(const std::string& dataDir, const std::string& replay) {
  std::snprintf(gDir, sizeof gDir, "%s", dataDir.c_str());
  std::snprintf(gHeader, sizeof gHeader, "options %s\n", replay.c_str());
  // The folder and header above are renewed on each call, but the handlers are set only once: a
  // second round would store onSignal in gPrevious as its own predecessor.
  if (gInstalled) return;
  gInstalled = true;
  // The first backtrace loads its unwinder; not in the handler.
#if RD_HAVE_BACKTRACE
  void* warm[4];
  ::backtrace(warm, 4);
#endif
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) ::sigaction(sig, &sa, &gPrevious[sig]);
  std::set_terminate(onTerminate);
}

// Rounds down to the millisecond: 1.2345 gives "1.234". The 1e-6 saves a value that floating point
// left just under a whole millisecond, and a negative time becomes "0.000".
std::string timeText(double runTime) {
  const double ms = std::floor(runTime * 1000 + 1e-6);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", std::max(0.0, ms) / 1000);
  return buf;
}

// The line is in the log before a listener runs, so it is there even if the listener crashes. A
// listener must not remove itself from inside the call, as that would invalidate the loop's
// iterator.
void note(double time, const std::string& action) {
  const std::string line = timeText(time) + " " + action + "\n";
  append(line.data(), line.size());
  for (auto& [id, listener] : gListeners) listener(line);
}

// Ids start at 1 and are not reused, so 0 can stand for no listener.
int addListener(std::function<void(const std::string&)> listener) {
  gListeners[gNextListener] = std::move(listener);
  return gNextListener++;
}

void removeListener(int id) { gListeners.erase(id); }

// The hook holds the state of the previous frame through a shared pointer and notes only
// differences from it. The starting size is stored here, so the first frame writes no window line
// unless the size has changed since.
void installInputLog(rd::Engine& engine) {
  auto last = std::make_shared<LoggedInput>();
  if (const rd::Backend* b = engine.backend()) last->width = b->width(), last->height = b->height();
  engine.frameStartHooks.push_back([last](rd::Engine& e) {
    const rd::Input& in = e.input;
    const double t = e.time.runTime;  // the clock input files go by
    // A window resized or made fullscreen lays the widgets out anew.
    if (const rd::Backend* b = e.backend(); b && (b->width() != last->width || b->height() != last->height)) {
      last->width = b->width(), last->height = b->height();
      // The same limits that --window accepts. The unclamped size is what is remembered, so a
      // window outside them is not noted again each frame.
      note(t, "window " + std::to_string(std::clamp(last->width, 64, 16384)) + " " +
                  std::to_string(std::clamp(last->height, 64, 16384)));
    }
    for (const auto& [name, v] : in.axes()) {
      auto it = last->axes.find(name);
      // An axis not seen before counts as 0, so a stick at rest leaves no line.
      if (v != (it == last->axes.end() ? 0.0f : it->second)) {
        note(t, "axis " + name + " " + exact(v));
        last->axes[name] = v;
      }
    }
    // A key let go and taken again in one frame is still held; one tapped is not.
    for (const std::string& k : in.keysReleased()) {
      const bool pressed = in.keyPressed(k);
      if (pressed && !in.keyDown(k))
        note(t, "key " + k);
      else
        note(t, "key-up " + k);
    }
    // Follows the releases, so a key let go and taken again reads key-up, then key-down. A tapped
    // key is no longer down here and is not written twice.
    for (const std::string& k : in.keysPressed())
      if (in.keyDown(k)) note(t, "key-down " + k);
    for (int b : in.buttonsReleased()) {
      if (in.buttonPressed(b) && !in.buttonDown(b))
        note(t, "button " + std::to_string(b));
      else
        note(t, "button-up " + std::to_string(b));
    }
    for (int b : in.buttonsPressed())
      if (in.buttonDown(b)) note(t, "button-down " + std::to_string(b));
    const rd::Vec2 p = in.pointer();
    const std::string at = exact(p.x) + " " + exact(p.y);
    // Both in one frame: the order that leaves it as it is now.
    if (in.pointerPressed() && in.pointerReleased()) {
      note(t, in.pointerDown() ? "pointer release " + at : "pointer press " + at);
      note(t, in.pointerDown() ? "pointer press " + at : "pointer release " + at);
    } else if (in.pointerPressed()) {
      note(t, "pointer press " + at);
    } else if (in.pointerReleased()) {
      note(t, "pointer release " + at);
    } else if (p.x != last->pointer.x || p.y != last->pointer.y) {
      note(t, "pointer move " + at);
    }
    last->pointer = p;
    if (const auto* ui = e.system<rd::UiInputSystem>()) {
      using Phase = rd::UiInputSystem::Phase;
      for (const auto& touch : ui->injected()) {
        const char* phase = touch.phase == Phase::Down ? "down" : touch.phase == Phase::Up ? "up" : "move";
        note(t, std::string("touch ") + phase + " " + std::to_string(touch.id) + " " + exact(touch.pos.x) + " " +
                    exact(touch.pos.y));
      }
    }
  });
}

// Returns each report once: a ".told" file beside it marks it as announced, and is written before
// the caller has shown anything. The names begin with the UTC time, so sorting puts the oldest
// first.
std::vector<std::string> untoldReports(const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  if (dataDir.empty() || !fs::is_directory(dataDir, ec)) return out;
  for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("crash-", 0) != 0 || entry.path().extension() != ".txt") continue;
    if (fs::exists(entry.path().string() + ".told", ec)) continue;
    out.push_back(entry.path().string());
  }
  std::sort(out.begin(), out.end());
  for (const std::string& path : out) std::ofstream(path + ".told") << "told\n";
  return out;
}

std::string noticeFor(const std::string& reportPath) {
  return "The game stopped unexpectedly last time. A report of what happened was saved to " + reportPath +
         ". Please send it to us, so that we can mend it.";
}

// The same head and log as writeReport gives, without the backtrace. It allocates strings, so it
// is for a running program and not for a signal handler.
std::string reportText(const std::string& why) {
  std::string out = "# Runedeep stopped: " + why + "\n" + gHeader;
  out += "# The input so far (replay: runedeep --input <this file> with the options above):\n";
  if (!gLogWrapped) {
    out.append(gLog, gLogHead);
  } else {
    std::string all(gLog + gLogHead, kLogBytes - gLogHead);
    all.append(gLog, gLogHead);
    out += all.substr(all.find('\n') + 1);
  }
  return out;
}

}  // namespace crash_report
