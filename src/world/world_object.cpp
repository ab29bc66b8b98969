#include "world/world_object.h"

#include <cstdlib>
#include <vector>

#include "world/terrain.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {
int g_walkDepth = 0;
// Destroyed objects whose memory waits for the outermost walk to end.
std::vector<WorldObject*> g_deadObjects;
}  // namespace

WorldWalkGuard::WorldWalkGuard() { ++g_walkDepth; }

WorldWalkGuard::~WorldWalkGuard() {
  if (--g_walkDepth == 0) FreeDeferredWorldObjects();
}

void DestroyWorldObjectDeferred(WorldObject* object) {
  if (!IsLivePointer(object)) return;
  if (g_walkDepth == 0) {
    delete object;
    return;
  }
  object->~WorldObject();
  g_deadObjects.push_back(object);
}

void FreeDeferredWorldObjects() {
  if (g_walkDepth != 0) return;
  // Freeing runs no destructor, so nothing can be added while this runs.
  for (WorldObject* object : g_deadObjects) ::operator delete(static_cast<void*>(object));
  g_deadObjects.clear();
}

WorldObject::~WorldObject() {
  if (inCell) WorldObject::removeFromCell();
  screenRect = {0, 0, 0, 0};
  cellNext = cellPrev = nullptr;
}

void WorldObject::homeCell(int& cellX, int& cellY) const {
  int offset = isContainer() ? cellOffsetValue() : 0;
  cellX = x + offset;
  cellY = y - offset;
}

void WorldObject::addToCell() {
  if (inCell) removeFromCell();
  sortZ = z;
  int cellX, cellY;
  homeCell(cellX, cellY);
  InsertIntoCellAt(this, cellX, cellY);
}

void WorldObject::removeFromCell() {
  if (!inCell) return;
  if (!isHidden()) InvalidateObjectRect(this);
  UnlinkFromCell(this);
}

void WorldObject::computeScreenRect() { screenRect = CellBoxRect(*this); }

bool WorldObject::withinRange(int range, int cellX, int cellY) const {
  return std::abs(x - cellX) <= range && std::abs(y - cellY) <= range;
}

// Measured from the terrain centre (the player's map cell), which moves when a step is acknowledged,
// not from where the player's figure is drawn.
bool WorldObject::nearPlayer(int range) const { return withinRange(range, g_terrain.x, g_terrain.y); }

bool WorldObject::inUpdateRange() const {
  return nearPlayer(g_player ? g_player->updateRange : kDefaultUpdateRange);
}

Rect CellBoxRect(const WorldObject& object) {
  // One unit of x - y moves 22 pixels right, one of x + y 22 down, one of z 4 up; the keys are the
  // ones the view offset is measured in.
  int32_t left = (object.x - object.y + g_facetWidth) * 22 - 22;
  int32_t top = (object.x + object.y) * 22 - object.z * 4;
  return {left, top, left + 44, top + 44};
}
