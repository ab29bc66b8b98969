/*
 * Tests the list of game-window rectangles waiting to be redrawn, and how it follows the
 * ring-shaped back buffer. An added rectangle is clipped to the window, stripped of area already
 * listed and split at the seam, where the ring wraps, so each piece is a plain block of memory.
 * Scrolling moves the ring start, shifts the listed rectangles and adds the strips that came into
 * view. A full list or an invalidated screen becomes one window-sized rectangle with a pending
 * flag, which blocks additions and scrolling until RedrawDirtyRects clears both.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/validity.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "view/cursor.h"
#include "view/redraw.h"
#include "view/view_fixture.h"
#include "world/multi_preview.h"
#include "world/world_objects.h"

namespace {

using viewtest::ListedRects;
using viewtest::ViewTest;

constexpr int32_t kWindowW = 640, kWindowH = 480, kWindowSize = kWindowW * kWindowH;

void Add(Rect r) { AddDirtyRect(&r); }

int64_t Area(const std::vector<Rect>& rects) {
  int64_t area = 0;
  for (const Rect& r : rects) area += int64_t{r.right - r.left} * (r.bottom - r.top);
  return area;
}

// Every listed rectangle lies on one side of the seam.
void ExpectNoneStraddlesTheSeam() {
  // The seam is the distance from game pixel (0, 0) to the pixel stored at index 0, counted along
  // buffer rows. The first and last pixels bound all the others in that order, so checking these
  // two is enough.
  const int64_t seam = RingSize() - g_backBufferScroll;
  for (const Rect& r : ListedRects()) {
    int64_t first = int64_t{g_backBufferSize.width} * r.top + r.left;
    int64_t last = int64_t{g_backBufferSize.width} * (r.bottom - 1) + r.right - 1;
    EXPECT_EQ(first < seam, last < seam) << r;
  }
}

TEST_F(ViewTest, OverlappingRectanglesAreListedWithoutOverlap) {
  Add({0, 0, 100, 100});
  Add({50, 50, 150, 150});
  // The overlap (50, 50, 100, 100) is cut out of the second rectangle. What remains is a strip to
  // the right of it and a full-width strip below.
  EXPECT_EQ(ListedRects(), (std::vector<Rect>{{0, 0, 100, 100}, {100, 50, 150, 100}, {50, 100, 150, 150}}));
  Add({0, 0, 100, 100});
  Add({10, 10, 20, 20});
  EXPECT_EQ(g_dirtyRectCount, 3);
  Add({150, 0, 200, 50});  // touches (100, 50, 150, 100) at a corner only
  EXPECT_EQ(g_dirtyRectCount, 4);
  Add({-20, -20, 10, 10});  // clipped to the window, inside the first
  EXPECT_EQ(g_dirtyRectCount, 4);
}

TEST_F(ViewTest, RectanglesOutsideTheWindowOrEmptyAreIgnored) {
  // Right and bottom are exclusive, so a rectangle starting at 640 or ending at 0 only touches the
  // window. The last two have no width and a negative height.
  for (Rect r : {Rect{640, 0, 700, 10}, Rect{-10, 0, 0, 10}, Rect{0, 480, 10, 500}, Rect{0, -5, 10, 0},
                 Rect{5, 5, 5, 50}, Rect{5, 50, 50, 5}}) {
    Add(r);
  }
  AddDirtyRect(nullptr);
  EXPECT_EQ(g_dirtyRectCount, 0);
}

TEST_F(ViewTest, RectanglesAcrossTheSeamAreSplit) {
  // Seam at game-window position 100*W + 200: column 200 of row 100.
  const int32_t seamStart = kWindowSize - (100 * kWindowW + 200);
  struct Case {
    const char* name;
    int32_t ringStart;
    Rect rect;
    std::vector<Rect> want;
  } cases[] = {
      {"seam inside the columns", seamStart, {100, 90, 300, 110},
       {{100, 90, 200, 101}, {200, 90, 300, 100}, {200, 100, 300, 110}, {100, 101, 200, 110}}},
      {"seam on the left edge", seamStart, {200, 90, 300, 110}, {{200, 90, 300, 100}, {200, 100, 300, 110}}},
      {"seam on the right edge", seamStart, {50, 90, 200, 110}, {{50, 90, 200, 101}, {50, 101, 200, 110}}},
      {"wider than the buffer", seamStart, {-50, 95, 700, 105},
       {{0, 95, 200, 101}, {200, 95, 640, 100}, {200, 100, 640, 105}, {0, 101, 200, 105}}},
      {"before the seam", seamStart, {0, 0, 640, 50}, {{0, 0, 640, 50}}},
      {"after the seam", seamStart, {0, 200, 640, 300}, {{0, 200, 640, 300}}},
      {"seam at column 0", kWindowSize - 100 * kWindowW, {0, 90, 640, 110}, {{0, 90, 640, 100}, {0, 100, 640, 110}}},
      {"seam in the first row", kWindowSize - 3, {0, 0, 10, 2},
       {{0, 0, 3, 1}, {3, 0, 10, 0}, {3, 0, 10, 2}, {0, 1, 3, 2}}},
      {"ring start 0", 0, {0, 0, 640, 480}, {{0, 0, 640, 480}}},
  };
  for (const Case& c : cases) {
    // Rectangles left from the previous case would be cut out of the new one.
    g_dirtyRectCount = 0;
    SetRingStart(c.ringStart);
    Add(c.rect);
    std::vector<Rect> got = ListedRects();
    std::vector<Rect> want = c.want;
    // The table may name an empty piece, such as (3, 0, 10, 0) for a seam in the first row. The
    // list must not contain it.
    want.erase(std::remove_if(want.begin(), want.end(), [](const Rect& r) { return r.isEmpty(); }), want.end());
    EXPECT_EQ(got, want) << c.name;
    ExpectNoneStraddlesTheSeam();
  }
}

TEST_F(ViewTest, SplitPiecesCoverTheRectangleExactly) {
  // The last start puts the seam at column 563 of row 239, inside the rectangle. The others leave
  // it above or below.
  for (int32_t start : {1, 639, 640, 12345, kWindowSize - 1, kWindowSize / 2 + 77}) {
    g_dirtyRectCount = 0;
    SetRingStart(start);
    Add({13, 7, 601, 433});
    // Overlapping pieces would count twice and gaps not at all, so the sum must be exactly 588 *
    // 426.
    EXPECT_EQ(Area(ListedRects()), int64_t{601 - 13} * (433 - 7)) << start;
    ExpectNoneStraddlesTheSeam();
  }
}

TEST_F(ViewTest, AFullListTurnsIntoAFullRedraw) {
  SetRingStart(1234);
  std::fill(g_backBuffer, g_backBufferEnd, 0x7FFF);
  // Squares of 5 pixels on a 20 pixel grid never touch, so each takes its own entry.
  for (int i = 0; i < kDirtyRectCapacity; ++i) Add({(i % 32) * 20, (i / 32) * 20, (i % 32) * 20 + 5, (i / 32) * 20 + 5});
  ASSERT_EQ(g_dirtyRectCount, kDirtyRectCapacity);
  EXPECT_FALSE(g_fullRedrawPending);
  // One rectangle too many replaces the whole list by the window, sets the ring start to 0 and
  // blanks the buffer.
  Add({600, 400, 610, 410});
  EXPECT_EQ(ListedRects(), (std::vector<Rect>{{0, 0, 640, 480}}));
  EXPECT_TRUE(g_fullRedrawPending);
  EXPECT_EQ(g_backBufferScroll, 0);
  EXPECT_EQ(std::count(g_backBuffer, g_backBufferEnd, 0), kWindowSize);
  Add({1, 1, 2, 2});  // ignored while the full redraw is pending
  EXPECT_EQ(g_dirtyRectCount, 1);
}

TEST_F(ViewTest, TheRaisedCapacityHoldsMore) {
  g_dirtyRectsRaisedCap = true;
  for (int i = 0; i < 300; ++i) Add({(i % 32) * 20, (i / 32) * 20, (i % 32) * 20 + 5, (i / 32) * 20 + 5});
  EXPECT_EQ(g_dirtyRectCount, 300);
  EXPECT_FALSE(g_fullRedrawPending);
}

TEST_F(ViewTest, InvalidateAndResetScreen) {
  SetRingStart(500);
  std::fill(g_backBuffer, g_backBufferEnd, 0x1234);
  InvalidateScreen();
  EXPECT_EQ(ListedRects(), (std::vector<Rect>{{0, 0, 640, 480}}));
  EXPECT_EQ(g_backBufferScroll, 0);
  EXPECT_EQ(g_backBuffer[kWindowSize - 1], 0);
  // This mark shows which calls blank the buffer: InvalidateScreen leaves it while a redraw is
  // pending, ResetScreen does not.
  g_backBuffer[5] = 9;
  InvalidateScreen();  // pending: nothing
  EXPECT_EQ(g_backBuffer[5], 9);
  ResetScreen();
  EXPECT_EQ(g_backBuffer[5], 0);
  EXPECT_EQ(g_dirtyRectCount, 1);
}

TEST_F(ViewTest, NothingIsListedWhileTheDeathFadeRuns) {
  // A nonzero fade step blocks both calls, and the mark in the buffer shows that it isn't blanked
  // either.
  g_deathFadeStep = 3;
  g_backBuffer[5] = 9;
  Add({0, 0, 10, 10});
  InvalidateScreen();
  EXPECT_EQ(g_dirtyRectCount, 0);
  EXPECT_EQ(g_backBuffer[5], 9);
}

TEST_F(ViewTest, ScrollingListsTheStripsThatCameIn) {
  ScrollScreenAndInvalidate(-8, 4);
  // The picture moves left 8 and down 4, so the start moves the opposite way: 8 - 2560 = -2552,
  // which wraps to 304648.
  EXPECT_EQ(g_backBufferScroll, kWindowSize + 8 - 4 * kWindowW);
  // The strip (632, 0, 640, 480) crosses the seam at column 632 of row 3.
  EXPECT_EQ(ListedRects(), (std::vector<Rect>{{632, 0, 640, 3}, {632, 3, 640, 480}, {0, 0, 632, 4}}));
  ExpectNoneStraddlesTheSeam();
}

// The side strip has full height and the other strip leaves out the shared corner. For (3, 2) that
// is 3 * 480 + 2 * 637 = 2714.
TEST_F(ViewTest, ScrollingStripsForEachDirection) {
  struct Case {
    int dx, dy;
    int64_t area;
  } cases[] = {{5, 0, 5 * kWindowH},
               {0, -6, 6 * kWindowW},
               {3, 2, 3 * kWindowH + 2 * (kWindowW - 3)},
               {-4, -7, 4 * kWindowH + 7 * (kWindowW - 4)},
               {2, -9, 2 * kWindowH + 9 * (kWindowW - 2)},
               {0, 0, 0}};
  for (const Case& c : cases) {
    viewtest::ResetView();
    ScrollScreenAndInvalidate(c.dx, c.dy);
    EXPECT_EQ(Area(ListedRects()), c.area) << c.dx << "," << c.dy;
    ExpectNoneStraddlesTheSeam();
  }
}

TEST_F(ViewTest, ScrollingMovesThePictureAndBlanksWhatComesIn) {
  struct Case {
    int dx, dy;
  } cases[] = {{3, 0}, {-5, 2}, {0, -7}, {7, 7}, {-640, 0}};
  // Setting the lowest bit keeps each value nonzero, so a kept pixel can't be mistaken for a
  // blanked one.
  auto value = [](int x, int y) { return static_cast<uint16_t>(((x * 31 + y * 7) & 0x7FFF) | 1); };
  for (const Case& c : cases) {
    viewtest::ResetView();
    // With the start away from 0, the picture already wraps before it is scrolled. The case of
    // -640 moves all of it out, so everything must be blank.
    SetRingStart(777);
    viewtest::PaintGameWindow(value);
    ScrollBackBuffer(c.dx, c.dy);
    for (int y = 0; y < kWindowH; ++y) {
      for (int x = 0; x < kWindowW; ++x) {
        int fromX = x - c.dx, fromY = y - c.dy;
        bool stayed = fromX >= 0 && fromX < kWindowW && fromY >= 0 && fromY < kWindowH;
        ASSERT_EQ(viewtest::GamePixel(x, y), stayed ? value(fromX, fromY) : 0) << c.dx << "," << c.dy << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(ViewTest, ScrollingShiftsAndClampsTheListedRectangles) {
  Add({10, 10, 20, 20});
  Add({630, 0, 640, 10});
  ScrollBackBuffer(5, -3);
  // The second rectangle would become (635, -3, 645, 7), and its top and right edges are clamped
  // to the window.
  EXPECT_EQ(ListedRects(), (std::vector<Rect>{{15, 7, 25, 17}, {635, 0, 640, 7}}));
  ScrollBackBuffer(10, 0);  // the second is pushed out but stays listed, empty
  // Only the right edge is held at 640 here, so left passes it. Code that walks the list must
  // accept such inverted rectangles.
  EXPECT_EQ(ListedRects()[1], (Rect{645, 0, 640, 7}));
  RedrawDirtyRects();
  EXPECT_EQ(g_dirtyRectCount, 0);
}

TEST_F(ViewTest, ScrollingDoesNothingWhileAFullRedrawIsPending) {
  InvalidateScreen();
  ScrollScreenAndInvalidate(4, 4);
  EXPECT_EQ(g_backBufferScroll, 0);
  EXPECT_EQ(g_dirtyRectCount, 1);
  RedrawDirtyRects();
  EXPECT_FALSE(g_fullRedrawPending);
  EXPECT_EQ(g_dirtyRectCount, 0);
}

TEST_F(ViewTest, ALargerBufferSplitsAtItsOwnSeam) {
  viewtest::ResetView({640, 480}, {700, 500});
  // Rows are 700 pixels long in this buffer, so the seam must be worked out from that width and
  // not from the window's 640.
  SetRingStart(700 * 500 - (50 * 700 + 100));  // seam at column 100 of row 50
  Add({0, 40, 640, 60});
  ExpectNoneStraddlesTheSeam();
  EXPECT_EQ(Area(ListedRects()), 640 * 20);
}

}  // namespace

namespace {

using viewtest::ViewTest;

TEST_F(ViewTest, EveryListedRectangleIsAPlainBlockOfTheBuffer) {
  viewtest::ResetView({640, 480}, {644, 484});
  // A fixed seed and a local generator repeat the same sequence on each run, so a failing round
  // can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  for (int round = 0; round < 200; ++round) {
    // Flushing every tenth round lets the list build up and be scrolled in between. It also ends a
    // pending full redraw, which would otherwise block all later rounds.
    if (round % 10 == 0) RedrawDirtyRects();
    ScrollScreenAndInvalidate(next(41) - 20, next(41) - 20);
    // Left runs from -30 to 669 and top from -20 to 499, so some rectangles lie partly or wholly
    // outside the window.
    int left = next(700) - 30, top = next(520) - 20;
    Rect r{left, top, left + next(200) + 1, top + next(150) + 1};
    AddDirtyRect(&r);
    const int64_t size = RingSize();
    for (const Rect& listed : viewtest::ListedRects()) {
      // Scrolling can leave a listed rectangle empty or past an edge, so only its visible part is
      // checked.
      Rect clipped{std::max(listed.left, 0), std::max(listed.top, 0), std::min(listed.right, 640),
                   std::min(listed.bottom, 480)};
      if (clipped.isEmpty()) continue;
      // One origin must serve the whole rectangle: origin + y * 644 + x has to give the ring index
      // without wrapping. If all four corners agree with RingIndexOfGamePixel, no seam lies
      // between them.
      std::optional<ptrdiff_t> origin = RingOriginOfRect(clipped);
      ASSERT_TRUE(origin.has_value()) << clipped << " round " << round;
      for (auto [x, y] : {std::pair{clipped.left, clipped.top}, std::pair{clipped.right - 1, clipped.top},
                          std::pair{clipped.left, clipped.bottom - 1}, std::pair{clipped.right - 1, clipped.bottom - 1}}) {
        const int64_t index = *origin + int64_t{y} * 644 + x;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, size);
        ASSERT_EQ(index, RingIndexOfGamePixel(x, y)) << clipped;
      }
    }
  }
}

// The ghosts follow the cursor's map cell; with no cell under the cursor (over another window off
// the world, or over nothing) none is placed that frame, and none outlives the frame.
TEST_F(ViewTest, ThePlacementPreviewPlacesNothingWithoutACellUnderTheCursor) {
  CreateLiveObjectRegistry();
  MultiPreview preview;
  const uint32_t entries[1][5] = {{0x0E75, 0, 0, 0, 0}};
  preview.loadObjectList(1, entries, 0, 0, 0);
  // The preview lives on the stack, so the global must be put back before the test ends.
  MultiPreview* saved = g_multiPreview;
  g_multiPreview = &preview;
  Gump* window = new Gump(100, 100, 50, 50);
  AddGump(window, nullptr);
  // The first point is over the window just added, the second is clear of it.
  for (auto [x, y] : {std::pair{120, 120}, std::pair{600, 400}}) {
    UpdateCursorPosition(x, y);
    RedrawDirtyRects();
    EXPECT_EQ(g_previewObjectList.head, nullptr);
    for (StaticItem* o = g_worldList.head; o != nullptr; o = o->worldNext) EXPECT_FALSE(o->isPreview());
  }
  // The preview is still active, so the lists are empty because there was no cell, not because
  // placement had ended.
  EXPECT_TRUE(IsMultiPreviewActive());
  DestroyAllGumps();
  g_multiPreview = saved;
  UpdateCursorPosition(0, 0);
}

}  // namespace
