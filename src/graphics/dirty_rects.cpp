/*
 * Keeps the list of changed game-window areas and scrolls the window by moving the start of a ring
 * buffer. A change enters through AddDirtyRect, which clamps it and cuts it at the ring seam, then
 * passes to AddDirtyRectSplit, which leaves out what listed rectangles already cover. A list that
 * runs full collapses into one full redraw, and while g_fullRedrawPending is set, additions and
 * scrolls are ignored. CoverDirtyRects turns the list into blocks to draw, and RingOriginOfRect
 * finds such a block in the buffer.
 */
#include "graphics/dirty_rects.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "graphics/back_buffer.h"
#include "settings/options.h"

Rect g_dirtyRects[kDirtyRectRaisedCapacity] = {};
int g_dirtyRectCount = 0;
bool g_dirtyRectsRaisedCap = false;
bool g_fullRedrawPending = false;
int32_t g_deathFadeStep = 0;

namespace {

Rect GameWindowRect() { return Rect{0, 0, g_gameWindowSize.width, g_gameWindowSize.height}; }

bool MissesGameWindow(const Rect& r) {
  return r.left >= g_gameWindowSize.width || r.right <= 0 || r.top >= g_gameWindowSize.height || r.bottom <= 0;
}


// Game-window linear position of the seam: positions at or above it lie before the ring start.
int64_t SeamPosition() { return static_cast<int64_t>(RingSize()) - g_backBufferScroll; }

// Pieces handed here already lie on one side of the seam, so they skip AddDirtyRect's cut and go
// straight to the overlap step.
void AddSplitPiece(Rect piece) { AddDirtyRectSplit(&piece); }

// Hands on a rectangle of the game window whole when it lies on one side of the ring seam, else the
// up to four pieces of it on either side (empty ones included: their takers drop them).
template <typename Take>
void ForEachSideOfSeam(const Rect& r, Take&& take) {
  const int64_t width = g_backBufferSize.width;
  const int64_t seam = SeamPosition();
  // Positions count pixels row by row. All other pixels of the rectangle lie between these two, so
  // comparing both with the seam is enough.
  const int64_t first = width * r.top + r.left;
  const int64_t last = width * (r.bottom - 1) + r.right - 1;
  if (RingSize() == 0 || (first < seam) == (last < seam)) return take(r);
  // Rows above the seam row, and its pixels left of c, lie before the seam. With width 800 and
  // seam 8100 that is row 10, column 100, and {50, 5, 200, 20} becomes {50, 5, 100, 11}, {100, 5,
  // 200, 10}, {100, 10, 200, 20} and {50, 11, 100, 20}.
  const int32_t c = static_cast<int32_t>(seam % width);
  const int32_t row = static_cast<int32_t>(seam / width);
  if (r.left < c && c < r.right) {
    take(Rect{r.left, r.top, c, row + 1});
    take(Rect{c, r.top, r.right, row});
    take(Rect{c, row, r.right, r.bottom});
    take(Rect{r.left, row + 1, c, r.bottom});
  } else if (c <= r.left) {
    // Here the rectangle's part of the seam row lies past the seam and goes with the lower piece;
    // in the last case it goes with the upper one.
    take(Rect{r.left, r.top, r.right, row});
    take(Rect{r.left, row, r.right, r.bottom});
  } else {
    take(Rect{r.left, r.top, r.right, row + 1});
    take(Rect{r.left, row + 1, r.right, r.bottom});
  }
}

bool Contains(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Starts over from an empty list with the whole game window listed and the buffer black.
void StartFullRedraw() {
  // The order matters: with the ring start at 0 the seam is at the ring's end, so the window is
  // not cut; the emptied list has room for it; and the flag goes up only after AddDirtyRect, which
  // would otherwise return at once.
  SetRingStart(0);
  g_dirtyRectCount = 0;
  Rect whole = GameWindowRect();
  AddDirtyRect(&whole);
  g_fullRedrawPending = true;
  ClearFrameBuffer();
}

void ZeroGameRows(int32_t x, int32_t y, int32_t width, int32_t rows) {
  for (int32_t row = 0; row < rows; ++row) FillRing(RingIndexOfGamePixel(x, y + row), width, 0);
}

}  // namespace

Rect ClampToGameWindow(Rect r) {
  // A rectangle wholly outside comes back inverted, such as left 900 with right 800 in a window
  // 800 wide, so test the result for emptiness.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, g_gameWindowSize.width);
  r.bottom = std::min(r.bottom, g_gameWindowSize.height);
  return r;
}

void AddDirtyRect(const Rect* rect) {
  if (!rect || g_fullRedrawPending || g_deathFadeStep != 0 || MissesGameWindow(*rect)) return;
  ForEachSideOfSeam(ClampToGameWindow(*rect), AddSplitPiece);
}

void AddDirtyRectSplit(const Rect* rect) {
  if (!rect || g_fullRedrawPending || MissesGameWindow(*rect) || rect->isEmpty()) return;
  const Rect r = *rect;
  const int capacity = g_dirtyRectsRaisedCap ? kDirtyRectRaisedCapacity : kDirtyRectCapacity;
  if (g_dirtyRectCount >= capacity) {
    // During the death fade, or without a buffer, the rectangle is dropped and no redraw starts.
    if (!g_fullRedrawPending && g_deathFadeStep == 0 && g_backBuffer) StartFullRedraw();
    return;
  }
  // Changes come in runs over one place (the pieces of a house, a stack of items): a rectangle inside
  // the one that took the last adds nothing, found without walking the list.
  static int lastTaker = -1;
  // The index is only a hint: the list may have been emptied or scrolled since, so it is checked
  // against the present contents.
  if (lastTaker >= 0 && lastTaker < g_dirtyRectCount && Contains(g_dirtyRects[lastTaker], r)) return;
  for (int i = 0; i < g_dirtyRectCount; ++i) {
    // Copied because a recursive call below can fill the list and restart it, which overwrites
    // entry 0.
    const Rect q = g_dirtyRects[i];
    if (!q.overlaps(r)) continue;
    if (Contains(q, r)) lastTaker = i;
    // What q leaves uncovered is cut into side pieces over the shared rows and full-width pieces
    // above and below. For q {10, 10, 20, 20} and r {5, 15, 25, 30} these are {5, 15, 10, 20},
    // {20, 15, 25, 20} and {5, 20, 25, 30}. Each piece is added anew, since it may still overlap
    // later entries.
    const int32_t top = std::max(r.top, q.top), bottom = std::min(r.bottom, q.bottom);
    if (r.left < q.left) AddSplitPiece(Rect{r.left, top, q.left, bottom});
    if (q.right < r.right) AddSplitPiece(Rect{q.right, top, r.right, bottom});
    if (r.top < q.top) AddSplitPiece(Rect{r.left, r.top, r.right, q.top});
    if (q.bottom < r.bottom) AddSplitPiece(Rect{r.left, q.bottom, r.right, r.bottom});
    return;
  }
  lastTaker = g_dirtyRectCount;
  g_dirtyRects[g_dirtyRectCount++] = r;
}

void ScrollBackBuffer(int dx, int dy) {
  if (g_fullRedrawPending || !g_backBuffer) return;
  const int32_t wg = g_gameWindowSize.width, hg = g_gameWindowSize.height;
  const int32_t cols = std::min(std::abs(dx), wg), rows = std::min(std::abs(dy), hg);
  // The strips the move pushes out come back in on the opposite side of the ring: clear them.
  const int32_t rowStripTop = dy > 0 ? hg - rows : 0;
  // Strips are cleared before the ring start moves, because their coordinates are those of the old
  // start.
  if (rows > 0) ZeroGameRows(0, rowStripTop, wg, rows);
  if (cols > 0) {
    const int32_t columnTop = dy < 0 ? rows : 0;
    const int32_t columnRows = hg - rows;
    ZeroGameRows(dx > 0 ? wg - cols : 0, columnTop, cols, columnRows);
  }
  // Each pixel keeps its ring cell. With width 800, start 5000, dx 3 and dy 2, the new start is
  // 3397: pixel (10, 10) was cell 13010, and (13, 12) now is.
  SetRingStart(static_cast<int64_t>(g_backBufferScroll) - dx - static_cast<int64_t>(dy) * g_backBufferSize.width);
  for (int i = 0; i < g_dirtyRectCount; ++i) {
    Rect& r = g_dirtyRects[i];
    // Rectangles pushed out of the window become empty but stay in the list; CoverDirtyRects skips
    // them.
    r = ClampToGameWindow(Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
  }
}

void ScrollScreenAndInvalidate(int dx, int dy) {
  ScrollBackBuffer(dx, dy);
  if (g_fullRedrawPending) return;
  const int32_t wg = g_gameWindowSize.width, hg = g_gameWindowSize.height;
  Rect strips[2];
  int count = 0;
  // The side strip takes the full height and the top or bottom strip leaves out its columns, so
  // the two never overlap. For dx -10 and dy 5 in 800 x 600 they are {790, 0, 800, 600} and {0, 0,
  // 790, 5}.
  if (dx < 0) {
    strips[count++] = Rect{wg + dx, 0, wg, hg};
    if (dy < 0) strips[count++] = Rect{0, hg + dy, wg + dx, hg};
    if (dy > 0) strips[count++] = Rect{0, 0, wg + dx, dy};
  } else if (dx > 0) {
    strips[count++] = Rect{0, 0, dx, hg};
    if (dy > 0) strips[count++] = Rect{dx, 0, wg, dy};
    if (dy < 0) strips[count++] = Rect{dx, hg + dy, wg, hg};
  } else {
    if (dy > 0) strips[count++] = Rect{0, 0, wg, dy};
    if (dy < 0) strips[count++] = Rect{0, hg + dy, wg, hg};
  }
  for (int i = 0; i < count; ++i) AddDirtyRect(&strips[i]);
}

void InvalidateScreen() {
  if (g_fullRedrawPending || g_deathFadeStep != 0 || !g_backBuffer) return;
  StartFullRedraw();
}

void ResetScreen() {
  // InvalidateScreen returns at once while this flag is set, so it is cleared first.
  g_fullRedrawPending = false;
  InvalidateScreen();
}

void CoverDirtyRects(std::vector<Rect>& cover) {
  cover.clear();
  int listed = 0;
  for (int i = 0; i < g_dirtyRectCount; ++i) listed += !ClampToGameWindow(g_dirtyRects[i]).isEmpty();
  if (listed <= kDirtyRectsDrawnAsListed) {
    for (int i = 0; i < g_dirtyRectCount; ++i)
      if (const Rect r = ClampToGameWindow(g_dirtyRects[i]); !r.isEmpty()) cover.push_back(r);
    return;
  }
  const int32_t wg = g_gameWindowSize.width, hg = g_gameWindowSize.height;
  // Rounded up, so a partial tile at the right or bottom edge counts: a height of 600 gives 19
  // rows, 608 pixels.
  const int32_t columns = (wg + kDirtyTile - 1) / kDirtyTile, rows = (hg + kDirtyTile - 1) / kDirtyTile;
  static std::vector<uint8_t> touched;
  touched.assign(static_cast<size_t>(columns) * rows, 0);
  for (int i = 0; i < g_dirtyRectCount; ++i) {
    const Rect r = ClampToGameWindow(g_dirtyRects[i]);
    if (r.isEmpty()) continue;
    // Right and bottom are exclusive, hence the - 1: a right edge of 64 ends in tile 1, not 2.
    for (int32_t row = r.top / kDirtyTile; row <= (r.bottom - 1) / kDirtyTile; ++row)
      std::fill_n(touched.begin() + row * columns + r.left / kDirtyTile, (r.right - 1) / kDirtyTile - r.left / kDirtyTile + 1, 1);
  }
  // Each row's runs of touched tiles; a run the row above had too (the same columns) grows down.
  struct Block {
    int32_t first, end, top;
  };
  std::vector<Block> open, next;
  const auto close = [&](const Block& b, int32_t bottomRow) {
    const Rect block{b.first * kDirtyTile, b.top * kDirtyTile, b.end * kDirtyTile, bottomRow * kDirtyTile};
    // Edge tiles can reach past the window, and a block of tiles may cross the seam, so both cuts
    // are made here.
    ForEachSideOfSeam(ClampToGameWindow(block), [&](const Rect& piece) {
      if (!piece.isEmpty()) cover.push_back(piece);
    });
  };
  // The extra pass at row == rows finds no runs and so closes every block still open.
  for (int32_t row = 0; row <= rows; ++row) {
    next.clear();
    size_t o = 0;
    for (int32_t column = 0; row < rows && column < columns;) {
      if (!touched[row * columns + column]) {
        ++column;
        continue;
      }
      const int32_t first = column;
      while (column < columns && touched[row * columns + column]) ++column;
      while (o < open.size() && open[o].first < first) close(open[o++], row);
      // Both lists run left to right, so one walk pairs them. Only a run with the same first and
      // end column carries its block on, keeping the old top; any other starts a new block, and
      // the unmatched one above is closed at this row.
      if (o < open.size() && open[o].first == first && open[o].end == column) {
        next.push_back(open[o++]);
      } else {
        next.push_back({first, column, row});
      }
    }
    while (o < open.size()) close(open[o++], row);
    open.swap(next);
  }
}

std::optional<ptrdiff_t> RingOriginOfRect(const Rect& r) {
  if (r.isEmpty() || !g_backBuffer) return std::nullopt;
  const int64_t width = g_backBufferSize.width;
  const int64_t size = RingSize();
  const int64_t first = width * r.top + r.left;
  const int64_t last = width * (r.bottom - 1) + r.right - 1;
  // With size 480000 and start 8000 the seam is 472000: a rectangle starting at position 476000
  // gets origin -472000 and begins in cell 4000. One that straddles the seam gets the plain start
  // and fails the range test below.
  const int64_t origin = first >= SeamPosition() ? g_backBufferScroll - size : g_backBufferScroll;
  if (origin + first < 0 || origin + last >= size) return std::nullopt;
  return static_cast<ptrdiff_t>(origin);
}
