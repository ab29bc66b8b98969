// The fixture of the text tests: the data set's fonts, hues and gump pictures, a gump system over an
// 800 x 600 view, a driven clock and an empty journal.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap16.h"

namespace texttest {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static uint32_t s_now;

 private:
  struct Resources;
  std::shared_ptr<Resources> m_resources;
};

// The pixels of a bitmap's rows top..bottom (inclusive) and columns left..right that are not 0 and
// not `background`.
int CountInk(const Bitmap16& b, int left, int top, int right, int bottom, uint16_t background);
// The rows of a rectangle that hold ink, as a string of '#' and '.' from top to bottom.
std::string InkRows(const Bitmap16& b, int left, int top, int right, int bottom, uint16_t background);

}  // namespace texttest
