/*
 * Starts real programs through SpawnProcess and watches them from outside, by their /proc entries
 * and by a file one of them writes. A start gives the child's id, or -1 with the reason in the
 * SpawnError passed by reference. The signal test runs in a death-test child, so the signals
 * ignored there do not stay ignored for the other tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/process.h"
#include "platform/spawn.h"
#include "support/temp_dir.h"

namespace {

TEST(Spawn, AStartedChildIsReapedWhenItEnds) {
  platform::SpawnError error;
  int pid = platform::SpawnProcess({{"true"}, ""}, error);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(error, platform::SpawnError::None);
  std::string proc = "/proc/" + std::to_string(pid);
  // Waits up to 2 s (200 x 10 ms). An ended child keeps its /proc entry until its parent has
  // waited for it, so the entry's going shows a reaping and not just an end.
  for (int i = 0; i < 200 && std::filesystem::exists(proc); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(std::filesystem::exists(proc));
}

TEST(Spawn, MissingProgramsAndFoldersAreReported) {
  platform::SpawnError error;
  EXPECT_EQ(platform::SpawnProcess({{"kz-no-such-program-here"}, ""}, error), -1);
  EXPECT_EQ(error, platform::SpawnError::NotStarted);
  EXPECT_EQ(platform::SpawnProcess({{"true"}, "/no/such/folder"}, error), -1);
  EXPECT_EQ(error, platform::SpawnError::BadFolder);
  EXPECT_EQ(platform::SpawnProcess({{}, ""}, error), -1);
}

// The client ignores the signals of a failed write (SIGPIPE, SIGXFSZ) to handle the failure itself; a
// program it starts (the browser) gets them at their defaults, as any program started from a desktop.
TEST(SpawnDeathTest, AStartedProgramHasTheSignalsTheClientIgnoresAtTheirDefaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempDir dir;
  // The shell writes to a ".part" name and renames it, so the polling below never reads a
  // half-written line.
  const std::string seen = dir.file("ignored");
  EXPECT_EXIT(
      {
        platform::InstallQuitSignals();
        platform::SpawnError error;
        platform::SpawnProcess({{"sh", "-c", "grep SigIgn /proc/self/status > " + seen + ".part && mv " + seen + ".part " + seen}, ""},
                               error);
        std::string line;
        for (int i = 0; i < 1000 && line.empty(); ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          // The first word read is the label "SigIgn:", the second the hex mask; with no file yet
          // the line stays empty and the wait goes on. Signal n is bit n - 1 of the mask, so
          // SIGPIPE (13) is 0x1000.
          std::ifstream(seen) >> line >> line;
        }
        const unsigned long long ignored = std::strtoull(line.c_str(), nullptr, 16);
        const bool defaults = !line.empty() && (ignored & (1ull << (SIGPIPE - 1))) == 0 && (ignored & (1ull << (SIGXFSZ - 1))) == 0;
        std::fputs(defaults ? "at their defaults\n" : ("ignored: " + line + "\n").c_str(), stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "at their defaults");
}

}  // namespace
