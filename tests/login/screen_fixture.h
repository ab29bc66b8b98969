// The front-end screens under test: a fresh gump tree over a 640x480 back buffer presented into a
// capture presenter, a clock the test drives, the data set's screen pictures and fonts served from
// memory, and settings written into a temporary base directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datagen/index_data.h"
#include "platform/presenter.h"
#include "support/temp_dir.h"

namespace logintest {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs one gump update and draws and presents the whole gump layer.
  void step(uint32_t advanceMs = 0);
  uint16_t pixel(int x, int y) const { return m_capture->pixel(x, y); }
  // Types the text into the focused gump as characters.
  static void type(const char* text);

  static uint32_t s_now;
  testsupport::TempDir m_dir;

 private:
  platform::CapturePresenter* m_capture = nullptr;
  std::map<uint32_t, datagen::IndexedRecord> m_arts;
};

}  // namespace logintest

namespace logintest {
// The whole file, or empty when it cannot be read.
std::string ReadFile(const std::string& path);
}  // namespace logintest
