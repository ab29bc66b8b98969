#include "gump/gump.h"

// The gump tree is not built yet: nothing lies under any point.
Gump* GumpUnderPoint(int, int, Gump*) { return nullptr; }
