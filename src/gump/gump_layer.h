// The gump layer: every top-level gump drawn over the world view, the frame presented, and the
// world pixels under the gumps put back.
#pragma once

#include "view/rect.h"

// Draws the gump layer over the back-buffer rectangle and, when asked, presents the frame.
void RedrawGumpLayer(const Rect& rect, bool present);
