/*
 * Finds the height from which the world is cut away over the player, and tells for land, items and
 * mobiles whether each is hidden. UpdateRoofCutoff looks above the player's head, flood fills the
 * joined roof, refreshes the in-front flags cached in the canopy items and then settles
 * g_roofCutoff. The hidden tests read these globals and the underground cut, so they are only as
 * fresh as the last update.
 */
#include "world/roof_cutoff.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/dirty_rects.h"
#include "graphics/land_tiles.h"
#include "world/follow_view.h"
#include "world/house_designer.h"
#include "world/terrain.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

int32_t g_roofCutoff = kNoRoofCut;
int32_t g_roofZ = kNoRoofCut;
bool g_hiddenRefresh = false;

namespace {

// Must be cleared before a new fill, or cells marked by the previous one would stop it early.
uint8_t g_roofVisited[kWorldGridCells];

struct GraphicGroup {
  int first, last;
};
constexpr GraphicGroup kGraphicGroups[] = {{3397, 3404}, {3405, 3411}, {3420, 3426}, {3427, 3433}, {3443, 3449},
                                           {3450, 3455}, {3463, 3467}, {3468, 3472}, {4798, 4807}};

// Objects that can be a ceiling or roof piece: items and statics, never land, mobiles, bands or
// effects.
bool IsPieceCandidate(const WorldObject* s) { return s->isObject() && !s->isMobile(); }

// Land exactly at cutZ counts for items, which pass inclusive, but not for mobiles.
bool LandBeforeReaches(const WorldObject& object, int32_t cutZ, bool inclusive) {
  int32_t top = 0;
  return HighestLandBefore(object, top) && (inclusive ? top >= cutZ : top > cutZ);
}

// The in-front rule of an item with tile flag 0x20000: it hides the player when it overlaps the
// player's picture and stands further down the screen. A grouped graphic answers for its whole
// group on its own screen row.
bool ComputeInFrontHidden(const StaticItem& item) {
  // Used unchecked: IsItemHidden has already ruled out an invalid player before it calls here.
  const PlayerMobile* player = g_player;
  const Rect& playerRect = player->screenRect;
  const int playerRow = player->x + player->y;
  const int row = item.x + item.y;
  int first, last;
  if (!FindGraphicGroup(item.graphic, first, last)) {
    return item.screenRect.overlaps(playerRect) && playerRow < row;
  }
  for (StaticItem* other = g_canopyList.head; other != nullptr; other = other->canopyNext) {
    if (!other->inCell || other->graphic < first || other->graphic > last) continue;
    if (!other->screenRect.overlaps(playerRect)) continue;
    const int otherRow = other->x + other->y;
    if (otherRow <= playerRow || otherRow != row) continue;
    // For item 3400 a member 3402 counts only at distance 2, so group graphics standing at another
    // spacing are not taken for parts of the same object.
    const int distance = WrapDistance({other->x, other->y, other->z}, {item.x, item.y, item.z});
    if (distance == std::abs(other->graphic - item.graphic)) return true;
  }
  return false;
}

// Mobiles are turned away before isHidden is asked, so IsMobileHidden cannot call itself through
// them. A piece that is itself hidden gives no cover.
bool IsCover(const WorldObject* s, int32_t mobileZ) {
  if (s->isMobile() || s->isLand() || s->isGumpAnchor()) return false;
  if (s->z < mobileZ + 20) return false;
  if ((s->getTileFlags() & (kTileRoof | kTileSurface)) == 0) return false;
  return !s->isHidden();
}

bool CellHoldsCover(int x, int y, int32_t mobileZ) {
  for (const WorldObject* s = g_worldGrid.head(x, y); s != nullptr; s = s->cellNext) {
    if (IsCover(s, mobileZ)) return true;
  }
  return false;
}

}  // namespace

bool FindGraphicGroup(int graphic, int& first, int& last) {
  for (const GraphicGroup& g : kGraphicGroups) {
    if (graphic >= g.first && graphic <= g.last) {
      first = g.first;
      last = g.last;
      return true;
    }
  }
  return false;
}

void ClearRoofVisited() { std::memset(g_roofVisited, 0, sizeof g_roofVisited); }

// Passes the z of the piece found here on to the four neighbours, so a roof may slope by up to 6
// per cell: 20, 14, 8 gives 8, but a 30 beside a 20 is not joined. A cell is marked before
// anything else, which ends the recursion.
int32_t FloodFillRoofZ(int32_t low, int x, int y, int32_t referenceZ) {
  uint8_t& visited = g_roofVisited[WorldGrid::indexOf(x, y)];
  if (visited) return low;
  visited = 1;
  const WorldObject* piece = nullptr;
  for (const WorldObject* s = g_worldGrid.head(x, y); s != nullptr; s = s->cellNext) {
    if (!IsPieceCandidate(s) || (s->getTileFlags() & kTileRoof) == 0) continue;
    if (std::abs(referenceZ - s->z) > 6) continue;
    piece = s;
    break;
  }
  if (piece == nullptr) return low;
  const int32_t z = piece->z;
  int32_t result = std::min(low, z);
  result = FloodFillRoofZ(result, x - 1, y, z);
  result = FloodFillRoofZ(result, x + 1, y, z);
  result = FloodFillRoofZ(result, x, y - 1, z);
  result = FloodFillRoofZ(result, x, y + 1, z);
  return result;
}

void UpdateRoofCutoff() {
  const int32_t oldCutoff = g_roofCutoff;
  const int32_t oldRoofZ = g_roofZ;
  g_roofCutoff = g_roofZ = kNoRoofCut;
  PlayerMobile* player = g_player;
  if (!KZ_IS_VALID(player) || !player->inCell) return;
  const int32_t playerZ = player->z;

  // A ceiling or upper floor over the player's own cell.
  for (const WorldObject* s = g_worldGrid.head(player->x, player->y); s != nullptr; s = s->cellNext) {
    // g_roofCutoff doubles as the running minimum. With the player at z 0, a piece at 14 is
    // ignored and one at 15 counts.
    if (!IsPieceCandidate(s) || s->z >= g_roofCutoff || s->z <= playerZ + 14) continue;
    const uint32_t flags = s->getTileFlags();
    if (flags & (kTileCanopy | kTileNoCeiling)) continue;
    if ((flags & kTileRoof) == 0 || (flags & kTileSurface) != 0) g_roofCutoff = s->z;
  }
  g_roofZ = g_roofCutoff;

  // A roof one cell down the screen: the lowest z of the roof joined to it.
  for (const WorldObject* s = g_worldGrid.head(player->x + 1, player->y + 1); s != nullptr; s = s->cellNext) {
    if (!IsPieceCandidate(s) || s->z >= g_roofCutoff || s->z <= playerZ + 14) continue;
    const uint32_t flags = s->getTileFlags();
    if ((flags & (kTileNoCeiling | kTileSurface)) != 0 || (flags & kTileRoof) == 0) continue;
    g_roofCutoff = s->z;
    // Each lower piece in this cell starts a fill of its own, whose result replaces the earlier
    // one.
    ClearRoofVisited();
    g_roofZ = FloodFillRoofZ(s->z, s->x, s->y, s->z);
  }

  g_hiddenRefresh = true;
  for (StaticItem* item = g_canopyList.head; item != nullptr; item = item->canopyNext) {
    if (!item->inCell) continue;
    // Read before isHidden, which may overwrite hiddenByRoof while g_hiddenRefresh is set.
    const bool cached = item->hiddenByRoof != 0;
    if (item->isHidden() != cached) InvalidateObjectRect(item);
  }
  g_hiddenRefresh = false;

  // The cutoff stays at least 16 above the player even if the joined roof slopes lower: at player
  // z 0, a g_roofZ of 5 gives 16 and one of 20 gives 20.
  g_roofCutoff = std::max(g_roofZ, playerZ + 16);
  if (g_roofCutoff != oldCutoff || g_roofZ != oldRoofZ) InvalidateScreen();
}

bool IsLandHidden(const LandTile& land) {
  if (!land.inCell) return true;
  return g_undergroundView && land.z > g_undergroundCutZ;
}

bool IsStretchedLandHidden(const StretchedLandTile& land) {
  if (!land.inCell) return true;
  if (!g_undergroundView) return false;
  const int8_t* c = land.corners;  // top, right, bottom, left
  int first, second;
  if (ChooseLandTriangleSplit(c[0], c[1], c[2], c[3])) {
    first = std::max({c[0], c[1], c[2]});
    second = std::max({c[2], c[3], c[0]});
  } else {
    first = std::max({c[0], c[1], c[3]});
    second = std::max({c[1], c[2], c[3]});
  }
  // Both triangles need a corner above the cut. With a cut of 20 and only the right corner at 30,
  // the tile stays when split from top to bottom and goes when split from left to right, where
  // both triangles share that corner.
  return first > g_undergroundCutZ && second > g_undergroundCutZ;
}

bool IsItemHidden(const StaticItem& item) {
  if (!item.inCell || !KZ_IS_VALID(g_player)) return true;
  if (g_undergroundView) {
    if (item.z >= g_undergroundCutZ || LandBeforeReaches(item, g_undergroundCutZ, true)) return true;
  }
  if (item.z >= g_roofCutoff) return true;
  const uint32_t flags = item.getTileFlags();
  if (flags & kTileRoof) {
    // At a cutoff of 20, roof pieces of a multi go from z 17 up, designer roof graphics from 14.
    const int32_t margin = HouseDesigner::isDesignerRoofGraphic(item.graphic) ? 6 : 3;
    if (HouseDesigner::isActive() || item.isMultiComponent()) {
      if ((HouseDesigner::isActive() || (flags & kTileKeptRoof) == 0) && item.z >= g_roofCutoff - margin) return true;
    } else if ((flags & kTileKeptRoof) == 0 && g_roofCutoff != kNoRoofCut) {
      return true;
    }
  }
  if (flags & kTileNeverShown) return true;
  if (HouseDesigner::hidesObject(&item)) return true;
  if ((flags & kTileCanopy) == 0) return false;
  // Outside the refresh the cached flag answers, which spares a walk through g_canopyList.
  if (!g_hiddenRefresh) return item.hiddenByRoof != 0;
  const bool hidden = ComputeInFrontHidden(item);
  item.hiddenByRoof = hidden ? 1 : 0;
  return hidden;
}

bool IsMobileHidden(const Mobile& mobile) {
  if (!mobile.inCell || mobile.z >= g_roofCutoff) return true;
  if (g_undergroundView && LandBeforeReaches(mobile, g_undergroundCutZ, false)) return true;
  const int x = mobile.x, y = mobile.y;
  const int32_t z = mobile.z;
  // All five cells must be covered; a single open one keeps the mobile visible.
  return CellHoldsCover(x, y, z) && CellHoldsCover(x + 1, y + 1, z) && CellHoldsCover(x + 1, y, z) &&
         CellHoldsCover(x, y + 1, z) && CellHoldsCover(x + 2, y + 2, z);
}
