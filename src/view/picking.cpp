/*
 * Turns a game-window point into a world object by adding g_viewOffset and walking the draw order
 * backwards, last cell first and each list from tail to head, so what is drawn last is tested
 * first. PickObjectAt stops at the first object Hits accepts. PickNearestObject considers land
 * only and compares all candidates, and GetMapPositionAt takes its map cell from that result.
 */
#include "view/picking.h"

#include "base/validity.h"

#include <cstdlib>

#include "graphics/art_cache.h"
#include "graphics/rle_art.h"
#include "settings/options.h"
#include "world/house_designer.h"
#include "world/item_drawing.h"
#include "world/roof_cutoff.h"
#include "world/terrain.h"
#include "world/transparency_circle.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

// An object whose draw-flags word is exactly "not drawn" or exactly "translucent" is not picked.
bool SkippedByDrawFlags(uint32_t drawFlags) { return drawFlags == 0x4 || drawFlags == 0x8; }

// Null for an empty cell, which ends the caller's backward loop before it starts.
WorldObject* Tail(WorldObject* head) {
  WorldObject* tail = head;
  while (tail != nullptr && tail->cellNext != nullptr) tail = tail->cellNext;
  return tail;
}

// Right and bottom are exclusive, so two rectangles sharing an edge do not both claim its pixels.
bool Holds(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The 44 x 44 land diamond, u and v from the rectangle's top-left corner.
bool InDiamond(int u, int v) {
  // The centre (22, 22) gives sum 44 and difference 0 and is inside; the corner (0, 0) gives sum 0
  // and is outside.
  const int sum = u + v, difference = v - u;
  return sum > 20 && sum < 66 && difference >= -22 && difference <= 22;
}

// A static the circle fades is skipped at each of its pixels, so the pick goes on to what lies
// behind it.
bool UnderTransparencyCircle(const StaticItem& item) {
  if (HouseDesigner::isActive() || !g_useCircleTrans) return false;
  ViewPlayer player;
  if (KZ_IS_VALID(g_player)) {
    player.exists = true;
    player.dead = g_player->isDead();
    player.z = g_player->z;
  }
  CircleTestObject object;
  object.dynamic = item.isDynamic();
  object.graphic = item.graphic;
  object.z = item.z;
  object.height = item.getHeight();
  object.screenRect = item.screenRect;
  return IsInTransparencyCircle(object, player);
}

bool ItemHit(const StaticItem& item, int u, int v) {
  if (IsNoDrawGraphic(item.graphic)) return false;
  const uint16_t* record = ItemArt(item);
  // Without an art record the item answers through the land diamond instead.
  if (record == nullptr) return InDiamond(u, v);
  if (GetRleImagePixel(record, u, v) != 0) return true;
  // A pile shows a second copy 5 pixels right and down, so point (12, 9) also tests art pixel (7,
  // 4).
  return item.showsAsPile() && GetRleImagePixel(record, u - 5, v - 5) != 0;
}

bool Hits(WorldObject* s, int worldX, int worldY, int ignoreLand) {
  // Passing this test also guarantees that u and v below are not negative.
  if (!Holds(s->screenRect, worldX, worldY)) return false;
  if (s->isHidden() || s->isGumpAnchor() || s->isEffect()) return false;
  const int u = worldX - s->screenRect.left, v = worldY - s->screenRect.top;
  if (s->isLand()) {
    if (ignoreLand || static_cast<LandTile*>(s)->graphic == kInvisibleLandGraphic) return false;
    if (g_undergroundView && s->z > g_undergroundCutZ) return false;
    return InDiamond(u, v);
  }
  if (!s->isObject()) return false;
  auto* item = static_cast<StaticItem*>(s);
  // Tested before the figure branches, so these draw flags exclude mobiles and corpses too.
  if (UnderTransparencyCircle(*item) || SkippedByDrawFlags(item->extraDrawFlags)) return false;
  // Figures answer through their animation frames.
  if (s->isMobile()) return static_cast<Mobile*>(s)->hitTest(worldX, worldY);
  if (s->isCorpse()) return static_cast<Corpse*>(s)->hitTest(worldX, worldY);
  return ItemHit(*item, u, v);
}

}  // namespace

WorldObject* PickObjectAt(int x, int y, int ignoreLand) {
  const int worldX = x + g_viewOffset.x, worldY = y + g_viewOffset.y;
  for (int i = kDrawOrderCount - 1; i >= 0; --i) {
    for (WorldObject* s = Tail(DrawOrderCellHead(i)); s != nullptr; s = s->cellPrev) {
      if (Hits(s, worldX, worldY, ignoreLand)) return s;
    }
  }
  return nullptr;
}

WorldObject* PickNearestObject(int x, int y) {
  // 64-bit sums keep the offset and the distances below from overflowing int.
  const int64_t worldX = int64_t{x} + g_viewOffset.x, worldY = int64_t{y} + g_viewOffset.y;
  WorldObject* nearest = nullptr;
  int64_t best = 0;
  for (int i = kDrawOrderCount - 1; i >= 0; --i) {
    for (WorldObject* s = Tail(DrawOrderCellHead(i)); s != nullptr; s = s->cellPrev) {
      if (!s->isLand()) continue;
      const Rect& r = s->screenRect;
      if (worldX < r.left || worldX >= r.right || worldY < r.top || worldY >= r.bottom) continue;
      const int64_t centreX = (int64_t{r.left} + r.right) / 2, centreY = (int64_t{r.top} + r.bottom) / 2;
      const int64_t distance = std::llabs(worldX - centreX) + std::llabs(worldY - centreY);
      // The strict comparison keeps the first land found on a tie, which is the front-most because
      // of the walk's direction.
      if (nearest == nullptr || distance < best) {
        nearest = s;
        best = distance;
      }
    }
  }
  return nearest;
}

void GetMapPositionAt(int x, int y, int& mapX, int& mapY) {
  const WorldObject* land = PickNearestObject(x, y);
  mapX = land ? land->x : -1;
  mapY = land ? land->y : -1;
}

WorldObject* FindObjectAtScreenPoint(int x, int y) {
  WorldObject* object = PickObjectAt(x, y, 1);
  // Only the front-most hit is examined: a static in front gives null even when a dynamic object
  // lies behind it.
  if (!KZ_IS_VALID(object) || !object->isDynamic()) return nullptr;
  return object;
}
