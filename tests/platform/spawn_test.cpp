#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/spawn.h"

namespace {

TEST(Spawn, AStartedChildIsReapedWhenItEnds) {
  platform::SpawnError error;
  int pid = platform::SpawnProcess({{"true"}, ""}, error);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(error, platform::SpawnError::None);
  std::string proc = "/proc/" + std::to_string(pid);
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

}  // namespace
