// Runs a program and tells when it was started and how much memory it held at most, for
// bench/process_bench.py. A child's peak resident memory (ru_maxrss) counts the memory of the
// process it was started from as well: a program started straight from Python reports Python's
// resident memory whenever its own peak is smaller, so the bare SDL programs all came out at the
// size of the benchmark script. Started from this small program instead, a program's peak is
// its own.
//
// usage: measured_run PROGRAM [ARGUMENT]...
//   prints "exec NANOSECONDS" (the monotonic clock) right before PROGRAM replaces the child, then
//   whatever PROGRAM prints, then "peak KIB" once it ended; exits with PROGRAM's status.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: measured_run PROGRAM [ARGUMENT]...\n");
    return 2;
  }
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("measured_run: fork");
    return 2;
  }
  if (child == 0) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf(
        "exec %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
    execvp(argv[1], argv + 1);
    std::perror("measured_run: exec");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("measured_run: wait");
    return 2;
  }
  std::printf("peak %ld\n", usage.ru_maxrss);
  std::fflush(stdout);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
