#include "platform/sequence.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace homeward {

void Sequence::promise_type::unhandled_exception() {
  // A sequence has nobody to report to once it has waited; an escaped exception is a
  // programming error and stopping at once keeps the state from going on half-changed.
  std::fputs("homeward: exception escaped a timed sequence\n", stderr);
  std::terminate();
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

void Wait::await_suspend(Sequence::Handle handle) const {
  Sequence::promise_type& promise = handle.promise();
  double seconds_ = seconds < 0.0 ? 0.0 : seconds;
  promise.scheduler->Park(handle, promise.logicalTime + seconds_);
}

Scheduler::Scheduler() {
  waiting_.reserve(256);
  deferred_.reserve(64);
}

Scheduler::~Scheduler() {
  CancelAll();
}

bool Scheduler::Later(const Parked& a, const Parked& b) {
  if (a.deadline != b.deadline) return a.deadline > b.deadline;
  return a.order > b.order;
}

void Scheduler::Start(Sequence sequence, Behaviour* owner, double now) {
  Sequence::Handle handle = sequence.Release();
  if (!handle) return;
  Sequence::promise_type& promise = handle.promise();
  promise.scheduler = this;
  promise.owner = owner;
  promise.order = nextOrder_++;
  // A sequence started from a running sequence starts at that sequence's time.
  promise.logicalTime = running_ > 0 ? runningTime_ : now;
  Resume(handle);
}

void Scheduler::Park(Sequence::Handle handle, double deadline) {
  Sequence::promise_type& promise = handle.promise();
  waiting_.push_back({deadline, promise.order, currentFrame_, handle});
  std::push_heap(waiting_.begin(), waiting_.end(), Later);
}

void Scheduler::Resume(Sequence::Handle handle) {
  double previousTime = runningTime_;
  runningTime_ = handle.promise().logicalTime;
  ++runs_;
  ++running_;
  handle.resume();
  --running_;
  runningTime_ = previousTime;
  if (handle.done()) handle.destroy();
}

std::optional<double> Scheduler::NextDeadline() const {
  if (waiting_.empty()) return std::nullopt;
  return waiting_.front().deadline;
}

bool Scheduler::ResumeDue(double now) {
  // Frame times summed in floating point land a hair short of round deadlines (ten frames of
  // 0.01 s make 0.0999...); a deadline that close counts as reached.
  const double reached = now + 1e-9;
  bool resumed = false;
  while (!waiting_.empty() && waiting_.front().deadline <= reached) {
    std::pop_heap(waiting_.begin(), waiting_.end(), Later);
    Parked due = waiting_.back();
    waiting_.pop_back();
    if (due.frame >= currentFrame_) {
      deferred_.push_back(due);
      continue;
    }
    due.handle.promise().logicalTime = due.deadline;
    Resume(due.handle);
    resumed = true;
  }
  for (const Parked& parked : deferred_) {
    waiting_.push_back(parked);
    std::push_heap(waiting_.begin(), waiting_.end(), Later);
  }
  deferred_.clear();
  return resumed;
}

void Scheduler::CancelAll() {
  std::vector<Parked> doomed;
  doomed.swap(waiting_);
  for (Parked& parked : doomed) parked.handle.destroy();
  waiting_.reserve(256);
}

void Scheduler::CancelOwnedBy(const Behaviour* owner) {
  auto owned = [owner](const Parked& parked) { return parked.handle.promise().owner == owner; };
  auto firstOwned = std::stable_partition(waiting_.begin(), waiting_.end(),
                                          [&owned](const Parked& p) { return !owned(p); });
  std::vector<Parked> doomed(firstOwned, waiting_.end());
  waiting_.erase(firstOwned, waiting_.end());
  std::make_heap(waiting_.begin(), waiting_.end(), Later);
  for (Parked& parked : doomed) parked.handle.destroy();
}

}  // namespace homeward
