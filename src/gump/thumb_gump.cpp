/*
 * Implements two small controls that handle the mouse themselves and report to their parent. The
 * thumb turns drags into a position clamped to its track and hands the parent an offset and track
 * length, while two free functions place it from a scroll value or a journal's state. The toggle
 * keeps its look in a bitmap that redraw rebuilds and draw only copies. Both check that the parent
 * is still valid before they call it.
 */
#include "gump/thumb_gump.h"

#include <algorithm>

#include "graphics/bitmap_primitives.h"
#include "graphics/fonts.h"
#include "graphics/spans.h"
#include "view/cursor.h"

// The end is reduced by the thumb's size so that its far edge stops at trackEnd: x 10, trackEnd
// 110 and art 12 wide give a track from 10 to 98. On the other axis start and end are equal, which
// pins the thumb there while dragging.
ThumbGump::ThumbGump(int x_, int y_, int vertical_, int trackEnd, Gump* parent_, int art)
    : Gump(x_, y_, 0, nullptr, 1, 0, 0), vertical(vertical_) {
  m_typeName = "Thumb gump";
  artId = art;
  int w = 0, h = 0;
  if (art > 0) GetGumpSize(art, w, h);
  width = w;
  height = h;
  parent = parent_;
  trackStartX = trackEndX = x_;
  trackStartY = trackEndY = y_;
  if (vertical) {
    trackEndY = trackEnd - h;
  } else {
    trackEndX = trackEnd - w;
  }
}

// With a track from 10 to 98, value 50 of 100 gives 10 + 89 * 50 / 100 = 54. The extra 1 lets
// value 99 reach 98 already; value 100 gives 99 and is clamped. A count of 0 puts the thumb at the
// start.
void SetThumbPosition(ThumbGump* thumb, int value, int count) {
  if (!KZ_IS_VALID(thumb)) return;
  const int start = thumb->vertical ? thumb->trackStartY : thumb->trackStartX;
  const int end = thumb->vertical ? thumb->trackEndY : thumb->trackEndX;
  int at = start;
  if (count != 0) at = start + static_cast<int>(int64_t{end - start + 1} * value / count);
  at = std::max(std::min(at, end), start);
  (thumb->vertical ? thumb->y : thumb->x) = at;
}

// Measures every entry at the view's wrap width, then sets y by the share of height above the
// view. With a track from 20 to 119, 30 of 120 pixels above give 20 + 100 * 30 / 120 = 45. Nothing
// clamps the result, so the height above plus lineOffset must stay below the total.
void SetThumbPositionFromTextList(ThumbGump* thumb, const JournalScrollSource& journal) {
  if (!KZ_IS_VALID(thumb)) return;
  const int wrap = journal.textRight() - journal.textLeft() + 1;
  const std::vector<std::string> entries = journal.entryTexts();
  int64_t above = 0, total = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    int w = 0, h = 0, b = 0;
    MeasureAsciiTextWrapped(0, entries[i].c_str(), wrap, &w, &h, &b, 2);
    total += h;
    if (static_cast<int>(i) < journal.firstVisibleEntry()) above += h;
  }
  thumb->y = thumb->trackStartY;
  if (total == 0) return;
  thumb->y = thumb->trackStartY +
             static_cast<int>(int64_t{thumb->trackEndY - thumb->trackStartY + 1} * (above + journal.lineOffset()) / total);
}

void ThumbGump::draw(const Rect& clip) {
  if (!active || !g_gumpLayerTarget.base) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  if (!RectsIntersect(Rect{ax, ay, ax + width, ay + height}, clip)) return;
  const int art = hover && hoverArt ? hoverArt : artId;
  if (art > 0) DrawGumpInRect(CopySpanTransparent, art, clip, ax, ay, g_gumpLayerTarget);
}

bool ThumbGump::hitTest(int x_, int y_) { return x_ >= 0 && y_ >= 0 && x_ < width && y_ < height; }

void ThumbGump::onMouseDown(int x_, int y_) {
  dragging = 1;
  pressX = x_;
  pressY = y_;
}

void ThumbGump::onMouseDrag(int x_, int y_) {
  if (!dragging) return;
  // Keeps the grabbed point under the mouse: x 40, pressed at 5 and now at 12, gives 47. The inner
  // max guards against a thumb longer than its track, because std::clamp is undefined when the
  // upper bound is below the lower.
  const int nx = std::clamp(x + x_ - pressX, trackStartX, std::max(trackStartX, trackEndX));
  const int ny = std::clamp(y + y_ - pressY, trackStartY, std::max(trackStartY, trackEndY));
  MoveGumpBy(this, nx - x, ny - y, 1, 0);
  if (KZ_IS_VALID(parent)) parent->onThumbMove(offset(), trackLength(), this);
}

// The drag and the capture end before the parent hears of it, even when the thumb never moved.
void ThumbGump::onMouseUp(int, int) {
  dragging = 0;
  SetCapturedGump(nullptr);
  if (KZ_IS_VALID(parent)) parent->onThumbRelease(offset(), trackLength(), this);
}

void ThumbGump::onRightMouseDown(int x_, int y_) {
  if (KZ_IS_VALID(parent)) parent->onRightMouseDown(x_, y_);
}

void ThumbGump::onRightMouseUp(int x_, int y_) {
  if (KZ_IS_VALID(parent)) parent->onRightMouseUp(x_, y_);
}

void ThumbGump::onMouseOver(int, int) {
  ResetCursor(0);
  hover = 1;
}

void ThumbGump::onMouseLeave() { hover = 0; }

ToggleControl::ToggleControl(int x_, int y_, int, int offArt, int onArt_, int font, int colour,
                             const std::string& label, int initialState, int disabledOffArt_, int disabledOnArt_)
    : Gump(x_, y_, 0, nullptr, 1, 0, 0), onArt(onArt_), disabledOffArt(disabledOffArt_), disabledOnArt(disabledOnArt_) {
  m_typeName = "ToggleControl gump";
  artId = offArt;
  int w = 0, h = 0;
  if (offArt > 0) GetGumpSize(offArt, w, h);
  int lw = 0, lh = 0, lb = 0;
  if (!label.empty()) MeasureAsciiText(font, label.c_str(), &lw, &lh, &lb);
  // Rounded up to an even width: art 21 wide with a label of 30 gives 55, then 56.
  width = w + lw + 4;
  if (width & 1) ++width;
  height = h;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  Bitmap16& b = *layers[0].bitmap;
  // The label is drawn only here; redraw must leave its area alone.
  if (!label.empty()) {
    DrawAsciiText(w + 4, (h - lh) / 2 + lb + 2, font, colour, label.c_str(), b.pixels.data(), b.width,
                  Rect{0, 0, b.width, b.height});
  }
  on = static_cast<uint8_t>(initialState != 0);
  redraw();
}

void ToggleControl::redraw() {
  Bitmap16* b = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!b) return;
  int w = 0, h = 0;
  if (artId > 0) GetGumpSize(artId, w, h);
  // Clears just the art's columns, 0 to 21 for art 21 wide, while the label starts at 25. Clearing
  // is needed because the art is drawn with transparency and the previous state would show
  // through.
  w = (w + 1) & ~1;
  FillBitmapRect(0, 0, w - 1, height - 1, 0, *b);
  int art;
  // Hover art, when set, wins even over the disabled look.
  if (hover && hoverOffArt) {
    art = on ? hoverOnArt : hoverOffArt;
  } else if (disabled) {
    art = on ? disabledOnArt : disabledOffArt;
  } else {
    art = on ? onArt : artId;
  }
  if (art > 0) DrawGump(CopySpanTransparent, art, 0, 0, b->pixels.data(), b->width, b->height);
}

// Copies the finished bitmap, so a change to on or disabled shows only after redraw.
void ToggleControl::draw(const Rect& clip) {
  if (active) blitCurrentBitmap(clip);
}

bool ToggleControl::hitTest(int x_, int y_) { return onCurrentBitmap(x_, y_); }

void ToggleControl::onMouseDown(int x_, int y_) {
  if (KZ_IS_VALID(parent)) {
    parent->bringToFront(0);
    // Bringing the parent to the front may destroy this control, so it is checked before its
    // fields are written.
    if (!KZ_IS_VALID(this)) return;
  }
  pressed = 1;
  pressX = x_;
  pressY = y_;
}

void ToggleControl::onMouseUp(int, int) {
  pressed = 0;
  SetCapturedGump(nullptr);
  // A disabled toggle still gives up the press and the capture, but neither flips nor tells its
  // parent.
  if (disabled) return;
  on = static_cast<uint8_t>(!on);
  redraw();
  if (KZ_IS_VALID(parent)) parent->onChildChanged(this);
}

void ToggleControl::onRightMouseUp(int x_, int y_) {
  SetCapturedGump(nullptr);
  if (KZ_IS_VALID(parent)) parent->onRightMouseUp(x_, y_);
}

void ToggleControl::onMouseOver(int, int) {
  if (!hover) {
    hover = 1;
    if (hoverOffArt) redraw();
  }
  if (!disabled) ResetCursor(0);
}

void ToggleControl::onMouseLeave() {
  if (hover) {
    hover = 0;
    if (hoverOffArt) redraw();
  }
}
