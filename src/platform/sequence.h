#pragma once

#include <coroutine>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace homeward {

class Behaviour;
class Scheduler;

// A timed sequence: a coroutine that pauses on `co_await Wait(seconds)` of scaled game time.
// The object owns the coroutine frame until a scheduler takes it; a sequence that is never
// started is destroyed with this object.
class Sequence {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;
    std::uint64_t order = 0;
    // Game time at which the sequence stands: its start time, then each wait's deadline. Waits
    // count from here rather than from the frame that resumed it, so a chain of waits does not
    // drift by a frame at each step.
    double logicalTime = 0.0;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Awaited inside a sequence: resumes it on the first frame whose scaled game time has reached
// the deadline, and never in the frame that started the wait.
struct Wait {
  explicit Wait(double waitSeconds) : seconds(waitSeconds) {}
  double seconds;

  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const;
  void await_resume() const noexcept {}
};

// Runs the sequences of one engine. Starting runs a sequence up to its first wait inside the
// starting call; due waits resume in deadline order and then in start order. Sequences end by
// finishing, when their screen unloads, or when the behaviour that owns them is destroyed.
class Scheduler {
 public:
  Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  // Waits started from here on belong to `frame` and cannot resume before the next one.
  void BeginFrame(long long frame) { currentFrame_ = frame; }
  void Start(Sequence sequence, Behaviour* owner, double now);
  // Resumes every sequence whose deadline is at or before `now` and whose wait began in an
  // earlier frame; true when any did.
  bool ResumeDue(double now);
  void CancelAll();
  void CancelOwnedBy(const Behaviour* owner);

  [[nodiscard]] std::size_t Waiting() const { return waiting_.size(); }
  // How many times a sequence has run so far, from its start or a wait: a frame in which this
  // does not change ran no sequence code.
  [[nodiscard]] std::uint64_t Runs() const { return runs_; }
  // The earliest deadline of a waiting sequence, in game time; nothing when none waits.
  [[nodiscard]] std::optional<double> NextDeadline() const;
  void Park(Sequence::Handle handle, double deadline);

 private:
  struct Parked {
    double deadline;
    std::uint64_t order;
    long long frame;
    Sequence::Handle handle;
  };
  static bool Later(const Parked& a, const Parked& b);
  void Resume(Sequence::Handle handle);

  std::vector<Parked> waiting_;  // a binary heap, earliest first
  std::vector<Parked> deferred_;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t runs_ = 0;
  long long currentFrame_ = 0;
  double runningTime_ = 0.0;
  int running_ = 0;
};

}  // namespace homeward
