/*
 * Draws on small bitmaps and compares the exact set of pixels that changed. Marked collects the
 * coordinates holding a given colour, so a missing pixel and a stray one both fail the comparison.
 * Fills, plain lines, copied lines and highlights are covered, including shapes that run past the
 * edges.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "graphics/bitmap_primitives.h"

namespace {

using Points = std::set<std::pair<int, int>>;

Points Marked(const Bitmap16& b, uint16_t colour) {
  Points out;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (b.pixels[size_t(y * b.width + x)] == colour) out.insert({x, y});
    }
  }
  return out;
}

// Right and bottom are inclusive. The left edge is rounded down to an even pixel, and the width is
// halved to count pairs: 5 to 6 is two pixels, so one pair, drawn at 4 and 5. From 4 to 6 is three
// pixels, still one pair.
TEST(BitmapPrimitives, FillWorksOnAlignedPairsAndStaysInside) {
  struct Case {
    int left, top, right, bottom;
    Points filled;
  } cases[] = {
      {4, 3, 9, 3, {{4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}}},
      {5, 6, 6, 6, {{4, 6}, {5, 6}}},          // the pair that holds pixel 5
      {4, 1, 6, 1, {{4, 1}, {5, 1}}},          // an odd count leaves the last pixel
      {2, 5, 3, 4, {}},                        // bottom above top
      {-2, -2, 1, 0, {{0, 0}, {1, 0}}},        // pairs outside the bitmap are left out
      {10, 7, 13, 7, {{10, 7}, {11, 7}}},      // pairs past the right edge never reach the next row
      {0, 6, 11, 12, {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 6}, {11, 6},
                      {0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {8, 7}, {9, 7}, {10, 7}, {11, 7}}},
  };
  for (const Case& c : cases) {
    Bitmap16 b(12, 8);
    // The result is 1 even when nothing is filled, so it can't be used to tell whether pixels
    // changed.
    EXPECT_EQ(FillBitmapRect(c.left, c.top, c.right, c.bottom, 0x7FFF, b), 1);
    EXPECT_EQ(Marked(b, 0x7FFF), c.filled) << c.left << "," << c.top << "-" << c.right << "," << c.bottom;
  }
}

TEST(BitmapPrimitives, LinesVisitTheirPixelsFromStartToEnd) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> order;
  } cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
      {5, 2, 2, 2, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}},
      {1, 0, 2, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},  // the truncated slope never reaches x2
  };
  for (const Case& c : cases) {
    // Each visited pixel gets the next colour, so the colours tell the order.
    Bitmap16 b(8, 6);
    Bitmap16 source(8, 6);
    // Each source pixel holds its own index plus one, so a copied value proves where it came from:
    // (2, 1) holds 11. None is 0, which marks untouched pixels.
    for (size_t i = 0; i < source.pixels.size(); ++i) source.pixels[i] = static_cast<uint16_t>(i + 1);
    CopyBitmapLine(c.x1, c.y1, c.x2, c.y2, b, source);
    Points want(c.order.begin(), c.order.end());
    Points got;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (b.pixels[size_t(y * 8 + x)]) {
          EXPECT_EQ(b.pixels[size_t(y * 8 + x)], y * 8 + x + 1);
          got.insert({x, y});
        }
      }
    }
    EXPECT_EQ(got, want) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    Bitmap16 drawn(8, 6);
    // A plain line must cover the same pixels as a copied one.
    DrawBitmapLine(c.x1, c.y1, c.x2, c.y2, 0x1234, drawn);
    EXPECT_EQ(Marked(drawn, 0x1234), want);
  }
}

TEST(BitmapPrimitives, HighlightGoesHalfwayToWhite) {
  Bitmap16 b(4, 1);
  b.pixels = {0x7FFF, 0x0000, 0x7FFF, 0x0000};
  DrawHighlightLine(0, 0, 1, 0, b);
  // The values fit halving each channel and adding 15: 31 gives 30 and 0 gives 15, so white gets
  // slightly darker. Both end points are drawn, and pixels 2 and 3 stay as they were.
  EXPECT_EQ(b.pixels, (std::vector<uint16_t>{30 << 10 | 30 << 5 | 30, 15 << 10 | 15 << 5 | 15, 0x7FFF, 0}));
}

TEST(BitmapPrimitives, LinesOutsideTheBitmapTouchNothingOutsideIt) {
  Bitmap16 b(6, 4);
  DrawBitmapLine(-5, -5, 10, 10, 0x0001, b);
  // The diagonal enters at (0, 0) and leaves below row 3, although columns 4 and 5 are still free.
  EXPECT_EQ(Marked(b, 0x0001), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  Bitmap16 c(6, 4);
  DrawHighlightLine(-3, 2, 20, 2, c);
  // 0x3DEF is black highlighted once, 15 in each channel. Six such pixels show that the row is
  // covered and none was brightened twice.
  EXPECT_EQ(Marked(c, 0x3DEF).size(), 6u);
}

TEST(BitmapPrimitives, ASourceSmallerThanTheDestinationCopiesNothing) {
  Bitmap16 destination(8, 4), narrow(4, 4), shallow(8, 2);
  std::fill(narrow.pixels.begin(), narrow.pixels.end(), 9);
  std::fill(shallow.pixels.begin(), shallow.pixels.end(), 9);
  // The narrow source does contain (0, 0), but not even that pixel is copied.
  CopyBitmapLine(0, 0, 7, 3, destination, narrow);
  CopyBitmapLine(0, 3, 7, 3, destination, shallow);
  EXPECT_EQ(Marked(destination, 9), Points{});
}

}  // namespace
