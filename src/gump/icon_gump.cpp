/*
 * Draws a small picture gump and turns presses into dragging, a double click or closing.
 * onMouseDown stores the press point and counts the press, and onMouseTick, onMouseDrag and
 * onMouseUp then work from that shared state. An icon handed over mid-drag enters the same path
 * through followPointerFromCentre, with its centre standing in for the press point.
 */
#include "gump/icon_gump.h"

#include "base/tick.h"
#include "graphics/spans.h"

IconGump::IconGump(int x_, int y_, int w, int h) : Gump(x_, y_, 0, nullptr, 1, w, h) {}

Bitmap16& IconGump::resizePicture(int w, int h) {
  // Adding 7 and clearing the low three bits rounds up: 44 becomes 48, while 48 stays 48.
  const int rounded = (w + 7) & ~7;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(rounded), static_cast<uint16_t>(h));
  width = rounded;
  height = h;
  return *layers[0].bitmap;
}

void IconGump::draw(const Rect& clip) {
  if (!active) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  const Bitmap16* bitmap = currentBitmap();
  const Rect screen{ax, ay, ax + width, ay + height};
  if (bitmap == nullptr || g_gumpLayerTarget.base == nullptr || !RectsIntersect(screen, clip)) return;
  Rect overlap;
  IntersectRects(screen, clip, overlap);
  BlitRect(CopySpanTransparent, bitmap->pixels.data(), overlap, bitmap->width, bitmap->height, ax, ay,
           g_gumpLayerTarget);
}

bool IconGump::hitTest(int localX, int localY) {
  return localX >= 0 && localY >= 0 && localX < width && localY < height;
}

void IconGump::onMouseDown(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  bringToFront(0);
  // The gump may not survive being raised, so the press is recorded only after this check.
  if (!IsValidObject(this, __FILE__, __LINE__)) return;
  pressed = 1;
  CountPress(clickState, pressTime);
}

void IconGump::onMouseTick() { LapsePress(clickState, pressTime, pressed, dragging); }

void IconGump::onMouseDrag(int x_, int y_) {
  if (pressed) MoveGumpBy(this, x_ - pressX, y_ - pressY, parent == nullptr ? 1 : 0, 1);
}

void IconGump::followPointerFromCentre() {
  pressX = width / 2;
  pressY = height / 2;
  pressed = 1;
  dragging = 1;
  clickState = 0;
  SetCapturedGump(this);
}

void IconGump::onMouseUp(int x_, int y_) {
  if (!EndPress(pressed, dragging, clickState) && clickState == 2) {
    // State and capture are cleared before activate, which may destroy the icon; nothing touches
    // it afterwards.
    clickState = 0;
    SetCapturedGump(nullptr);
    activate(x_, y_);
    return;
  }
  SetCapturedGump(nullptr);
}

void IconGump::onRightMouseUp(int, int) {
  SetCapturedGump(nullptr);
  destroy();
}
