#include "view/picking.h"

WorldObject* PickObjectAt(int, int, int) { return nullptr; }
void InvalidateObjectRect(WorldObject*) {}
