#include "world/house_designer.h"

// No house is being designed yet.
int HouseDesigner::getMode() { return -1; }
int HouseDesigner::getFloorPixelOffset() { return 0; }
bool HouseDesigner::isActive() { return false; }
int HouseDesigner::getHueOverride(const WorldObject*) { return -1; }
