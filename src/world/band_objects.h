// Band objects of tall figures. The grid draws each cell once, back to front, so the part of a tall
// corpse or creature that reaches below its own tile would be overdrawn by the cells in front of
// it. The figure's rectangle below its base line is cut into bands of 44 rows; each band is a world
// object placed diagonally in front (x + n, y + n) that draws its owner again, clipped to its rows.
//
// Lifetime: the owner holds the list of its bands and releases them before it leaves its cell or
// goes; a band reaches its owner only through the live-object registry, so a band that somehow
// outlived its owner answers hidden and draws nothing instead of reading freed memory.
#pragma once

#include <cstdint>

#include "world/world_grid.h"
#include "world/world_object.h"

class ContainerItem;
class Mobile;

constexpr int32_t kBandRows = 44;
// Band n lies n cells in front of its owner; from 64 on it would wrap onto the owner's own grid
// cell, so a figure gets at most 63 bands (far more than any picture is tall).
constexpr int kMaxBands = 63;

// Set while a band draws its owner: the owner then does not cut its picture at its base line.
extern bool g_drawingThroughAnchor;

class GumpWorldObject : public WorldObject {
 public:
  // Placed at map cell (x, y) for the rows [bandTop, bandBottom) of the owner's picture; joins the
  // front of the owner's band list. A null owner is a fatal report.
  GumpWorldObject(int x, int y, int32_t bandTop, int32_t bandBottom, ContainerItem* owner);
  ~GumpWorldObject() override;

  void draw(const Rect& clip) override;
  // The rectangle is fixed when the band is made.
  void computeScreenRect() override {}
  bool isGumpAnchor() const override { return true; }
  bool isHidden() const override;

  // The owner while it is alive; null otherwise.
  ContainerItem* owner() const;

  GumpWorldObject* nextAnchor = nullptr;
  GumpWorldObject* prevAnchor = nullptr;
  int32_t bandTop = 0;
  int32_t bandBottom = 0;

 private:
  ContainerItem* m_owner;
};

// True for a mobile whose body, or whose mount's body, is a creature: such figures get bands.
bool MobileHasBands(const Mobile& mobile);
// Makes the owner's bands from its base line and laid-out rectangle, the owner standing in map cell
// (cellX, cellY) (its shifted cell). Each band is inserted into its cell and dirtied when visible.
// A figure not laid out yet gets none.
void PlaceBandObjects(ContainerItem* owner, int cellX, int cellY);
// The owner's cell insertion (world_grid.h): bands for corpses and for mobiles that get them, from
// the cell the owner was filed in. ReleaseBandObjects releases every band of the owner (each
// removal dirties the band when visible).

// The body a mount item's graphic stands for (200 for graphics that are no mount).
int GetMountBody(int mountGraphic);
