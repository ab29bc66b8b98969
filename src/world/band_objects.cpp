/*
 * Cuts the part of a figure's picture below its base line into bands and files each one as a
 * separate world object. AttachBandObjects filters the owners and asks for their cell,
 * PlaceBandObjects works out the rows, and MakeBand builds and inserts each piece. A band holds no
 * picture: its draw calls the owner's draw with a narrower clip while g_drawingThroughAnchor is
 * set. The constructor links a band into the owner's list and the destructor unlinks it, which is
 * what lets ReleaseBandObjects empty the list from the front.
 */
#include "world/band_objects.h"

#include <algorithm>

#include "base/report.h"
#include "world/world_grid.h"
#include "world/body_conversion.h"
#include "world/terrain.h"
#include "world/world_objects.h"

bool g_drawingThroughAnchor = false;

namespace {

struct MountBody {
  uint16_t graphic;
  uint16_t body;
};
// Searched from the front by GetMountBody; two graphics may share a body, as 16027 and 16029 both
// give 192.
constexpr MountBody kMountBodies[] = {
    {16016, 276}, {16017, 277}, {16018, 284}, {16020, 243}, {16021, 169}, {16023, 195}, {16024, 194},
    {16026, 193}, {16027, 192}, {16028, 191}, {16029, 192}, {16030, 190}, {16032, 226}, {16033, 228},
    {16034, 204}, {16035, 210}, {16036, 218}, {16037, 219}, {16038, 220}, {16039, 116}, {16040, 117},
    {16041, 114}, {16042, 115}, {16043, 170}, {16044, 171}, {16045, 132}, {16047, 120}, {16048, 121},
    {16049, 119}, {16050, 118}, {16051, 144}, {16052, 122}, {16053, 177}, {16054, 178}, {16055, 179},
    {16056, 188}, {16058, 187}, {16059, 793}, {16060, 791}, {16061, 794}, {16062, 799}};

// Mounts whose picture reaches half a band above the rider's base line.
bool HasRaisedMountBand(int graphic) {
  return graphic == 16016 || graphic == 16020 || graphic == 16024 || graphic == 16061 || graphic == 16062;
}

// The mount layer counts only while the mobile reports itself mounted and the item is still a live
// object; otherwise the rider is treated as being on foot.
const Item* MountOf(const Mobile& mobile) {
  const Item* mount = mobile.layers[kMountLayer];
  return mobile.isMounted() && KZ_IS_VALID(mount) ? mount : nullptr;
}

// The 64-bit parameters let callers add offsets without overflow; the values are narrowed here.
// The new band needs no other holder, because its constructor has already put it in the owner's
// list.
void MakeBand(ContainerItem* owner, int64_t cellX, int64_t cellY, int64_t top, int64_t bottom) {
  auto* band = new GumpWorldObject(static_cast<int>(cellX), static_cast<int>(cellY), static_cast<int32_t>(top),
                                   static_cast<int32_t>(bottom), owner);
  // Inserted by the band's own x and y, which the constructor narrowed to 16 bits, so the cell and
  // the stored position agree.
  InsertIntoCellAt(band, band->x, band->y);
  // The insertion keyed the band by its own cell; it sorts like its owner's column.
  band->columnKey = owner->columnKey;
}

}  // namespace

int GetMountBody(int mountGraphic) {
  for (const MountBody& m : kMountBodies) {
    if (m.graphic == mountGraphic) return m.body;
  }
  return 200;
}

GumpWorldObject::GumpWorldObject(int cellX, int cellY, int32_t top, int32_t bottom, ContainerItem* owner)
    : bandTop(top), bandBottom(bottom), m_owner(owner) {
  if (owner == nullptr) ReportFatal("A band object was made without an owner.");
  x = static_cast<int16_t>(cellX);
  y = static_cast<int16_t>(cellY);
  screenRect = {owner->screenRect.left, top, owner->screenRect.right, bottom};
  columnKey = owner->columnKey;
  // Each cell along the diagonal adds 2 to the key: for an owner in cell (10, 20), band 2 stands
  // at (12, 22) and gets 34.
  rowKey = cellX + cellY;
  sortZ = owner->sortZ;
  // The new band becomes the list head, so the list runs from the newest band to the oldest.
  nextAnchor = owner->bands;
  if (nextAnchor) nextAnchor->prevAnchor = this;
  owner->bands = this;
}

GumpWorldObject::~GumpWorldObject() {
  if (inCell) WorldObject::removeFromCell();
  if (nextAnchor) nextAnchor->prevAnchor = prevAnchor;
  if (prevAnchor) {
    // A band without a predecessor is normally the head. The owner's pointer is moved on only if
    // the owner is still alive and really points at this band.
    prevAnchor->nextAnchor = nextAnchor;
  } else if (ContainerItem* o = owner(); o != nullptr && o->bands == this) {
    o->bands = nextAnchor;
  }
  nextAnchor = prevAnchor = nullptr;
  m_owner = nullptr;
}

ContainerItem* GumpWorldObject::owner() const { return KZ_IS_VALID(m_owner) ? m_owner : nullptr; }

bool GumpWorldObject::isHidden() const {
  const ContainerItem* o = owner();
  return o == nullptr || o->isHidden();
}

void GumpWorldObject::draw(const Rect& clip) {
  ContainerItem* o = owner();
  if (o == nullptr) return;
  Rect band = clip;
  // Band rows include the view offset while the clip does not: rows 500 to 544 at an offset of 300
  // become 200 to 244, then shrink to the clip.
  band.top = std::max(band.top, bandTop - g_viewOffset.y);
  band.bottom = std::min(band.bottom, bandBottom - g_viewOffset.y);
  if (band.top >= band.bottom) return;
  // The earlier value is put back rather than false, so a nested band draw does not clear the flag
  // for the one around it.
  const bool outer = g_drawingThroughAnchor;
  g_drawingThroughAnchor = true;
  o->draw(band);
  g_drawingThroughAnchor = outer;
}

bool MobileHasBands(const Mobile& mobile) {
  if (g_mobileTypes.isCreature(mobile.graphic)) return true;
  const Item* mount = MountOf(mobile);
  return mount != nullptr && g_mobileTypes.isCreature(GetMountBody(mount->graphic));
}

void AttachBandObjects(ContainerItem* owner, int, int) {
  if (!KZ_IS_VALID(owner)) return;
  // The body test applies to mobiles alone; an owner of another kind goes straight on to
  // placement.
  if (owner->isMobile() && !MobileHasBands(*static_cast<const Mobile*>(owner))) return;
  int cellX, cellY;
  owner->currentCell(cellX, cellY);
  PlaceBandObjects(owner, cellX, cellY);
}

void PlaceBandObjects(ContainerItem* owner, int cellX, int cellY) {
  // Until a figure is laid out from its frames its picture is unknown: nothing to cut.
  if (!KZ_IS_VALID(owner) || owner->layoutRect.isEmpty()) return;
  const int64_t base = owner->baseLine;
  const int64_t bottom = owner->screenRect.bottom;
  if (owner->isMobile()) {
    const Item* mount = MountOf(*static_cast<const Mobile*>(owner));
    if (mount != nullptr && HasRaisedMountBand(mount->graphic) &&
        g_mobileTypes.isCreature(GetMountBody(mount->graphic))) {
      // The raised mount band is additional to the regular ones and straddles the base line. With
      // base 300 and bottom 310 it covers 278 to 310; a picture ending at or above 278 gets none.
      const int64_t end = std::min(base + 22, bottom);
      if (end > base - 22) MakeBand(owner, int64_t{cellX} + 1, int64_t{cellY} + 1, base - 22, end);
    }
  }
  for (int n = 1; n <= kMaxBands; ++n) {
    // With base 300 and bottom 400 the bands are 300 to 344, 344 to 388 and 388 to 400; the fourth
    // would start at 432, so the loop ends.
    const int64_t top = base + kBandRows * (n - 1);
    if (top >= bottom) break;
    MakeBand(owner, int64_t{cellX} + n, int64_t{cellY} + n, top, std::min(top + kBandRows, bottom));
  }
}

void ReleaseBandObjects(ContainerItem* owner) {
  if (!KZ_IS_VALID(owner)) return;
  while (GumpWorldObject* band = owner->bands) {
    GumpWorldObject* next = band->nextAnchor;
    band->release();
    // A release always unlinks the band; should one not, the list still moves on.
    if (owner->bands == band) owner->bands = next;
  }
}
