// Drawing a rectangle of the world: every object of the grid that meets it, in the draw order,
// each clipped to the rectangle.
#include <algorithm>

#include "graphics/back_buffer.h"
#include "graphics/rle_art.h"
#include "world/world_grid.h"
#include "world/world_object.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

// Edges included: an object whose rectangle only touches the drawn one is drawn (clipped to nothing).
bool Meets(const Rect& a, const Rect& b) {
  return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

void ClearRect(const Rect& rect) {
  const BlitTarget& target = GetBlitTarget();
  for (int y = rect.top; y < rect.bottom; ++y) std::fill_n(target.pixelAt(rect.left, y), rect.right - rect.left, 0);
}

// A hidden item of the splashed kind is still drawn, translucent: its tile is flagged 0x8 while it
// draws.
void DrawHiddenTranslucent(WorldObject* object, const Rect& clip) {
  auto* item = static_cast<StaticItem*>(object);
  const int tile = item->graphic + item->increment;
  const uint32_t saved = GetItemTileFlags(tile);
  SetItemTileFlags(tile, saved | 0x8);
  object->draw(clip);
  SetItemTileFlags(tile, saved);
}

}  // namespace

void DrawWorldRect(const Rect& rect, uint16_t* base, ptrdiff_t origin) {
  if (rect.isEmpty() || base == nullptr) return;
  SetBlitTargetOrigin(base, origin, g_backBufferSize.width);
  const Rect world{rect.left + g_viewOffset.x, rect.top + g_viewOffset.y, rect.right + g_viewOffset.x,
                   rect.bottom + g_viewOffset.y};
  if (g_undergroundView) ClearRect(rect);
  WorldWalkGuard guard;
  for (int i = 0; i < kDrawOrderCount; ++i) {
    for (WorldObject* object = DrawOrderCellHead(i); object != nullptr; object = object->cellNext) {
      if (!Meets(object->screenRect, world)) continue;
      if (!object->isHidden()) {
        object->draw(rect);
      } else if (object->isObject() && (object->getTileFlags() & kTileCanopy)) {
        DrawHiddenTranslucent(object, rect);
      }
    }
  }
}
