#include "base/exit_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/report.h"

namespace {

std::vector<std::string> g_ran;

void First() { g_ran.push_back("first"); }
void Second() { g_ran.push_back("second"); }
void Late() { g_ran.push_back("late"); }
void RegistersLate() {
  g_ran.push_back("third");
  RegisterTeardown("late", Late);
}

TEST(ExitList, RunsTeardownsInReverseOrderOfRegistration) {
  g_ran.clear();
  RegisterTeardown("first", First);
  RegisterTeardown("second", Second);
  RegisterTeardown("third", RegistersLate);
  EXPECT_EQ(RegisteredTeardowns(), (std::vector<std::string>{"first", "second", "third"}));
  RunExitList();
  EXPECT_EQ(g_ran, (std::vector<std::string>{"third", "late", "second", "first"}));
  EXPECT_TRUE(RegisteredTeardowns().empty());
}

void SayRunEnds() { std::fputs("the run ends\n", stderr); }
void SayTeardown() { std::fputs("teardown\n", stderr); }
void SayLast() { std::fputs("the last teardown\n", stderr); }
void FailInTeardown() { ReportFatal("a teardown failed"); }
// The program's end, whatever ends it, runs the end of the run, then the exit list, and ends with its
// code.
TEST(EndProgramDeathTest, EndsTheRunThenRunsTheExitListAndEndsWithTheCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EXIT(
      {
        RegisterTeardown("teardown", SayTeardown);
        SetEndOfRun(SayRunEnds);
        EndProgram(3);
      },
      ::testing::ExitedWithCode(3), "^the run ends\nteardown\n$");
}

// A fatal report from a teardown on the way out: the rest of the exit list still runs, and the
// process ends as a failure, not with the code of the clean end that began it.
TEST(EndProgramDeathTest, AFatalReportOnTheWayOutFinishesTheEndWithItsCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EXIT(
      {
        RegisterTeardown("last", SayLast);
        RegisterTeardown("fails", FailInTeardown);
        EndProgram(0);
      },
      ::testing::ExitedWithCode(1), "fatal: : a teardown failed\n(.|\n)*the last teardown\n$");
}

}  // namespace
