#include "world/house_designer.h"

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
// Least bodies until the designer's floors and placement rules land with the house designer.
int HouseDesigner::floorLowZ(int) { return 0; }
bool HouseDesigner::canPlaceAt(int, int) { return false; }
