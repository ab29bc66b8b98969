/*
 * Puts the back buffer, a ring whose first shown pixel moves, onto the presenter's surface.
 * PresentFrame and PresentFrameRects both lead to PresentBackBuffer, which chooses a layout and
 * row copy, begins a frame, has the overlay taken off, copies everything or just the given
 * rectangles from WindowRingIndex on, has the overlay put back and ends the frame. Every copied
 * run goes through WriteRun, which leaves unchanged pixels alone when the surface carries a change
 * record. The full-screen entry and exit set the size and flags that these steps read.
 */
#include "graphics/presentation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/back_buffer.h"
#include "platform/display.h"
#include "settings/client_core.h"
#include "settings/options.h"

uint8_t g_pageFlipping = 0;
uint8_t g_surfaceIs565 = 0;
uint64_t g_pixelsPresented = 0;
uint64_t g_wholeFramesPresented = 0;

namespace {

std::unique_ptr<platform::Presenter> g_presenter;

constexpr Extent kFrontEndMode = {640, 480};

using RowCopy = void (*)(uint16_t* destination, const uint16_t* source, int32_t count);

void CopyRow(uint16_t* destination, const uint16_t* source, int32_t count) {
  std::memcpy(destination, source, static_cast<size_t>(count) * 2);
}

// Red and green of every pixel move up one bit with one mask-and-shift per group of pixels.
void CopyRow565(uint16_t* __restrict destination, const uint16_t* __restrict source, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  // Bits 5..14 are red and green, bits 0..4 blue. Blue stays put and green's new lowest bit stays
  // zero, so white 0x7FFF becomes 0xFFDF.
  const __m128i redGreen = _mm_set1_epi16(0x7FE0);
  const __m128i blue = _mm_set1_epi16(0x001F);
  // The index runs on through all three loops: with SSE2, 15 pixels go as 8 here, 4 in one 64-bit
  // word and 3 singly.
  for (; i + 8 <= count; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    v = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, redGreen), 1), _mm_and_si128(v, blue));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), v);
  }
#endif
  constexpr uint64_t kRedGreen = 0x7FE07FE07FE07FE0ull;
  constexpr uint64_t kBlue = 0x001F001F001F001Full;
  for (; i + 4 <= count; i += 4) {
    uint64_t v;
    // Copied through memcpy because a row may start at an address not aligned for 64 bits.
    std::memcpy(&v, source + i, sizeof v);
    // The mask clears each pixel's top bit, so the shift cannot carry into the neighbouring pixel.
    v = ((v & kRedGreen) << 1) | (v & kBlue);
    std::memcpy(destination + i, &v, sizeof v);
  }
  for (; i < count; ++i) destination[i] = static_cast<uint16_t>((source[i] & 0x001F) | ((source[i] & 0x7FE0) << 1));
}

// Writes a run of one row of the surface, from the column: copied, or, with a record of changes, written
// only where it differs from what the surface holds (the frame shown last), the columns from its first
// to its last differing pixel then added to the record.
void WriteRun(RowCopy copy, uint16_t* destination, const uint16_t* source, int32_t count, platform::FrameRows* changed,
              int32_t row, int32_t column) {
  // Counted before the comparison, so pixels found unchanged count too; the clamp keeps a negative
  // count from wrapping to a huge one.
  g_pixelsPresented += static_cast<uint64_t>(std::max(count, 0));
  if (!changed) {
    copy(destination, source, count);
    return;
  }
  if (copy == CopyRow) {
    // Past this test at least one pixel differs, which is what stops the two scans below inside
    // the run.
    if (count <= 0 || std::memcmp(destination, source, static_cast<size_t>(count) * 2) == 0) return;
    // Half-open range: in a run at column 10 whose pixels 3 and 7 differ, it shrinks to 3..8 and
    // columns 13..18 are recorded.
    int32_t from = 0, to = count;
    while (destination[from] == source[from]) ++from;
    while (destination[to - 1] == source[to - 1]) --to;
    CopyRow(destination + from, source + from, to - from);
    changed->add(row, column + from, column + to);
    return;
  }
  // Repacked in pieces on the stack, each compared with what the surface holds.
  constexpr int32_t kPiece = 256;
  // The surface holds repacked pixels, so the source can only be compared after conversion. A run
  // of 600 goes in pieces of 256, 256 and 88.
  uint16_t piece[kPiece];
  // Starts as an empty range, so a run without changes records nothing.
  int32_t from = count, to = 0;
  for (int32_t at = 0; at < count; at += kPiece) {
    const int32_t n = std::min(kPiece, count - at);
    copy(piece, source + at, n);
    if (std::memcmp(destination + at, piece, static_cast<size_t>(n) * 2) == 0) continue;
    std::memcpy(destination + at, piece, static_cast<size_t>(n) * 2);
    // The range grows by whole pieces: it is rounded out to piece edges and spans any unchanged
    // piece between two changed ones, though that piece is not rewritten.
    from = std::min(from, at);
    to = at + n;
  }
  if (from < to) changed->add(row, column + from, column + to);
}

// Walks the picture positions in chunks that end where a picture row ends.
void CopyRingLinear(RowCopy copy, uint16_t* surface, const uint16_t* ring, int32_t width, int32_t position,
                    int32_t ringIndex, int32_t pitch, int32_t count, platform::FrameRows* changed) {
  while (count > 0) {
    const int32_t row = position / width, column = position % width;
    // With width 640, position 700 and count 1000, the first chunk is 580 pixels from row 1,
    // column 60, and the second is 420 pixels at the start of row 2.
    const int32_t chunk = std::min(width - column, count);
    WriteRun(copy, surface + column + static_cast<ptrdiff_t>(pitch) * row, ring + ringIndex, chunk, changed, row, column);
    position += chunk;
    ringIndex += chunk;
    count -= chunk;
  }
}

bool ParseMode(const char* text, Extent& mode) {
  int width = 0, height = 0;
  // Both numbers must be read, as in "800x600"; otherwise the caller's mode is left untouched.
  if (std::sscanf(text, "%dx%d", &width, &height) != 2) return false;
  mode = Extent{width, height};
  return true;
}

// Desktop full screen scales any frame to the display; a mode is refused when it is below the
// front-end size or beyond the desktop.
bool IsUsableMode(const Extent& mode) {
  int desktopWidth = 0, desktopHeight = 0;
  platform::DesktopSize(desktopWidth, desktopHeight);
  return mode.width >= kFrontEndMode.width && mode.height >= kFrontEndMode.height && mode.width <= desktopWidth &&
         mode.height <= desktopHeight;
}

Extent ChooseFullScreenMode() {
  if (!g_inWorld) return kFrontEndMode;
  Extent mode = kFrontEndMode;
  if (!ParseMode(g_optFullScreenRes, mode)) mode = kFrontEndMode;
  // Text that does not parse and a mode that is refused both end at the front-end size, which is
  // not itself checked against the desktop.
  return IsUsableMode(mode) ? mode : kFrontEndMode;
}

// The layout and copy of the frame: windowed (and full screen through the window system) in the back
// buffer's own layout; full screen otherwise in the display's, repacked to 565 where it needs it.
struct FramePath {
  platform::PixelLayout layout;
  RowCopy copy;
};

FramePath ChooseFramePath() {
  if (!g_fullScreenActive || g_gdiFullScreen) {
    // The surface is requested in the buffer's own layout, so a plain copy is enough.
    return {g_use565 ? platform::PixelLayout::Rgb565 : platform::PixelLayout::Rgb555, CopyRow};
  }
  const platform::PixelLayout layout = g_surfaceIs565 ? platform::PixelLayout::Rgb565 : platform::PixelLayout::Rgb555;
  // Repacking applies only to a 555 buffer on a 565 display; a buffer already in 565 must not be
  // shifted again.
  return {layout, (g_surfaceIs565 && !g_use565) ? CopyRow565 : CopyRow};
}

void CopyWholeFrame(const FramePath& path, const platform::FrameSurface& surface, int32_t d) {
  const int32_t width = g_backBufferSize.width, height = g_backBufferSize.height, size = width * height;
  if (!g_fullScreenActive || g_gdiFullScreen) {
    RingPiece pieces[4];
    const int count = ComputeRingPieces(d, width, height, pieces);
    CopyRingPieces(surface.pixels, surface.pitch, g_backBuffer, width, pieces, count, surface.changed);
    return;
  }
  // The ring from d to its end fills the picture from the top, then the ring's first d pixels fill
  // the rest. At 640x480 with d = 1000, that is 306200 pixels, then 1000 from row 478, column 280.
  CopyRingLinear(path.copy, surface.pixels, g_backBuffer, width, 0, d, surface.pitch, size - d, surface.changed);
  if (d != 0) CopyRingLinear(path.copy, surface.pixels, g_backBuffer, width, size - d, 0, surface.pitch, d, surface.changed);
}

// The rows of a screen rectangle, each read from the ring where the window shows it (a row may run
// across the end of the buffer).
void CopyFrameRect(const FramePath& path, const platform::FrameSurface& surface, int32_t d, const Rect& rect) {
  // Held in 64 bits so that the ring arithmetic below is done without overflow.
  const int64_t width = g_backBufferSize.width, size = RingSize();
  // Clipped to the frame, since a rectangle may reach past its edges.
  const Rect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min<int32_t>(rect.right, g_backBufferSize.width),
               std::min<int32_t>(rect.bottom, g_backBufferSize.height)};
  if (r.isEmpty()) return;
  const int32_t count = r.right - r.left;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const int32_t start = static_cast<int32_t>((d + y * width + r.left) % size);
    // Pixels left before the ring ends: with size 307200, start 307000 and count 500, 200 are
    // copied here and 300 from index 0. A row is never longer than the ring, so it wraps at most
    // once.
    const int32_t first = static_cast<int32_t>(std::min<int64_t>(count, size - start));
    uint16_t* out = surface.pixels + static_cast<ptrdiff_t>(y) * surface.pitch + r.left;
    WriteRun(path.copy, out, g_backBuffer + start, first, surface.changed, y, r.left);
    if (first < count) WriteRun(path.copy, out + first, g_backBuffer, count - first, surface.changed, y, r.left + first);
  }
}

// Presents the back buffer: the rectangles (screen coordinates) where the surface holds the frame
// shown last, else the whole of it; the overlay is taken off and put on around the copy.
void PresentBackBuffer(const Rect* rects, int count, bool whole) {
  std::lock_guard<std::recursive_mutex> lock(g_presentLock);
  if (!g_backBuffer || !g_presenter || RingSize() == 0) return;
  const FramePath path = ChooseFramePath();
  platform::FrameSurface surface;
  // A frame that did not begin is dropped before the overlay is touched, and endFrame is not
  // called.
  if (!g_presenter->beginFrame(g_backBufferSize.width, g_backBufferSize.height, path.layout, surface)) return;
  // Without a change record the surface cannot be relied on to hold the last frame, so writing
  // only the rectangles would leave the rest undefined.
  whole = whole || !surface.changed;
  bool overlay = false;
  if (g_presentOverlay.takeOff) {
    // Must come before the copy, which compares against the surface and would otherwise meet
    // overlay pixels there.
    overlay = g_presentOverlay.takeOff(surface, path.layout, whole ? nullptr : rects, whole ? 0 : count);
  }
  const int32_t d = WindowRingIndex();
  if (whole) {
    CopyWholeFrame(path, surface, d);
  } else {
    for (int i = 0; i < count; ++i) CopyFrameRect(path, surface, d, rects[i]);
  }
  if (overlay && g_presentOverlay.putOn) g_presentOverlay.putOn(surface, path.layout);
  g_presenter->endFrame();
}

}  // namespace

// Takes ownership and destroys the presenter held before, so pointers obtained from GetPresenter
// end with it.
void SetPresenter(std::unique_ptr<platform::Presenter> presenter) { g_presenter = std::move(presenter); }
platform::Presenter* GetPresenter() { return g_presenter.get(); }

int ComputeRingPieces(int32_t d, int32_t width, int32_t height, RingPiece pieces[4]) {
  // Expects d within 0..width * height - 1. For a 4x3 ring with d = 5, the window starts at column
  // 1, row 1, and the four pieces cover 6, 1, 3 and 2 pixels.
  const int32_t x0 = d % width, y0 = d / width;
  if (d == 0) {
    pieces[0] = RingPiece{0, 0, width, height, 0, 0};
    return 1;
  }
  int count = 0;
  pieces[count++] = RingPiece{0, 0, width - x0, height - y0, x0, y0};
  // The ring is one linear run, so the columns right of the seam continue on the next ring row,
  // hence y0 + 1. When y0 is the last row this piece has height 0 and copies nothing.
  if (x0 != 0) pieces[count++] = RingPiece{width - x0, 0, x0, height - y0 - 1, 0, y0 + 1};
  if (y0 != 0) pieces[count++] = RingPiece{0, height - y0, width - x0, y0, x0, 0};
  // These right-hand columns have already wrapped to the ring's start, one picture row earlier
  // than the columns on their left.
  if (x0 != 0) pieces[count++] = RingPiece{width - x0, height - y0 - 1, x0, y0 + 1, 0, 0};
  return count;
}

void CopyRingPieces(uint16_t* surface, int32_t pitch, const uint16_t* ring, int32_t width, const RingPiece* pieces,
                    int count, platform::FrameRows* changed) {
  for (int i = 0; i < count; ++i) {
    const RingPiece& piece = pieces[i];
    for (int32_t row = 0; row < piece.height; ++row) {
      const int32_t y = piece.dstY + row;
      WriteRun(CopyRow, surface + static_cast<ptrdiff_t>(y) * pitch + piece.dstX,
               ring + static_cast<ptrdiff_t>(piece.srcY + row) * width + piece.srcX, piece.width, changed, y, piece.dstX);
    }
  }
}

void CopyRingToSurface(uint16_t* surface, const uint16_t* ring, int32_t width, int32_t position, int32_t ringIndex,
                       int32_t pitch, int32_t count, platform::FrameRows* changed) {
  CopyRingLinear(CopyRow, surface, ring, width, position, ringIndex, pitch, count, changed);
}

void CopyRingToSurface565(uint16_t* surface, const uint16_t* ring, int32_t width, int32_t position,
                          int32_t ringIndex, int32_t pitch, int32_t count, platform::FrameRows* changed) {
  CopyRingLinear(CopyRow565, surface, ring, width, position, ringIndex, pitch, count, changed);
}

int32_t WindowRingIndex() {
  const int64_t size = RingSize();
  // An empty ring would make the remainder below divide by zero.
  if (size == 0) return 0;
  int64_t d = static_cast<int64_t>(g_backBufferScroll) - static_cast<int64_t>(g_gameAreaPosition.y) * g_backBufferSize.width -
              g_gameAreaPosition.x;
  d %= size;
  // The remainder keeps the sign of d. With scroll 0, a 640x480 buffer and the game area at (10,
  // 2), d is -1290 and becomes 305910.
  return static_cast<int32_t>(d < 0 ? d + size : d);
}

// Recursive, so a thread that already holds it, such as one inside an overlay callback, can call
// the functions here that lock it again.
std::recursive_mutex g_presentLock;
PresentOverlay g_presentOverlay;

void PresentFrame() {
  // Counts calls: it goes up even when PresentBackBuffer then returns without showing anything.
  ++g_wholeFramesPresented;
  PresentBackBuffer(nullptr, 0, true);
}

void PresentFrameRects(const Rect* rects, int count) {
  // An empty list still goes on when the presenter lacks the last frame, because the picture is
  // then needed whole.
  if (count == 0 && !PresentNeedsWholeFrame()) return;
  PresentBackBuffer(rects, count, false);
}

bool PresentNeedsWholeFrame() {
  std::lock_guard<std::recursive_mutex> lock(g_presentLock);
  // With no presenter or buffer the answer is true, though presenting then returns early.
  if (!g_presenter || !g_backBuffer) return true;
  return !g_presenter->holdsShownFrame(g_backBufferSize.width, g_backBufferSize.height, ChooseFramePath().layout);
}

void RefreshPresentedFrame() {
  std::lock_guard<std::recursive_mutex> lock(g_presentLock);
  if (g_presenter) g_presenter->refresh();
}

void InitDirectDrawFullScreen() {
  if (!g_presenter) return;
  const Extent mode = ChooseFullScreenMode();
  // Tried before any size is changed, so a refusal leaves the windowed buffer and its position as
  // they were.
  if (!g_presenter->setFullScreen(true)) return;
  // Set before RecreateBackBuffer, which builds the buffer at this size.
  g_backBufferSize = mode;
  g_gameAreaPosition = Point{0, 0};
  RecreateBackBuffer();
  g_pageFlipping = g_pageFlipSetting;
  g_surfaceIs565 = g_presenter->fullScreenLayout() == platform::PixelLayout::Rgb565;
  // Set last, once the buffer and the display's layout are in place, because ChooseFramePath
  // relies on both when this flag is on.
  g_fullScreenActive = 1;
}

void ShutdownDirectDraw() {
  // The presenter is switched back only if full screen was entered; the flags are cleared either
  // way, and the back buffer keeps its size.
  if (g_fullScreenActive && g_presenter) g_presenter->setFullScreen(false);
  g_pageFlipping = 0;
  g_fullScreenActive = 0;
}
