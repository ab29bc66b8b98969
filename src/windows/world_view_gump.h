// The gump of the game world view.
#pragma once

#include "gump/gump.h"

// The world view gump, or null before it is created.
extern Gump* g_worldViewGump;
