#include "world/house_designer.h"

#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/world_objects.h"

namespace {
uint32_t g_designedHouse = 0;
}  // namespace

// No house is being designed yet.
int HouseDesigner::getMode() { return -1; }
int HouseDesigner::getFloorPixelOffset() { return 0; }
bool HouseDesigner::isActive() { return false; }
bool HouseDesigner::hidesObject(const WorldObject*) { return false; }

bool HouseDesigner::isDesignerRoofGraphic(int graphic) {
  switch (graphic) {
    case 1436: case 1454: case 1466: case 1481: case 1527: case 9953: case 9983: case 10425: case 10447:
      return true;
    default:
      return false;
  }
}
int HouseDesigner::getHueOverride(const WorldObject*) { return -1; }

void HouseDesigner::start(uint32_t serial) { g_designedHouse = serial; }
void HouseDesigner::end() { g_designedHouse = 0; }
uint32_t HouseDesigner::designedHouse() { return g_designedHouse; }

bool HouseDesigner::addComponent(uint32_t serial, const DesignComponent& c) {
  Item* house = FindItemBySerial(serial);
  if (house == nullptr || house->multiComponents == nullptr) return false;
  if (house->multiComponents->find(c.x, c.y, c.z, c.graphic) != nullptr) return false;
  int extent = house->multiComponents->extent;
  AddMultiComponent(house, c.x, c.y, c.z, c.graphic, extent, false, 1, c.hue);
  house->multiComponents->extent = extent;
  g_multiCache.addComponent(serial, c);
  house->multiComponents->place(house->x, house->y, house->z);
  return true;
}

bool HouseDesigner::removeComponent(uint32_t serial, const DesignComponent& c) {
  Item* house = FindItemBySerial(serial);
  if (house == nullptr || house->multiComponents == nullptr) return false;
  if (!house->multiComponents->remove(c)) return false;
  g_multiCache.removeComponent(serial, c);
  house->multiComponents->place(house->x, house->y, house->z);
  return true;
}

void HouseDesigner::refreshFloors() {}
void HouseDesigner::recountComponents() {}
void HouseDesigner::rebuildPlaceholders() {}
void HouseDesigner::syncPlaceholdersToPlayer() {}
bool HouseDesigner::hasGrid() { return false; }
// Least bodies until the designer's floors and placement rules land with the house designer.
int HouseDesigner::floorLowZ(int) { return 0; }
bool HouseDesigner::canPlaceAt(int, int) { return false; }
