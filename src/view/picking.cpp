#include "view/picking.h"

WorldObject* PickObjectAt(int, int, int) { return nullptr; }
// The world grid holds no land objects yet.
void GetMapPositionAt(int, int, int& mapX, int& mapY) {
  mapX = -1;
  mapY = -1;
}
