// Routine: a resumable routine of a component whose steps are separated by waits in seconds.
#pragma once

#include <exception>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
namespace tj::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace tj::coro
#else
// The browser build's C++ library still keeps coroutines under std::experimental.
#include <experimental/coroutine>
namespace tj::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace tj::coro
#endif

namespace tj {

enum class RoutineStatus { Ok, NotSupported };

class Routine {
 public:
  struct promise_type {
    double waitSeconds = 0.0;
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    // A new routine is not started: its first step runs when the scheduler starts it.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  // Runs the routine up to its next wait; returns the seconds it asked to wait.
  // The handle is copied first: a routine may start another one, and the container that
  // holds this Routine may move it while the step runs.
  double Resume() {
    auto h = handle_;
    h.promise().waitSeconds = 0.0;
    h.resume();
    return h.done() ? 0.0 : h.promise().waitSeconds;
  }
  // A routine cannot be rewound to its beginning.
  RoutineStatus Reset() { return RoutineStatus::NotSupported; }
  // Disposing of a routine does nothing; it ends with its component.
  void Dispose() {}

 private:
  explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
  coro::coroutine_handle<promise_type> handle_;
};

// co_await WaitSeconds{0.05}: suspend the routine for that many seconds of the frame clock.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().waitSeconds = seconds;
  }
  void await_resume() const noexcept {}
};

}  // namespace tj
