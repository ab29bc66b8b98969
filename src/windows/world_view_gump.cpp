#include "windows/world_view_gump.h"

Gump* g_worldViewGump = nullptr;
