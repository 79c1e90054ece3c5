#include <benchmark/benchmark.h>

#include "alloc/alloc_counter.h"
#include "platform/sequence.h"

namespace homeward {
namespace {

Sequence Forever(double period) {
  for (;;) co_await Wait(period);
}

// 10,000 sequences waiting far in the future: what one frame costs when none is due.
void BM_SchedulerFrameWithTenThousandWaiting(benchmark::State& state) {
  Scheduler scheduler;
  for (int i = 0; i < 10000; ++i) scheduler.Start(Forever(1e9 + i), nullptr, 0.0);
  long long frame = 0;
  double now = 0.0;
  std::uint64_t before = heap::Allocations();
  for (auto _ : state) {
    scheduler.BeginFrame(++frame);
    now += 1.0 / 60.0;
    scheduler.ResumeDue(now);
  }
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(heap::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SchedulerFrameWithTenThousandWaiting);

// 10,000 sequences that all wait one frame: the cost of one resume and its next wait.
void BM_SchedulerResume(benchmark::State& state) {
  Scheduler scheduler;
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) scheduler.Start(Forever(1.0 / 60.0), nullptr, 0.0);
  long long frame = 0;
  double now = 0.0;
  std::uint64_t before = heap::Allocations();
  for (auto _ : state) {
    scheduler.BeginFrame(++frame);
    now += 1.0 / 60.0;
    scheduler.ResumeDue(now);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(heap::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SchedulerResume);

}  // namespace
}  // namespace homeward
