// The first arrival in a fresh process. Repeating a case in one process and keeping the best run
// hides what only the first handling costs (pages touched for the first time, tables made once), and
// a client meets a hostile message first of all. A benchmark written with FreshProcessCase starts
// this program again for each of its runs, running only itself: the new process sets the case up,
// handles it once, prints the thread CPU time that took, how much its resident memory grew and the
// page faults it took, and ends. The benchmark's time is that CPU time; "first ms" is the first
// process's, "best ms" the least, "grown MB" the most growth seen, "faults" the most faults.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace freshrun {

inline constexpr const char* kVariable = "KZ_FRESH_PROCESS";

// The fresh processes a benchmark starts: `runs` for its figures, one when KZ_BENCH_QUICK is set (the
// test run, which only checks that each case runs; a sanitized process's start costs more than a
// second there, and the cases of a program would take minutes).
inline int Runs(int runs) { return std::getenv("KZ_BENCH_QUICK") != nullptr ? 1 : runs; }

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The page faults the calling thread took (fresh memory's first touch, which the kernel zeroes).
inline long ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// What a started process does once its figures are printed, before it ends without its static destructors:
// its own temporary folders removed, say.
inline std::vector<std::function<void()>>& AtExit() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

// Runs the program again with only `filter` and the variable set; the figures it printed, or none.
inline bool RunOnce(const std::string& filter, double& cpuMs, double& grownMB, double& faults) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  environment.push_back(std::string(kVariable) + "=1");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe", filterArgument = "--benchmark_filter=" + filter;
  char* argv[] = {program.data(), filterArgument.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(child, &status, 0);
  const size_t at = text.find("kz-fresh ");
  return at != std::string::npos && std::sscanf(text.c_str() + at, "kz-fresh %lf %lf %lf", &cpuMs, &grownMB, &faults) == 3;
}

// The body of a benchmark of a first arrival. In the started process: `setUp` makes the case, then
// `handle` runs once, measured, and the process ends. In the benchmark's own process: each run starts
// such a process (`filter` names this benchmark alone).
inline void FreshProcessCase(benchmark::State& state, const std::string& filter, const std::function<void()>& setUp,
                             const std::function<void()>& handle) {
  if (std::getenv(kVariable) != nullptr) {
    setUp();
    const double resident = ResidentMB();
    const long faults = ThreadFaults();
    const double start = ThreadCpuMs();
    handle();
    const double cpu = ThreadCpuMs() - start;
    const long faulted = ThreadFaults() - faults;
    std::printf("kz-fresh %.3f %.3f %ld\n", cpu, ResidentMB() - resident, faulted);
    std::fflush(stdout);
    for (const std::function<void()>& step : AtExit()) step();
    std::_Exit(0);
  }
  double first = -1, best = 1e300, grown = 0, mostFaults = 0;
  for (auto _ : state) {
    double cpu = 0, mb = 0, faults = 0;
    if (!RunOnce(filter, cpu, mb, faults)) {
      state.SkipWithError("the fresh process printed no figures");
      break;
    }
    if (first < 0) first = cpu;
    best = std::min(best, cpu);
    grown = std::max(grown, mb);
    mostFaults = std::max(mostFaults, faults);
    state.SetIterationTime(cpu / 1e3);
  }
  state.counters["first ms"] = first;
  state.counters["best ms"] = best;
  state.counters["grown MB"] = grown;
  state.counters["faults"] = mostFaults;
}

}  // namespace freshrun
