/*
 * Decides whether the player can step to a neighbouring cell and at what height.
 * CollectCellSurfaces turns a cell's land, items and, in some cases, mobiles into entries whose
 * kind bits tell what blocks and what can be stood on under the current walk mode. SourceRange
 * works out from the cell being left how low and high a step may reach, and ChooseStepHeight picks
 * a height among the target cell's entries. CanStepFrom joins the two, and ResolveStep applies
 * them to the player's predicted position. A height of -128 means no step.
 */
#include "world/walkability.h"

#include <algorithm>
#include <cstdlib>

#include "world/house_designer.h"
#include "world/movement.h"
#include "world/player_state.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kWaterMount = 16051;
constexpr int kNoHeight = -128;

bool IsSkippedLandGraphic(int graphic) { return graphic == 2 || (graphic >= 430 && graphic <= 437) || graphic == 475; }

bool IsGhostPassableGraphic(int graphic) {
  return graphic == 1682 || graphic == 1781 || graphic == 1782 || graphic == 2118 || graphic == 2163;
}

bool IsAlwaysPassableServerItem(int graphic) { return (graphic >= 14662 && graphic <= 14692) || graphic == 130; }

// Clamping keeps a sum near the limit from wrapping: 32760 + 16 becomes 32767, not a negative
// height.
int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

bool AddLandEntry(SurfaceEntry& e, const LandTile* land, int mode) {
  if (IsSkippedLandGraphic(land->graphic)) return false;
  const uint32_t flags = GetLandTileData(land->graphic).flags;
  // 7 is the sum of the bits 1, 2 and 4 that AddItemEntry also hands out, and 1 is the first
  // alone. Mode 3 turns the usual rule round: wet land gets 7 and all other land 1.
  if (mode == 3) e.kind = (flags & kTileWet) ? 7 : 1;
  else e.kind = (flags & kTileImpassable) ? 1 : 7;
  e.lowZ = Clamp16(land->getLowestZ());
  e.highZ = Clamp16(land->getSurfaceZ());
  e.height = Clamp16(e.highZ - e.lowZ);
  e.object = land;
  return true;
}

bool AddItemEntry(SurfaceEntry& e, const StaticItem* item, int mode) {
  const uint32_t flags = item->getTileFlags();
  uint16_t kind = 0;
  if (mode == 3) {
    if (!(flags & kTileWet)) return false;
    kind = 6;
  } else {
    if (flags & (kTileImpassable | kTileSurface)) kind = 1;
    // A passable surface gets 1 + 2 = 3, or 7 if it is a bridge as well; a passable bridge that is
    // no surface gets 4; an impassable item stays at 1.
    if (!(flags & kTileImpassable)) {
      if (flags & kTileSurface) kind += 2;
      if (flags & kTileBridge) kind += 4;
    }
  }
  const bool serverItem = item->isDynamic();
  if (mode == 1 && (IsGhostPassableGraphic(item->graphic) || (serverItem && item->isMovable()) || (flags & kTileGhostPassable)))
    kind &= static_cast<uint16_t>(~kSurfaceBlocks);
  if (serverItem && IsAlwaysPassableServerItem(item->graphic)) kind &= static_cast<uint16_t>(~kSurfaceBlocks);
  // An item left without bits, such as a plain obstacle whose blocking was just removed, gives no
  // entry.
  if (kind == 0) return false;
  // The item's surface z, from the flags and height already at hand.
  const int height = item->getHeight();
  e.kind = kind;
  e.lowZ = item->z;
  // A bridge is stood on at half its height, rounded down: z 10 and height 5 give highZ 12. The
  // full height is kept in e.height, from which SourceRange gets the upper end, 15.
  e.highZ = Clamp16(item->z + ((flags & kTileBridge) ? height >> 1 : height));
  e.height = Clamp16(height);
  e.object = item;
  return true;
}

bool EntryOrder(const SurfaceEntry& a, const SurfaceEntry& b) {
  if (a.lowZ != b.lowZ) return a.lowZ < b.lowZ;
  return a.height < b.height;
}

MobileCellIndex* g_mobileCellIndex = nullptr;

bool CellBefore(const MobileCellIndex::Entry& a, const MobileCellIndex::Entry& b) {
  return a.x != b.x ? a.x < b.x : a.y < b.y;
}

}  // namespace

int GetWalkMode() {
  if (g_player == nullptr) return 0;
  if (g_player->isDead() || g_player->graphic == 987) return 1;
  const Item* mount = g_player->layers[kMountLayer];
  if (g_player->isMounted() && mount != nullptr && mount->graphic == kWaterMount) return 3;
  return 0;
}

// Takes a snapshot of the mobiles and makes it the index CollectCellSurfaces uses. Mobiles that
// move later are not followed, so it should live only for a short run of queries. Nested indexes
// have to be destroyed in reverse order, as each puts back the one before it.
MobileCellIndex::MobileCellIndex() : m_previous(g_mobileCellIndex) {
  for (const Mobile* m = g_mobileList.head; m != nullptr; m = m->mobileNext) {
    if (m->isPlayer()) continue;
    m_entries.push_back({m->x, m->y, m->z, !m->isDead() && !(m->serverFlags & 0x10)});
  }
  // The stable sort keeps mobiles of one cell in list order, so the index yields entries in the
  // same order as the list walk.
  std::stable_sort(m_entries.begin(), m_entries.end(), CellBefore);
  g_mobileCellIndex = this;
}

MobileCellIndex::~MobileCellIndex() { g_mobileCellIndex = m_previous; }

const MobileCellIndex::Entry* MobileCellIndex::find(int x, int y, const Entry*& end) const {
  // A cell beyond 16 bits holds no mobile: the list walk compares the widened fields.
  if (x != static_cast<int16_t>(x) || y != static_cast<int16_t>(y)) {
    end = m_entries.data();
    return end;
  }
  const Entry key{static_cast<int16_t>(x), static_cast<int16_t>(y), 0, false};
  auto [first, last] = std::equal_range(m_entries.begin(), m_entries.end(), key, CellBefore);
  // The matches run from the returned pointer up to end; without a match the two are equal and the
  // caller's loop does not run.
  end = m_entries.data() + (last - m_entries.begin());
  return m_entries.data() + (first - m_entries.begin());
}

WorldObject* GetTopObjectInCell(int x, int y) {
  WorldObject* top = g_worldGrid.head(x, y);
  if (top == nullptr) return nullptr;
  while (top->cellNext) top = top->cellNext;
  // A floor laid on a multi's own floor piece answers with the piece under it.
  WorldObject* under = top->cellPrev;
  // CollectCellSurfaces starts from this answer and goes down, so a floor passed over here adds no
  // entry of its own.
  if (under && top->isObject() && (top->getTileFlags() & kTileSurface) && under->isObject() &&
      static_cast<StaticItem*>(under)->isMultiComponent() && (under->getTileFlags() & kTileRoof))
    return under;
  return top;
}

int CollectCellSurfaces(SurfaceEntry* entries, int x, int y, int mode) {
  int count = 0;
  for (const WorldObject* o = GetTopObjectInCell(x, y); o != nullptr && count < kMaxCellSurfaces; o = o->cellPrev) {
    if (o->isEffect()) continue;
    if (o->isLand()) {
      // The slot counts only when the function returns true; otherwise the next object reuses it.
      if (AddLandEntry(entries[count], static_cast<const LandTile*>(o), mode)) ++count;
      continue;
    }
    if (!o->isObject() || o->isMobile()) continue;
    if (AddItemEntry(entries[count], static_cast<const StaticItem*>(o), mode)) ++count;
  }
  // Mobiles are considered only on facet 0, and not in mode 1 or while the player has flag 0x10.
  if (g_currentFacet != 0 || mode == 1 || (g_player && (g_player->serverFlags & 0x10))) return count;
  // A rested player walks through mobiles: in mode 0 none would give an entry.
  const bool tired = g_player && g_player->stamina != g_player->staminaMax;
  if (mode == 0 && !tired) return count;
  if (g_mobileCellIndex != nullptr) {
    const MobileCellIndex::Entry* end = nullptr;
    for (const MobileCellIndex::Entry* m = g_mobileCellIndex->find(x, y, end); m != end && count < kMaxCellSurfaces;
         ++m) {
      if (mode == 0) {
        if (!m->blocksWhenTired) continue;
        entries[count++] = {kSurfaceBlocks, m->z, Clamp16(m->z + 16), 16, nullptr};
      } else if (mode == 3) {
        // Kind 0 neither blocks nor can be stood on, so ChooseStepHeight passes over the entry,
        // though it takes up a slot.
        entries[count++] = {0, m->z, Clamp16(m->z + 16), 16, nullptr};
      }
    }
    return count;
  }
  // Without an index the whole mobile list is walked, with the same tests made on the live fields.
  for (Mobile* m = g_mobileList.head; m != nullptr && count < kMaxCellSurfaces; m = m->mobileNext) {
    if (m->x != x || m->y != y || m->isPlayer()) continue;
    if (mode == 0) {
      if (m->isDead() || (m->serverFlags & 0x10)) continue;
      entries[count++] = {kSurfaceBlocks, m->z, Clamp16(m->z + 16), 16, nullptr};
    } else if (mode == 3) {
      entries[count++] = {0, m->z, Clamp16(m->z + 16), 16, nullptr};
    }
  }
  return count;
}

namespace {

// Gives the heights a step may start from and reach. Land at or below z counts with its edge
// towards the direction, so a slope changes the reach. On a bridge with lowZ 10 and height 10,
// stood on at 15, low becomes 10 and high 20; the final 2 is added for a small rise, giving 22.
void SourceRange(const SurfaceEntry* entries, int count, int z, int direction, int& low, int& high) {
  low = kNoHeight;
  high = z;
  for (int i = 0; i < count; ++i) {
    const SurfaceEntry& e = entries[i];
    if (e.object && e.object->isLand()) {
      if (e.highZ <= z) {
        const int edge = e.object->getEdgeZ(direction);
        low = std::max(low, edge);
        high = std::max(high, edge);
      }
      continue;
    }
    if ((e.kind & kSurfaceBlocks) && e.highZ <= z) low = std::max(low, static_cast<int>(e.highZ));
    if ((e.kind & kSurfaceBridge) && e.highZ == z) {
      high = std::max(high, e.lowZ + e.height);
      low = std::min(low, static_cast<int>(e.lowZ));
    }
  }
  high += 2;
}

}  // namespace

void GetSourceCellRange(int& low, int& high, int x, int y, int z, int direction, int mode) {
  const int d = direction & 7;
  SurfaceEntry entries[kSurfaceArraySize];
  // x and y name the target cell, so the source lies one step back against the direction.
  const int count = CollectCellSurfaces(entries, x - kDirectionDx[d], y - kDirectionDy[d], mode);
  SourceRange(entries, count, z, d, low, high);
}

// Sorts the caller's array in place and appends one entry, so the array needs a free slot beyond
// count. Returns the standing height nearest the start among those that are reachable and have 16
// units of room above, or -128.
int ChooseStepHeight(SurfaceEntry* entries, int count, int z, int low, int high) {
  // A cell holds a handful of entries: an insertion sort keeps equal ones in order without the
  // buffer a library stable sort allocates.
  for (int i = 1; i < count; ++i) {
    const SurfaceEntry moving = entries[i];
    int j = i;
    for (; j > 0 && EntryOrder(moving, entries[j - 1]); --j) entries[j] = entries[j - 1];
    entries[j] = moving;
  }
  // A blocker at 128 closes the cell from above, so the open space over the highest real entry is
  // tested like any other gap.
  entries[count++] = {kSurfaceBlocks, 128, 128, 128, nullptr};
  const int zStart = std::max(z, low);
  int best = 1000000, result = kNoHeight, ceiling = low, floor = kNoHeight;
  for (int i = 0; i < count; ++i) {
    const SurfaceEntry& e = entries[i];
    if (!(e.kind & kSurfaceBlocks)) continue;
    // Walks up from blocker to blocker. With flat land at 0 and an obstacle at 10 the gap is under
    // 16, so nothing is chosen there and the ceiling rises to the obstacle's top.
    if (e.lowZ - ceiling >= 16) {
      for (int j = i - 1; j >= 0; --j) {
        const SurfaceEntry& s = entries[j];
        if (!(s.kind & (kSurfaceStandable | kSurfaceBridge))) continue;
        // Leaves out surfaces lying under the top of a blocker already passed, and those with less
        // than 16 units up to this one.
        if (s.highZ < floor || e.lowZ - s.highZ < 16) continue;
        // A bridge is judged by its low end: with high at 2, one with lowZ 0 and highZ 5 can still
        // be climbed.
        const bool reachable = ((s.kind & kSurfaceStandable) && s.highZ <= high) || ((s.kind & kSurfaceBridge) && s.lowZ <= high);
        if (!reachable) continue;
        const int distance = std::abs(zStart - s.highZ);
        if (distance < best) {
          best = distance;
          result = s.highZ;
        }
      }
    }
    ceiling = std::max(ceiling, static_cast<int>(e.highZ));
    // Differs from ceiling only in its start: ceiling begins at low, floor at -128, so a surface
    // below low is not ruled out by floor alone.
    floor = std::max(floor, static_cast<int>(e.highZ));
  }
  return result;
}

// Collects the source cell once, so that CanStepFrom can test several directions from it without
// collecting it again.
void PrepareStepSource(StepSource& source, int x, int y, int z) {
  source.mode = GetWalkMode();
  source.x = x;
  source.y = y;
  source.z = z;
  source.count = CollectCellSurfaces(source.entries, x, y, source.mode);
}

bool CanStepFrom(const StepSource& source, int direction, int* zOut) {
  // While the house designer is active any step is allowed and the height stays as it is.
  if (HouseDesigner::isActive()) {
    if (zOut) *zOut = source.z;
    return true;
  }
  const int d = direction & 7;
  int low = 0, high = 0;
  SourceRange(source.entries, source.count, source.z, d, low, high);
  SurfaceEntry entries[kSurfaceArraySize];
  const int count = CollectCellSurfaces(entries, source.x + kDirectionDx[d], source.y + kDirectionDy[d], source.mode);
  const int result = ChooseStepHeight(entries, count, source.z, low, high);
  if (zOut) *zOut = result;
  return result != kNoHeight;
}

// x and y are the target cell, but z is the height in the cell being left.
bool CanStepTo(int x, int y, int z, int direction, int* zOut) {
  if (HouseDesigner::isActive()) {
    if (zOut) *zOut = z;
    return true;
  }
  const int d = direction & 7;
  StepSource source;
  PrepareStepSource(source, x - kDirectionDx[d], y - kDirectionDy[d], z);
  return CanStepFrom(source, d, zOut);
}

// Returns true for a step or a mere turn. With move set, zOut tells them apart, being -128 for a
// turn; without move, zOut is not written. The direction may come back changed when a diagonal is
// replaced by one of its sides.
bool ResolveStep(int& direction, int& zOut, int move) {
  const int facing = CurrentFacing();
  direction &= 7;
  if (!move) return direction != facing;
  int x = 0, y = 0, z = 0;
  PredictPlayerPosition(x, y, z);
  const bool fold = g_terrain.x < g_wrapWidth;
  auto neighbour = [&](int d, int& nx, int& ny) {
    nx = x + kDirectionDx[d];
    ny = y + kDirectionDy[d];
    if (fold) {
      nx = FoldOnce(nx, g_wrapWidth);
      ny = FoldOnce(ny, g_wrapHeight);
    }
  };
  int nx = 0, ny = 0;
  zOut = kNoHeight;
  if (direction % 2 == 0) {
    neighbour(direction, nx, ny);
    if (CanStepTo(nx, ny, z, direction, &zOut)) return true;
    zOut = kNoHeight;
    return direction != facing;
  }
  // The directions on either side of the diagonal: 7 gives 6 and 0.
  const int left = direction - 1, right = (direction + 1) % 8;
  neighbour(direction, nx, ny);
  const bool diagonal = CanStepTo(nx, ny, z, direction, &zOut);
  int zLeft = kNoHeight, zRight = kNoHeight;
  neighbour(left, nx, ny);
  const bool leftOpen = CanStepTo(nx, ny, z, left, &zLeft);
  neighbour(right, nx, ny);
  const bool rightOpen = CanStepTo(nx, ny, z, right, &zRight);
  // The diagonal needs both sides open as well, so corners are not cut. Failing that, the right
  // side is tried before the left.
  if (diagonal && leftOpen && rightOpen) return true;
  if (rightOpen) {
    direction = right;
    zOut = zRight;
    return true;
  }
  if (leftOpen) {
    direction = left;
    zOut = zLeft;
    return true;
  }
  // Needed because the diagonal test may have left a valid height here although both sides are
  // blocked.
  zOut = kNoHeight;
  return direction != facing;
}
