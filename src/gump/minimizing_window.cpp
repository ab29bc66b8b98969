/*
 * Tells which gump of a window lies under a point and runs the mouse on its minimized bar. A press
 * records the point that drags are measured from and moves clickState from 0 to 1, or from 1 to 2.
 * The tick drops a lone press that has outlasted the double-click time, and releaseOnBar restores
 * the window when it finds state 2.
 */
#include "gump/minimizing_window.h"

#include "base/tick.h"
#include "base/validity.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/minimize.h"
#include "settings/client_core.h"

Gump* MinimizingWindow::childAt(int px, int py, const Gump* excluded) {
  if (!hitTest(px, py)) return nullptr;
  // The children are hidden while minimized, so the bar answers for all of them.
  if (minimized) return this;
  for (Gump* child = firstChild; child; child = child->next) {
    if (!KZ_IS_VALID(child)) break;
    if (child == excluded || !child->active) continue;
    if (child->hitTest(px - child->x, py - child->y)) {
      Gump* inner = child->childAt(px - child->x, py - child->y, nullptr);
      return inner ? inner : child;
    }
  }
  return this;
}

void MinimizingWindow::saveUnder(const Rect& clip) { SaveUnderWithChildren(this, clip); }

bool MinimizingWindow::hitsBarOrChild(int px, int py) const {
  if (minimized) {
    const Bitmap16* b = layers.size() > 1 ? layers[1].bitmap.get() : nullptr;
    // Pixel value 0 counts as not drawn, so a press there misses the bar.
    return b && px >= 0 && py >= 0 && px < b->width && py < b->height &&
           b->pixels[static_cast<size_t>(py) * b->width + static_cast<size_t>(px)] != 0;
  }
  for (Gump* child = firstChild; child; child = child->next) {
    if (!KZ_IS_VALID(child)) break;
    if (child->hitTest(px - child->x, py - child->y)) return true;
  }
  return false;
}

bool MinimizingWindow::hitTest(int px, int py) { return hitsBarOrChild(px, py); }

void MinimizingWindow::onMouseDown(int px, int py) {
  bringToFront(g_keyboardFocusGump == this ? 1 : 0);
  pressX = px;
  pressY = py;
  pressed = 1;
  if (minimized) {
    if (clickState == 1) {
      clickState = 2;
    } else {
      clickState = 1;
      firstPressTime = g_getTickCount();
    }
  }
}

void MinimizingWindow::onMouseTick() {
  if (clickState == 1 && g_getTickCount() - firstPressTime > GetDoubleClickTime()) {
    clickState = 0;
    // The button is still down: held makes the coming release end the press without counting
    // toward a double press.
    if (pressed) held = 1;
  }
}

void MinimizingWindow::onMouseDrag(int px, int py) {
  if (pressed) MoveGumpBy(this, px - pressX, py - pressY, 1, 1);
}

bool MinimizingWindow::releaseOnBar() {
  bool restored = false;
  if (held) {
    held = 0;
    clickState = 0;
  } else if (clickState == 2) {
    clickState = 0;
    RestoreMinimizedGump(this);
    restored = true;
  }
  SetCapturedGump(nullptr);
  return restored;
}
