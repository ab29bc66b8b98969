/*
 * Checks that a picture kept as a ring of 16-bit pixels is shown unrolled, whichever ring index
 * the window starts at. The RingPieces tests run the copy functions on plain vectors, by
 * rectangles and by linear runs, and hold both against one formula. The PresentTest cases go
 * through the global back buffer and PresentFrame into a capturing presenter: a test sets sizes
 * and ring start, fills the ring, presents, and then compares. The last test leaves the fixture
 * aside and presents into a real application window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/named_object.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "support/temp_dir.h"
#include "view/view_fixture.h"

namespace {

using platform::CapturePresenter;
using platform::PixelLayout;

constexpr int32_t kRingW = 640, kRingH = 480, kRingSize = kRingW * kRingH;

// A unique 555 value per buffer index.
uint16_t RingValue(int32_t index) { return static_cast<uint16_t>((index * 40503u >> 3) & 0x7FFF); }

void FillRingWithIndexValues() {
  // Expected pixels are computed from the same RingValue, so fill after the last change of buffer
  // size and before presenting.
  for (int32_t i = 0; i < RingSize(); ++i) g_backBuffer[i] = RingValue(i);
}

// Window pixel (x, y) lies at ring index (d + y*W + x) mod W*H.
uint16_t WindowPixel(int32_t d, int32_t width, int32_t size, int x, int y) {
  // The sum is formed in 64 bits and the remainder folds it back into the ring. In a 700x500
  // buffer with d = 5315, pixel (30, 10) gives 5315 + 7000 + 30 = 12345.
  return RingValue(static_cast<int32_t>((int64_t{d} + int64_t{y} * width + x) % size));
}

TEST(RingPieces, DependOnTheWindowStart) {
  RingPiece pieces[4];
  ASSERT_EQ(ComputeRingPieces(0, kRingW, kRingH, pieces), 1);
  EXPECT_EQ(pieces[0], (RingPiece{0, 0, kRingW, kRingH, 0, 0}));

  // Starting at column 3 leaves 637 columns that read straight on from column 3. The last 3 window
  // columns come from buffer columns 0 to 2, one buffer row lower, and in the last window row that
  // lower row wraps to row 0.
  ASSERT_EQ(ComputeRingPieces(3, kRingW, kRingH, pieces), 3);  // pieces 1, 2 and 4
  EXPECT_EQ(pieces[0], (RingPiece{0, 0, kRingW - 3, kRingH, 3, 0}));
  EXPECT_EQ(pieces[1], (RingPiece{kRingW - 3, 0, 3, kRingH - 1, 0, 1}));
  EXPECT_EQ(pieces[2], (RingPiece{kRingW - 3, kRingH - 1, 3, 1, 0, 0}));  // last row ends with buffer row 0

  // A start on a whole row needs no column cut: 479 rows come from buffer row 1 onwards and the
  // last one from row 0.
  ASSERT_EQ(ComputeRingPieces(kRingW, kRingW, kRingH, pieces), 2);  // pieces 1 and 3
  EXPECT_EQ(pieces[0], (RingPiece{0, 0, kRingW, kRingH - 1, 0, 1}));
  EXPECT_EQ(pieces[1], (RingPiece{0, kRingH - 1, kRingW, 1, 0, 0}));

  // This start is row 5, column 7, so rows and columns both wrap and the window needs all four
  // pieces.
  EXPECT_EQ(ComputeRingPieces(kRingW * 5 + 7, kRingW, kRingH, pieces), 4);
}

TEST(RingPieces, PiecesAndLinearCopiesShowTheSamePicture) {
  // The pitch exceeds the width so that a copy confusing the two lands in the wrong place or
  // writes into the 0xFFFF padding.
  const int32_t width = 64, height = 40, size = width * height, pitch = width + 9;
  std::vector<uint16_t> ring(size);
  for (int32_t i = 0; i < size; ++i) ring[i] = RingValue(i);
  // The starts cover no wrap, a column wrap, a row wrap, both together, and the first pixel of the
  // last row and the very last pixel.
  for (int32_t d : {0, 1, 3, width, width + 5, size / 2 + 13, size - width, size - 1}) {
    std::vector<uint16_t> bySpans(static_cast<size_t>(pitch) * height, 0xFFFF);
    std::vector<uint16_t> linear(bySpans);
    RingPiece pieces[4];
    int count = ComputeRingPieces(d, width, height, pieces);
    CopyRingPieces(bySpans.data(), pitch, ring.data(), width, pieces, count);
    // The ring is unrolled in two runs. For d = 69 the first copies 2491 pixels from ring index 69
    // to window position 0, the second copies the 69 pixels from index 0 to position 2491, which
    // is row 38, column 59. For d = 0 the second run is empty.
    CopyRingToSurface(linear.data(), ring.data(), width, 0, d, pitch, size - d);
    CopyRingToSurface(linear.data(), ring.data(), width, size - d, 0, pitch, d);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint16_t want = WindowPixel(d, width, size, x, y);
        ASSERT_EQ(bySpans[y * pitch + x], want) << "d " << d << " at " << x << "," << y;
        ASSERT_EQ(linear[y * pitch + x], want) << "d " << d << " at " << x << "," << y;
      }
      ASSERT_EQ(bySpans[y * pitch + width], 0xFFFF) << "pitch padding written";
    }
  }
}

TEST(RingPieces, TheLinearCopyRepacksTo565) {
  // Red and green move up one bit and the lowest green bit stays 0: 0x7FFF becomes 0xF800 + 0x07C0
  // + 0x001F = 0xFFDF, and 0x0421 becomes 0x0841.
  const std::vector<uint16_t> ring = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x0001, 0x0421};
  std::vector<uint16_t> surface(6, 0);
  CopyRingToSurface565(surface.data(), ring.data(), 3, 0, 0, 3, 6);
  EXPECT_EQ(surface, (std::vector<uint16_t>{0xFFDF, 0x001F, 0x07C0, 0xF800, 0x0001, 0x0841}));
  // A count of 0 must leave the surface untouched.
  std::vector<uint16_t> none = {5};
  CopyRingToSurface565(none.data(), ring.data(), 3, 0, 0, 3, 0);
  EXPECT_EQ(none[0], 5);
}

// Written over the frame shown last (a surface that holds it), a copy writes only the rows that differ
// and records them; the surface then holds the new frame exactly, as a plain copy makes it.
TEST(RingPieces, WrittenOverTheShownFrameTheCopiesRecordTheRowsThatChanged) {
  const int32_t width = 64, height = 40, size = width * height, pitch = width + 9;
  enum Kind { kPieces, kLinear, kLinear565 };
  // With a null changed this is a plain copy. Otherwise the surface must already hold the shown
  // frame, and both linear runs add to the same record.
  auto copy = [&](Kind kind, std::vector<uint16_t>& surface, const std::vector<uint16_t>& ring, int32_t d,
                  platform::FrameRows* changed) {
    if (kind == kPieces) {
      RingPiece pieces[4];
      const int count = ComputeRingPieces(d, width, height, pieces);
      CopyRingPieces(surface.data(), pitch, ring.data(), width, pieces, count, changed);
      return;
    }
    auto linear = kind == kLinear ? CopyRingToSurface : CopyRingToSurface565;
    linear(surface.data(), ring.data(), width, 0, d, pitch, size - d, changed);
    linear(surface.data(), ring.data(), width, size - d, 0, pitch, d, changed);
  };
  struct Change {
    const char* name;
    std::vector<int32_t> indices;  // buffer indices given a new value
  } changes[] = {
      {"nothing", {}},
      {"the buffer's first pixel", {0}},
      {"the buffer's last pixel", {size - 1}},
      {"two rows far apart", {3 * width + 2, 30 * width + 60}},
      {"a whole buffer row", {}},
  };
  // Buffer row 17 is one window row only when d is a multiple of the width. With d = 5 it becomes
  // columns 59 to 63 of window row 16 and columns 0 to 58 of row 17.
  for (int i = 0; i < width; ++i) changes[4].indices.push_back(17 * width + i);
  for (const Kind kind : {kPieces, kLinear, kLinear565}) {
    for (const int32_t d : {0, 5, width, size / 2 + 13, size - 1}) {
      for (const Change& change : changes) {
        SCOPED_TRACE(std::string(change.name) + ", kind " + std::to_string(kind) + ", d " + std::to_string(d));
        std::vector<uint16_t> ring(size);
        for (int32_t i = 0; i < size; ++i) ring[i] = RingValue(i);
        std::vector<uint16_t> shown(static_cast<size_t>(pitch) * height, 0xFFFF);
        copy(kind, shown, ring, d, nullptr);
        int first = height, last = -1;
        for (const int32_t index : change.indices) {
          // XOR with a nonzero mask guarantees a different value, and 0x5555 leaves bit 15 clear,
          // so the pixel is still a 555 value.
          ring[index] = static_cast<uint16_t>(ring[index] ^ 0x5555);
          // The inverse of WindowPixel. Adding size keeps the value from going negative: index 0
          // with d = 5 gives 2555, which is row 39, column 59.
          const int row = (index - d + size) % size / width;
          first = std::min(first, row);
          last = std::max(last, row);
        }
        // The reference is copied onto a fresh surface with the same padding, so comparing whole
        // vectors checks the padding as well.
        std::vector<uint16_t> want(shown.size(), 0xFFFF);
        copy(kind, want, ring, d, nullptr);
        platform::FrameRows changed;
        copy(kind, shown, ring, d, &changed);
        EXPECT_EQ(shown, want);
        // An unchanged frame is reported as an empty range, first greater than last, with no
        // areas.
        if (last < 0) {
          EXPECT_GT(changed.first, changed.last) << "rows recorded for an unchanged frame";
          EXPECT_EQ(changed.areaCount, 0);
        } else {
          EXPECT_EQ(changed.first, first);
          EXPECT_EQ(changed.last, last);
        }
        // Every changed pixel lies in an area recorded, and the areas hold no more than the changed
        // pixels where rows are compared as they are (a repacked row in its pieces of 256 pixels).
        int64_t areaPixels = 0;
        for (int a = 0; a < changed.areaCount; ++a) areaPixels += int64_t{changed.areas[a].width} * changed.areas[a].height;
        for (const int32_t index : change.indices) {
          const int x = (index - d + size) % size % width, y = (index - d + size) % size / width;
          bool inside = false;
          for (int a = 0; a < changed.areaCount; ++a) {
            const platform::FrameRect& r = changed.areas[a];
            inside = inside || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
          }
          EXPECT_TRUE(inside) << "the changed pixel at " << x << ", " << y << " lies in no area";
        }
        // Repacked rows may record unchanged neighbours, so only an upper bound holds: the full
        // width of the rows from first to last. With no change the row count would be negative,
        // hence the max with 0.
        if (kind == kLinear565) {
          EXPECT_LE(areaPixels, int64_t{std::max(last - first + 1, 0)} * width);
        } else {
          // Each changed pixel was found inside an area, so an equal total also proves that the
          // areas neither overlap nor cover unchanged pixels.
          EXPECT_EQ(areaPixels, int64_t(change.indices.size()));
        }
      }
    }
  }
}

// Puts a CapturePresenter behind PresentFrame for each test and puts back the presenter, world
// flag and resolution option afterwards, since these are globals shared by all tests.
class PresentTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    viewtest::ViewTest::SetUp();
    auto presenter = std::make_unique<CapturePresenter>();
    // The raw pointer is taken before ownership moves to SetPresenter. A test that installs
    // another presenter must point capture at the new one.
    capture = presenter.get();
    SetPresenter(std::move(presenter));
  }
  void TearDown() override {
    SetPresenter(nullptr);
    g_inWorld = false;
    std::snprintf(g_optFullScreenRes, sizeof g_optFullScreenRes, "640x480");
    viewtest::ViewTest::TearDown();
  }
  void ExpectCapturedWindow(bool repacked) {
    // The window start is read now, not when the frame was presented, so ring start, area position
    // and buffer size must not change in between.
    const int32_t width = g_backBufferSize.width, size = RingSize(), d = WindowRingIndex();
    ASSERT_EQ(capture->width(), width);
    ASSERT_EQ(capture->height(), g_backBufferSize.height);
    for (int y = 0; y < capture->height(); ++y) {
      for (int x = 0; x < width; ++x) {
        uint16_t want = WindowPixel(d, width, size, x, y);
        ASSERT_EQ(capture->pixel(x, y), repacked ? Repack565(want) : want) << x << "," << y;
      }
    }
  }
  CapturePresenter* capture = nullptr;
};

TEST_F(PresentTest, WindowedShowsTheUnrolledRing) {
  viewtest::ResetView({640, 480}, {700, 500});
  g_gameAreaPosition = {30, 10};
  SetRingStart(12345);
  FillRingWithIndexValues();
  PresentFrame();
  EXPECT_EQ(capture->frames(), 1);
  EXPECT_EQ(capture->layout(), PixelLayout::Rgb555);
  // The game area's corner sits at the ring start, so the window starts 10 rows and 30 pixels
  // earlier: 12345 - 7030 = 5315.
  EXPECT_EQ(WindowRingIndex(), 12345 - 10 * 700 - 30);
  ExpectCapturedWindow(false);
  // The game window's top-left pixel is the window's pixel at the game area position.
  EXPECT_EQ(capture->pixel(30, 10), g_backBuffer[RingIndexOfGamePixel(0, 0)]);
}

TEST_F(PresentTest, WindowStartWrapsBelowZero) {
  viewtest::ResetView({640, 480}, {700, 500});
  g_gameAreaPosition = {30, 10};
  SetRingStart(5);
  FillRingWithIndexValues();
  PresentFrame();
  // 5 - 7030 is negative, so one ring size is added: 342975.
  EXPECT_EQ(WindowRingIndex(), 700 * 500 + 5 - 10 * 700 - 30);
  ExpectCapturedWindow(false);
}

TEST_F(PresentTest, Use565PresentsIn565Unchanged) {
  g_use565 = 1;
  SetRingStart(kRingW * 3 + 1);
  FillRingWithIndexValues();
  PresentFrame();
  EXPECT_EQ(capture->layout(), PixelLayout::Rgb565);
  ExpectCapturedWindow(false);
}

TEST_F(PresentTest, NoBackBufferPresentsNothing) {
  FreeBackBuffer();
  PresentFrame();
  EXPECT_EQ(capture->frames(), 0);
  SetPresenter(nullptr);
  RecreateBackBuffer();
  PresentFrame();  // no presenter: nothing, no crash
}

TEST_F(PresentTest, FullScreenTakesTheResolutionOnlyInTheWorld) {
  std::snprintf(g_optFullScreenRes, sizeof g_optFullScreenRes, "1024x768");
  g_gameAreaPosition = {4, 4};
  g_inWorld = false;
  // Outside the world the 1024x768 option is ignored and the buffer is 640x480.
  InitDirectDrawFullScreen();
  EXPECT_TRUE(capture->fullScreen());
  EXPECT_EQ(g_fullScreenActive, 1);
  EXPECT_EQ(g_backBufferSize.width, 640);
  EXPECT_EQ(g_backBufferSize.height, 480);
  ShutdownDirectDraw();
  EXPECT_FALSE(capture->fullScreen());
  EXPECT_EQ(g_fullScreenActive, 0);

  g_inWorld = true;
  InitDirectDrawFullScreen();
  EXPECT_EQ(g_backBufferSize.width, 1024);
  EXPECT_EQ(g_backBufferSize.height, 768);
  EXPECT_EQ(g_gameAreaPosition.x, 0);
  EXPECT_EQ(g_gameAreaPosition.y, 0);
  EXPECT_EQ(g_surfaceIs565, 1);
  ShutdownDirectDraw();

  // Text that is no resolution falls back to 640x480 even in the world.
  std::snprintf(g_optFullScreenRes, sizeof g_optFullScreenRes, "huge");
  InitDirectDrawFullScreen();
  EXPECT_EQ(g_backBufferSize.width, 640);
  ShutdownDirectDraw();
}

TEST_F(PresentTest, FullScreenRepacksOnlyWhenTheDisplayNeedsIt) {
  InitDirectDrawFullScreen();
  ASSERT_EQ(g_fullScreenActive, 1);
  SetRingStart(kRingSize - 17);
  FillRingWithIndexValues();
  PresentFrame();
  EXPECT_EQ(capture->layout(), PixelLayout::Rgb565);
  ExpectCapturedWindow(true);

  // The ring is not refilled. The same words are now taken as 565 already, so they must arrive
  // without repacking.
  g_use565 = 1;  // the buffer already holds 565
  PresentFrame();
  ExpectCapturedWindow(false);

  g_use565 = 0;
  g_gdiFullScreen = 1;  // rectangles, as windowed
  PresentFrame();
  EXPECT_EQ(capture->layout(), PixelLayout::Rgb555);
  ExpectCapturedWindow(false);
  ShutdownDirectDraw();
}

TEST_F(PresentTest, A555DisplayIsCopiedUnchanged) {
  auto presenter = std::make_unique<CapturePresenter>(PixelLayout::Rgb555);
  capture = presenter.get();
  SetPresenter(std::move(presenter));
  InitDirectDrawFullScreen();
  EXPECT_EQ(g_surfaceIs565, 0);
  FillRingWithIndexValues();
  PresentFrame();
  ExpectCapturedWindow(false);
  ShutdownDirectDraw();
}

TEST_F(PresentTest, AWindowThatCannotGoFullScreenStaysWindowed) {
  capture->allowFullScreen(false);
  InitDirectDrawFullScreen();
  EXPECT_EQ(g_fullScreenActive, 0);
  EXPECT_FALSE(capture->fullScreen());
  PresentFrame();
  EXPECT_EQ(capture->layout(), PixelLayout::Rgb555);
}

TEST(WindowPresenter, PresentsIntoTheApplicationWindow) {
  testsupport::TempDir dir;
  platform::SetMarkerDirectory(dir.path());
  std::unique_ptr<platform::Presenter> presenter = platform::CreateWindowPresenter();
  platform::FrameSurface surface;
  EXPECT_FALSE(presenter->beginFrame(64, 48, PixelLayout::Rgb555, surface));  // no window yet
  ASSERT_TRUE(platform::CreateAppWindow("PresenterTest", "presenter test", 64, 48, false));
  // The sequence covers a first frame, a change of layout, and a second frame in the same layout.
  for (PixelLayout layout : {PixelLayout::Rgb555, PixelLayout::Rgb565, PixelLayout::Rgb565}) {
    ASSERT_TRUE(presenter->beginFrame(64, 48, layout, surface));
    ASSERT_NE(surface.pixels, nullptr);
    EXPECT_GE(surface.pitch, 64);
    for (int y = 0; y < 48; ++y) std::fill_n(surface.pixels + y * surface.pitch, 64, 0x7C00);
    presenter->endFrame();
  }
  EXPECT_TRUE(presenter->setFullScreen(true));
  ASSERT_TRUE(presenter->beginFrame(80, 60, PixelLayout::Rgb565, surface));
  presenter->endFrame();
  EXPECT_TRUE(presenter->setFullScreen(false));
  // The window goes first while the presenter still exists; beginFrame must then fail as it did
  // before there was a window.
  platform::DestroyAppWindow();  // releases what the presenter made on the window
  EXPECT_FALSE(presenter->beginFrame(64, 48, PixelLayout::Rgb555, surface));
  presenter.reset();
  // The marker directory must stop naming the temporary one before dir is destroyed at the end of
  // the test.
  platform::SetMarkerDirectory(".");
}

}  // namespace
