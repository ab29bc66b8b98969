/*
 * Keeps the pressed point from down to up and moves the window by the pointer's distance from it.
 */
#include "windows/window_press.h"

#include <cstddef>

#include "gump/gump.h"

void WindowPress::down(Gump& window, int x_, int y_) {
  window.bringToFront(0);
  pressed = 1;
  x = x_;
  y = y_;
}

void WindowPress::up(Gump& window) {
  ReleaseCapturedGump(&window);
  pressed = 0;
}

void WindowPress::drag(Gump& window, int x_, int y_) const {
  if (pressed) MoveGumpBy(&window, x_ - x, y_ - y, 1, 1);
}

bool HitsOwnPicture(const Gump& window, int x, int y) {
  const Bitmap16* b = window.currentBitmap();
  if (b == nullptr || x < 0 || y < 0 || x >= b->width || y >= b->height) return false;
  // Rows follow one another: at width 10, point (3, 2) reads pixel 23.
  return b->pixels[static_cast<size_t>(y) * b->width + x] != 0;
}
