// Whether a mover can step into a neighbouring cell and at which height it then stands, decided from
// the objects of the world grid reduced to vertical spans: land, statics, server items and mobiles.
#pragma once

#include <cstdint>
#include <vector>

class WorldObject;

constexpr int kMaxCellSurfaces = 256;
// The closing entry CanStepTo appends needs one slot more.
constexpr int kSurfaceArraySize = kMaxCellSurfaces + 1;

enum SurfaceKind : uint16_t {
  kSurfaceBlocks = 0x1,
  kSurfaceStandable = 0x2,
  kSurfaceBridge = 0x4,
};

struct SurfaceEntry {
  uint16_t kind;
  int16_t lowZ, highZ, height;
  const WorldObject* object;  // null for mobiles
};

// 1 dead (or body 987), 3 mounted on graphic 16051, 0 otherwise.
int GetWalkMode();
// The topmost object of a grid cell, or null.
WorldObject* GetTopObjectInCell(int x, int y);

int CollectCellSurfaces(SurfaceEntry* entries, int x, int y, int mode);

// While one lives, the walkability tests find the mobiles standing on a cell through an index by
// cell, taken from the mobile list when it was made, instead of walking the whole list for every
// cell: the same mobiles in the same order, so the same answers. Nothing may move, add or remove a
// mobile while it lives (a path search holds one for its length). The newest one is in use.
class MobileCellIndex {
 public:
  MobileCellIndex();
  ~MobileCellIndex();
  MobileCellIndex(const MobileCellIndex&) = delete;
  MobileCellIndex& operator=(const MobileCellIndex&) = delete;

  struct Entry {
    int16_t x, y, z;
    bool blocksWhenTired;  // alive and without server flag 0x10
  };
  // The mobiles standing at exactly (x, y), in the order of the mobile list.
  const Entry* find(int x, int y, const Entry*& end) const;

 private:
  std::vector<Entry> m_entries;  // by cell, list order within a cell
  MobileCellIndex* m_previous;
};

// The cell a mover stands in, collected once for steps in several directions from it.
struct StepSource {
  SurfaceEntry entries[kSurfaceArraySize];
  int count;
  int mode;
  int x, y, z;
};
void PrepareStepSource(StepSource& source, int x, int y, int z);
// CanStepTo into the neighbour of the source cell in a direction.
bool CanStepFrom(const StepSource& source, int direction, int* zOut);
void GetSourceCellRange(int& low, int& high, int x, int y, int z, int direction, int mode);
bool CanStepTo(int x, int y, int z, int direction, int* zOut);
// The height chosen among a target cell's entries (sorted here, closing entry appended: the array
// must have room for count + 1), for a mover with the source range; -128 when none.
int ChooseStepHeight(SurfaceEntry* entries, int count, int z, int low, int high);
// Decides a requested step of the player; may replace a diagonal by a side direction.
bool ResolveStep(int& direction, int& zOut, int move);
