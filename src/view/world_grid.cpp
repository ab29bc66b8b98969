#include "view/world_grid.h"

void ClearWorldGrid() {}
void InitWorldView() {}

// The grid holds no objects yet, so a rectangle keeps the cleared pixels.
void DrawWorldRect(const Rect&, uint16_t*, ptrdiff_t) {}
void InvalidateLandTilesWithGraphic(int32_t) {}
void RefreshItemsWithGraphic(int32_t) {}
