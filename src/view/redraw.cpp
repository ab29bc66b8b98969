#include "view/redraw.h"

#include "view/view_hooks.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "settings/options.h"
#include "view/cursor.h"
#include "view/lights.h"
#include "view/picking.h"
#include "world/house_designer.h"
#include "world/multi_preview.h"
#include "world/world_grid.h"

ViewHooks g_viewHooks;

namespace {

std::vector<Rect> g_redrawnRects;

// Draws the world into the rectangles that cover the listed ones, in one walk, then the light pass
// into each. Each lies on one side of the seam, so origin + y*W + x stays inside the buffer for every
// pixel of it.
void RedrawListedRects() {
  static std::vector<Rect> cover;
  static std::vector<WorldDrawTarget> targets;
  CoverDirtyRects(cover);
  targets.clear();
  for (const Rect& r : cover) {
    if (std::optional<ptrdiff_t> origin = RingOriginOfRect(r)) targets.push_back({r, *origin});
  }
  DrawWorldRects(targets, g_backBuffer);
  for (const WorldDrawTarget& t : targets) {
    g_redrawnRects.push_back(t.rect);
    if (g_optColoredLighting) {
      RenderColoredLight(t.rect, g_backBuffer, t.origin);
    } else {
      RenderLight(t.rect, g_backBuffer, t.origin);
    }
  }
}

// The preview's ghost objects follow the cursor's map cell every frame, only while the world view is
// the window under the cursor: the cursor's point is taken in the game area (and, with the house
// designer placing, on the designer's floor).
void PlaceMultiPreviewAtCursor() {
  int x = 0, y = 0;
  GetCursorPosition(x, y);
  if (!g_viewHooks.worldViewUnderPoint || !g_viewHooks.worldViewUnderPoint(x, y)) return;
  x -= g_gameAreaPosition.x;
  y -= g_gameAreaPosition.y;
  const int mode = HouseDesigner::getMode();
  if (mode == 0 || mode == 2 || mode == 3 || mode == 4) y += HouseDesigner::getFloorPixelOffset();
  int mapX = -1, mapY = -1;
  GetMapPositionAt(x, y, mapX, mapY);
  // Without a cell under the cursor there is nowhere to stand: no ghosts this frame.
  if (mapX < 0 || mapY < 0) return;
  g_multiPreview->draw(mapX, mapY);
}

}  // namespace

void RedrawDirtyRects() {
  g_redrawnRects.clear();
  const bool preview = IsMultiPreviewActive();
  if (preview) PlaceMultiPreviewAtCursor();
  if (g_backBuffer) {
    RedrawListedRects();
  }
  g_fullRedrawPending = false;
  g_dirtyRectCount = 0;
  if (preview) {
    g_dirtyRectsRaisedCap = true;
    ReleasePreviewObjects();
    g_dirtyRectsRaisedCap = false;
  }
}

const std::vector<Rect>& RedrawnWorldRects() { return g_redrawnRects; }
