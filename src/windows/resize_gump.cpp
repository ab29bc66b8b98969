#include "windows/resize_gump.h"

// The resize handle comes with the game windows; until then the grip opens nothing.
void OpenFramedWindowResizeGump(Gump*) {}
