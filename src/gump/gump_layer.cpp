#include "gump/gump_layer.h"
#include "gump/gump_hooks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/strings.h"
#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/tooltip.h"
#include "settings/options.h"
#include "view/cursor.h"
#include "world/animated_mobiles.h"

namespace {

// One gump's saved rows: the ring index of the first pixel (the same in both buffers) and the
// screen rectangle. The table grows, so every saved row is restored however many gumps there are.
struct SaveRecord {
  int32_t index;
  Rect rect;
};
std::vector<SaveRecord> g_saveRecords;

// The ring offset of the piece being drawn: screen index i lies at buffer index i + g_pieceShift.
ptrdiff_t g_pieceShift = 0;

Gump* g_tooltipSourceGump = nullptr;
uint32_t g_tooltipSince = 0;
std::u16string g_tooltipText;

constexpr int kLeastToolTipDelay = 100;

int32_t BufferWidth() { return g_backBufferSize.width; }
int32_t BufferHeight() { return g_backBufferSize.height; }

bool SameTextNoCase(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && CompareWideNoCase(a.c_str(), b.c_str()) == 0;
}

void PlaceTooltip(Gump* tip, int cursorX, int cursorY, int pictureWidth) {
  tip->x = cursorX > 320 ? cursorX - tip->width : (pictureWidth <= 250 ? cursorX + pictureWidth : cursorX);
  tip->y = cursorY > 240 ? cursorY - tip->height : cursorY;
  if (tip->x >= BufferWidth() || tip->y >= BufferHeight()) {
    tip->destroy();
    g_tooltipGump = nullptr;
    return;
  }
  if (tip->x + tip->width > BufferWidth()) tip->x = BufferWidth() - tip->width;
  if (tip->y + tip->height > BufferHeight()) tip->y = BufferHeight() - tip->height;
}

void ShowTooltipIfDue() {
  if (!g_optUseToolTips) return;
  int cx = 0, cy = 0, pw = 0, ph = 0;
  GetCursorPosition(cx, cy);
  GetCursorPictureSize(pw, ph);
  Gump* under = GumpUnderPoint(cx, cy, nullptr, false);
  if (!under || std::strcmp(under->typeName(), "tutorial gump") == 0) return;
  std::u16string text = under->getTooltipText(cx, cy);
  const uint32_t now = g_getTickCount();
  const uint32_t delay = static_cast<uint32_t>(std::max(g_optToolTipPreDelay, kLeastToolTipDelay));
  if (under == g_tooltipSourceGump && SameTextNoCase(text, g_tooltipText)) {
    if (now - g_tooltipSince > delay && !text.empty()) {
      g_tooltipGump = new TooltipGump(0, 0, text);
      PlaceTooltip(g_tooltipGump, cx, cy, pw);
    }
    return;
  }
  g_tooltipSourceGump = under;
  g_tooltipText = std::move(text);
  g_tooltipSince = now;
}

template <typename Visit>
void BackToFront(Visit visit) {
  for (Gump* gump = g_gumpListTail; gump && KZ_IS_VALID(gump); gump = gump->prev) visit(gump);
}

void DrawPiece(const Rect& rect, ptrdiff_t shift) {
  g_pieceShift = shift;
  g_gumpLayerTarget = GumpTarget{g_backBuffer, shift, BufferWidth(), BufferHeight()};
  ShowTooltipIfDue();
  BackToFront([&rect](Gump* gump) { gump->saveUnder(rect); });
  BackToFront([&rect](Gump* gump) { gump->draw(rect); });
  if (g_tooltipGump) DestroyGump(g_tooltipGump);
  g_tooltipGump = nullptr;
  g_gumpLayerTarget = GumpTarget{nullptr, 0, 0, 0};
}

void RestoreSavedRows() {
  const int32_t w = BufferWidth();
  const uint16_t* save = g_gumpSaveBuffer.data();
  for (auto record = g_saveRecords.rbegin(); record != g_saveRecords.rend(); ++record) {
    const size_t count = static_cast<size_t>(record->rect.right - record->rect.left);
    for (int32_t row = 0; row < record->rect.bottom - record->rect.top; ++row) {
      const size_t at = static_cast<size_t>(record->index) + static_cast<size_t>(row) * static_cast<size_t>(w);
      std::memcpy(g_backBuffer + at, save + at, count * sizeof(uint16_t));
    }
  }
  g_saveRecords.clear();
}

// Cuts a rectangle at the ring seam into the pieces that lie on one side of it each.
int CutAtSeam(const Rect& r, int64_t seam, Rect pieces[4]) {
  const int32_t w = BufferWidth();
  const int32_t c = static_cast<int32_t>(seam % w), row = static_cast<int32_t>(seam / w);
  if (c <= r.left) {
    pieces[0] = {r.left, r.top, r.right, row};
    pieces[1] = {r.left, row, r.right, r.bottom};
    return 2;
  }
  if (c >= r.right) {
    pieces[0] = {r.left, r.top, r.right, row + 1};
    pieces[1] = {r.left, row + 1, r.right, r.bottom};
    return 2;
  }
  pieces[0] = {r.left, r.top, c, row + 1};
  pieces[1] = {c, r.top, r.right, row};
  pieces[2] = {c, row, r.right, r.bottom};
  pieces[3] = {r.left, row + 1, c, r.bottom};
  return 4;
}

void RedrawPass(const Rect& rect, bool present) {
  if (g_gumpHooks.keepMenuBarInFront) g_gumpHooks.keepMenuBarInFront();
  const bool drawable = !rect.isEmpty() && g_backBuffer && RingSize() > 0 &&
                        g_gumpSaveBuffer.size() >= static_cast<size_t>(RingSize());
  if (drawable) {
    const int64_t w = BufferWidth(), size = RingSize();
    const int64_t origin = WindowRingIndex();
    const int64_t seam = size - origin;
    const int64_t first = int64_t{rect.top} * w + rect.left;
    const int64_t last = int64_t{rect.bottom - 1} * w + rect.right - 1;
    if (first < seam && seam <= last) {
      Rect pieces[4];
      const int count = CutAtSeam(rect, seam, pieces);
      for (int i = 0; i < count; ++i) RedrawPass(pieces[i], i == count - 1);
      return;
    }
    DrawPiece(rect, static_cast<ptrdiff_t>(first < seam ? origin : origin - size));
  }
  if (present) {
    PresentScreenRect(rect);
    if (g_backBuffer) RestoreSavedRows();
    g_saveRecords.clear();
  }
}

}  // namespace

namespace {

// Saves the back-buffer rows under a screen rectangle, clipped to the buffer and the pass's clip.
void SaveScreenRect(Gump* gump, const Rect& screenRect, const Rect& clip) {
  const Rect screen{std::max(screenRect.left, 0), std::max(screenRect.top, 0),
                    std::min(screenRect.right, BufferWidth()), std::min(screenRect.bottom, BufferHeight())};
  if (screen.isEmpty() || !RectsIntersect(screen, clip)) return;
  Rect o;
  IntersectRects(screen, clip, o);
  gump->drawn = 1;
  const int32_t w = BufferWidth();
  const ptrdiff_t start = g_pieceShift + static_cast<ptrdiff_t>(o.top) * w + o.left;
  g_saveRecords.push_back({static_cast<int32_t>(start), o});
  const size_t count = static_cast<size_t>(o.right - o.left);
  for (int32_t row = 0; row < o.bottom - o.top; ++row) {
    const size_t at = static_cast<size_t>(start) + static_cast<size_t>(row) * static_cast<size_t>(w);
    std::memcpy(g_gumpSaveBuffer.data() + at, g_backBuffer + at, count * sizeof(uint16_t));
  }
}

// Grows the rectangle by the screen rectangles of every descendant of the gump.
void UniteChildRects(const Gump* gump, Rect& united) {
  for (Gump* child = gump->firstChild; child; child = child->next) {
    if (!KZ_IS_VALID(child)) break;
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(child, ax, ay);
    if (child->width > 0 && child->height > 0) {
      united.left = std::min(united.left, ax);
      united.top = std::min(united.top, ay);
      united.right = std::max(united.right, ax + child->width);
      united.bottom = std::max(united.bottom, ay + child->height);
    }
    UniteChildRects(child, united);
  }
}

}  // namespace

void Gump::saveUnder(const Rect& clip) {
  if (!active || !g_backBuffer) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  SaveScreenRect(this, Rect{ax, ay, ax + width, ay + height}, clip);
}

void SaveUnderWithChildren(Gump* gump, const Rect& clip) {
  if (!KZ_IS_VALID(gump) || !gump->active || !g_backBuffer) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(gump, ax, ay);
  if (gump->minimized) {
    const Bitmap16* bar = gump->layers.size() > 1 ? gump->layers[1].bitmap.get() : nullptr;
    if (bar) SaveScreenRect(gump, Rect{ax, ay, ax + bar->width, ay + bar->height}, clip);
    return;
  }
  Rect united{ax, ay, ax + gump->width, ay + gump->height};
  UniteChildRects(gump, united);
  SaveScreenRect(gump, united, clip);
}

void RedrawGumpLayer(const Rect& rect, bool present) {
  DeadGumpScope freeAfterPass;
  RedrawPass(rect, present);
}

void PresentScreenRect(const Rect&) {
  if (g_gumpLayerSuspended) return;
  TickAnimations();
  if (g_gumpHooks.beforePresent) g_gumpHooks.beforePresent();
  PresentFrame();
}

void ResetGumpLayer() {
  g_saveRecords.clear();
  g_tooltipSourceGump = nullptr;
  g_tooltipText.clear();
  g_tooltipSince = 0;
}

size_t GumpSaveRecordCount() { return g_saveRecords.size(); }
