// Every test leaves SDL's video subsystem as it found it. A test that makes a real window (or asks
// the desktop for its size) starts video, and SDL keeps it up for the rest of the process: the
// clipboard, key and fade tests that came after it in the same process then took the window system's
// way instead of their own, and passed or failed by the order the tests ran in. Linked into every test
// program (tests/CMakeLists.txt), this listener takes video down after each test and each test suite
// that found it down.
#include <gtest/gtest.h>

#include "platform/display.h"

namespace testsupport {
namespace {

class VideoRestorer : public ::testing::EmptyTestEventListener {
  void OnTestSuiteStart(const ::testing::TestSuite&) override { m_upBeforeSuite = platform::VideoStarted(); }
  void OnTestStart(const ::testing::TestInfo&) override { m_upBeforeTest = platform::VideoStarted(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (!m_upBeforeTest) platform::ReleaseVideo();
  }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override {
    if (!m_upBeforeSuite) platform::ReleaseVideo();
  }

  bool m_upBeforeSuite = false;
  bool m_upBeforeTest = false;
};

// Appended as the program loads, before GoogleTest's main runs the tests; GoogleTest owns it.
[[maybe_unused]] const bool g_videoRestorerAppended = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new VideoRestorer);
  return true;
}();

}  // namespace
}  // namespace testsupport
