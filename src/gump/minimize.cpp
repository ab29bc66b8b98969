#include "gump/minimize.h"

#include <algorithm>
#include <vector>

#include "graphics/back_buffer.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "settings/options.h"

namespace {

struct GridPoint {
  int x, y;
  bool operator==(const GridPoint&) const = default;
};
std::vector<GridPoint> g_minimizedGrid;

constexpr int kGridStart = 16;
constexpr int kColumnStep = 96;
constexpr int kRowStep = 64;

bool Taken(int x, int y) {
  return std::find(g_minimizedGrid.begin(), g_minimizedGrid.end(), GridPoint{x, y}) != g_minimizedGrid.end();
}

}  // namespace

void FindFreeMinimizedSlot(int& x, int& y) {
  const int w = g_backBufferSize.width, h = g_backBufferSize.height;
  if (w - 112 <= kGridStart) return;
  for (int cx = kGridStart; cx < w - 112; cx += kColumnStep) {
    for (int cy = kGridStart; cy < h - 80; cy += kRowStep) {
      if (Taken(cx, cy)) continue;
      g_minimizedGrid.push_back({cx, cy});
      x = cx;
      y = cy;
      return;
    }
  }
}

void ReleaseMinimizedSlot(int x, int y) {
  auto found = std::find(g_minimizedGrid.begin(), g_minimizedGrid.end(), GridPoint{x, y});
  if (found != g_minimizedGrid.end()) g_minimizedGrid.erase(found);
}

int MinimizedSlotCount() { return static_cast<int>(g_minimizedGrid.size()); }
void ClearMinimizedGrid() { g_minimizedGrid.clear(); }

void MinimizeGump(Gump* gump) {
  if (!IsValidObject(gump, __FILE__, __LINE__)) return;
  if (gump->gridSlotX == 0 && gump->gridSlotY == 0 && g_optAutoArrangeMinimized) {
    const int before = MinimizedSlotCount();
    FindFreeMinimizedSlot(gump->gridSlotX, gump->gridSlotY);
    gump->holdsGridSlot = MinimizedSlotCount() > before;
    gump->minimizedX = gump->gridSlotX;
    gump->minimizedY = gump->gridSlotY;
    // The grid's first row lies under the menubar, which stays in front: a form placed there stands
    // at the bar's foot instead, in its column.
    const Rect corner{gump->minimizedX, gump->minimizedY, gump->minimizedX + 1, gump->minimizedY + 1};
    if (MenuBarStands() && ReachesUnderMenuBar(corner)) gump->minimizedY = kMenuBarHeight;
  }
  gump->normalX = gump->x;
  gump->normalY = gump->y;
  gump->minimized = 1;
  gump->x = gump->minimizedX;
  gump->y = gump->minimizedY;
  // The parts the minimized form does not show take neither the keys nor the mouse any more: the next
  // key goes to the speech line, not into a hidden field.
  LetGoOfHiddenPartsOf(gump);
}

void MinimizeStatusGump(Gump* gump) {
  if (!IsValidObject(gump, __FILE__, __LINE__)) return;
  if (gump->layerCount() > 2 && gump->layers[2].bitmap) {
    std::fill(gump->layers[2].bitmap->pixels.begin(), gump->layers[2].bitmap->pixels.end(), 0);
  }
  MinimizeGump(gump);
}

void RestoreMinimizedGump(Gump* gump) {
  if (!IsValidObject(gump, __FILE__, __LINE__)) return;
  gump->minimizedX = gump->x;
  gump->minimizedY = gump->y;
  gump->minimized = 0;
  gump->x = gump->normalX;
  gump->y = gump->normalY;
  // Only a point the gump still holds goes back: after a first restore the same point may have
  // been taken by another window.
  if (gump->holdsGridSlot) {
    ReleaseMinimizedSlot(gump->gridSlotX, gump->gridSlotY);
    gump->holdsGridSlot = false;
  }
  // Likewise the parts of the minimized form that the normal one does not show.
  LetGoOfHiddenPartsOf(gump);
}
