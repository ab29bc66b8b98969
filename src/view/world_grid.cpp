#include "view/world_grid.h"

void ClearWorldGrid() {}
void InitWorldView() {}
