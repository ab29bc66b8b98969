// The fixture of the text tests: the data set's fonts, hues and gump pictures, a gump system over an
// 800 x 600 view, a driven clock, an empty journal, and the frames shown as a capture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap16.h"
#include "platform/presenter.h"

namespace texttest {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Draws the windows over a world of one colour (black unless given) and presents the frame into the
  // capture, which then shows it; the first call starts the capture.
  void presentWindows(uint16_t world = 0);
  uint16_t shownPixel(int x, int y) const { return m_capture->pixel(x, y); }
  static uint32_t s_now;

 private:
  struct Resources;
  std::shared_ptr<Resources> m_resources;
  platform::CapturePresenter* m_capture = nullptr;
};

// The pixels of a bitmap's rows top..bottom (inclusive) and columns left..right that are not 0 and
// not `background`.
int CountInk(const Bitmap16& b, int left, int top, int right, int bottom, uint16_t background);
// The rows of a rectangle that hold ink, as a string of '#' and '.' from top to bottom.
std::string InkRows(const Bitmap16& b, int left, int top, int right, int bottom, uint16_t background);

}  // namespace texttest
