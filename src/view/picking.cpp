#include "view/picking.h"

// The world grid holds no land objects yet.
void GetMapPositionAt(int, int, int& mapX, int& mapY) {
  mapX = -1;
  mapY = -1;
}
