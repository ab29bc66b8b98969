#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/process.h"

namespace {

// The calling thread's nice value, as the kernel reports it (the 19th field of its stat line).
int ThreadNice() {
  std::ifstream stat("/proc/thread-self/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 19 && fields >> field; ++i) {
  }
  return std::stoi(field);
}

// The calling thread's turn in nanoseconds, where the kernel shows it (0 where it does not).
long ThreadSlice() {
  std::ifstream sched("/proc/thread-self/sched");
  for (std::string line; std::getline(sched, line);)
    if (line.rfind("se.slice", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return 0;
}

// A thread that asks to wake promptly gets short turns where the kernel grants them, and keeps the
// priority it had: a background worker stays in the background.
TEST(PromptWakeups, AThreadGetsShortTurnsAndKeepsItsPriority) {
  struct Case {
    bool lowered;
    int nice;
  };
  // Unlowered, the thread keeps the priority the process runs at (a run under `nice` starts lower).
  const int own = ThreadNice();
  for (const Case c : {Case{false, own}, Case{true, 19}}) {
    int nice = -100;
    long before = 0, after = 0;
    std::thread thread([&] {
      if (c.lowered) platform::LowerCurrentThreadPriority();
      before = ThreadSlice();
      platform::PreferPromptWakeups();
      nice = ThreadNice();
      after = ThreadSlice();
    });
    thread.join();
    EXPECT_EQ(nice, c.nice) << "lowered " << c.lowered;
    if (before == 0) continue;  // this kernel does not show its turns
    EXPECT_LE(after, 100'000) << "lowered " << c.lowered;
    EXPECT_LT(after, before) << "lowered " << c.lowered;
  }
}

// A write to a connection whose other end has gone (the display's, when its server ended) raises
// SIGPIPE, and a write past the size limit of files SIGXFSZ: the client's process survives either,
// so that the failed write is handled in its own way (the display lost, the disk full), and neither
// is taken for a request to end.
TEST(QuitSignalsDeathTest, ABrokenConnectionsSignalDoesNotEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int failedWrite : {SIGPIPE, SIGXFSZ}) {
    EXPECT_EXIT(
        {
          platform::InstallQuitSignals();
          std::raise(failedWrite);
          std::fputs(platform::QuitSignalPending() ? "asked to quit\n" : "still running\n", stderr);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "still running")
        << "signal " << failedWrite;
  }
}

// Every signal by which a terminal or a desktop asks a program to end (Ctrl+C, a kill, the terminal
// closing, Ctrl+\), and every other one that would end it where it stands (another program's
// SIGUSR1 or SIGUSR2, an alarm, a processor-time limit, a profiling timer, a real-time signal), is a
// quit request the program answers through its own way out: the process goes on to it rather than
// ending at the signal (or leaving a core).
TEST(QuitSignalsDeathTest, EachSignalThatAsksForTheEndIsAQuitRequest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int quit : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
                   SIGPWR, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX}) {
    EXPECT_EXIT(
        {
          // As a desktop starts a program (the test's harness ignores SIGPROF for its children).
          std::signal(quit, SIG_DFL);
          platform::InstallQuitSignals();
          std::raise(quit);
          std::fputs(platform::QuitSignalPending() ? "asked to quit\n" : "not asked\n", stderr);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "asked to quit")
        << "signal " << quit;
  }
}

}  // namespace
