#pragma once
// Routines: C++20 coroutines that wait game seconds, owned by a component.
//
//   rd::Routine blink() { for (int i = 0; i < 3; ++i) { flip(); co_await rd::seconds(0.08f); } }
//   startRoutine(blink());
//
// The body runs at once up to its first wait; the scheduler resumes it on the first
// frame at or after the wake time. A routine ends with its entity's deactivation or
// removal, or with stopAllRoutines() of its component.
#include <coroutine>
#include <exception>
#include <utility>

namespace rd {

class Routine {
 public:
  struct promise_type {
    double wakeTime = 0;  // set by the awaiters
    bool waitFrame = false;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Game time source for the awaiters; set by the engine.
double routineClockNow();

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wakeTime = routineClockNow() + seconds;
    h.promise().waitFrame = false;
  }
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitFrame = true; }
  void await_resume() const noexcept {}
};

inline WaitSeconds seconds(float s) { return WaitSeconds{s}; }
inline WaitNextFrame nextFrame() { return WaitNextFrame{}; }

}  // namespace rd
