/*
 * Checks the report functions, the end of the process after a fatal report, MemFree's special
 * cases and the text console. Plain reports are observed through a message box recorder and the
 * last report text, fatal ones in a child process through exit code and stderr. The console is one
 * per process, so its tests either start a fresh process or first drive the cursor to a known
 * place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "base/exit_list.h"
#include "base/report.h"

namespace {

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxRecorder([this](const platform::MessageBoxCall& call) { boxes.push_back(call); });
  }
  // The recorder captures this fixture, so it must be removed before the fixture and its list are
  // destroyed.
  void TearDown() override { platform::SetMessageBoxRecorder(nullptr); }
  std::vector<platform::MessageBoxCall> boxes;
};

TEST_F(ReportTest, LongReportsAreCutAndTerminated) {
  std::string longText(5000, 'x');
  ReportError("%s", longText.c_str());
  // The limit counts characters without the terminator, so a report of 5000 is cut to exactly that
  // length.
  EXPECT_EQ(std::strlen(GetLastReportText()), kReportTextMax);
}

TEST_F(ReportTest, ErrorsAndMessagesShowNothing) {
  ReportError("disk %d", 3);
  EXPECT_STREQ(GetLastReportText(), "disk 3");
  ReportMessage("hello");
  ReportPlain("plain");
  EXPECT_TRUE(boxes.empty());
}

void FatalNow() { ReportFatal("data file %s is missing", "art.mul"); }

TEST(ReportDeathTest, FatalShowsItsBoxAndEndsWithCodeOne) {
  // Headless, the box is one line on stderr.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EXIT(FatalNow(), ::testing::ExitedWithCode(1), "fatal: : data file art.mul is missing");
}

void TeardownSaysSo() { std::fputs("teardown ran\n", stderr); }

TEST(ReportDeathTest, FatalRunsTheExitList) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The pattern also fixes the order: the fatal text comes first, then the teardown's line, with
  // other output allowed between them.
  EXPECT_EXIT(
      {
        RegisterTeardown("says so", TeardownSaysSo);
        FatalNow();
      },
      ::testing::ExitedWithCode(1), "art.mul is missing\n(.|\n)*teardown ran");
}

TEST(MemFree, IgnoresNullAndTheFreedFill) {
  MemFree(nullptr);
  // This value is a fill pattern and not a block, so it must be turned away before it reaches the
  // heap.
  MemFree(reinterpret_cast<void*>(uintptr_t{0xDDDDDDDD}));
  void* block = MemAlloc(16);
  ASSERT_NE(block, nullptr);
  MemFree(block);
}

TEST(TextConsoleDeathTest, AWriteBeforeInitialisationMakesTheConsoleFirst) {
  // A fresh process, so that no earlier test has made the console.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code tells the outcomes apart: 2 if a console already existed, 1 if the character did
  // not arrive, 0 if the write created the console and stored it.
  EXPECT_EXIT(
      {
        if (GetTextConsole()) std::exit(2);
        ConsolePutChar('x');
        std::exit(GetTextConsole() && GetTextConsole()->cells[0] == 'x' ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(TextConsole, WrapsAndScrolls) {
  InitTextConsole();
  const TextConsole* console = GetTextConsole();
  SetTextConsoleMode(1);  // wrap to the top to get a known cursor
  while (console->line != 24) ConsolePutChar('\n');
  ConsolePutChar('\n');
  ASSERT_EQ(console->line, 0);
  SetTextConsoleMode(2);
  for (int i = 0; i < 81; ++i) ConsolePutChar('a');
  EXPECT_EQ(console->line, 1);
  EXPECT_EQ(console->column, 1);

  for (int i = 0; i < 23; ++i) ConsolePutChar('\n');
  EXPECT_EQ(console->line, 24);
  ConsolePutChar('b');
  ConsolePutChar('\n');  // the 25th line feed scrolls once
  EXPECT_EQ(console->line, 24);
  EXPECT_EQ(console->column, 0);
  EXPECT_EQ(console->cells[23 * 160], 'b');
  EXPECT_EQ(console->cells[24 * 160], 0);

  SetTextConsoleMode(1);  // wrap to the top instead
  for (int i = 0; i < 1; ++i) ConsolePutChar('\n');
  EXPECT_EQ(console->line, 0);
  SetTextConsoleMode(2);
}

}  // namespace
