#include "view/redraw.h"

#include "view/view_hooks.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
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

// Draws one listed rectangle from the ring start. The rectangle lies on one side of the seam, so
// origin + y*W + x stays inside the buffer for every pixel of it.
void RedrawRect(Rect r) {
  r = ClampToGameWindow(r);
  if (r.isEmpty()) return;
  std::optional<ptrdiff_t> origin = RingOriginOfRect(r);
  if (!origin) return;
  DrawWorldRect(r, g_backBuffer, *origin);
  if (g_optColoredLighting) {
    RenderColoredLight(r, g_backBuffer, *origin);
  } else {
    RenderLight(r, g_backBuffer, *origin);
  }
}

// The preview's ghost objects follow the cursor's map cell every frame. Only over the world view,
// with the house designer placing, is the position taken relative to the game area and the
// designer's floor; elsewhere the window position stands as it is.
void PlaceMultiPreviewAtCursor() {
  int x = 0, y = 0;
  GetCursorPosition(x, y);
  const int mode = HouseDesigner::getMode();
  const bool overWorldView = g_viewHooks.worldViewUnderPoint && g_viewHooks.worldViewUnderPoint(x, y);
  if (overWorldView && (mode == 0 || mode == 2 || mode == 3 || mode == 4)) {
    x -= g_gameAreaPosition.x;
    y -= g_gameAreaPosition.y - HouseDesigner::getFloorPixelOffset();
  }
  int mapX = -1, mapY = -1;
  GetMapPositionAt(x, y, mapX, mapY);
  // Without a cell under the cursor there is nowhere to stand: no ghosts this frame.
  if (mapX < 0 || mapY < 0) return;
  g_multiPreview->draw(mapX, mapY);
}

}  // namespace

void RedrawDirtyRects() {
  const bool preview = IsMultiPreviewActive();
  if (preview) PlaceMultiPreviewAtCursor();
  if (g_backBuffer) {
    for (int i = 0; i < g_dirtyRectCount; ++i) RedrawRect(g_dirtyRects[i]);
  }
  g_fullRedrawPending = false;
  g_dirtyRectCount = 0;
  if (preview) {
    g_dirtyRectsRaisedCap = true;
    ReleasePreviewObjects();
    g_dirtyRectsRaisedCap = false;
  }
}
