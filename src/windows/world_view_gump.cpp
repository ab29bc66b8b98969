#include "windows/world_view_gump.h"

WorldViewGump* g_worldViewGump = nullptr;
