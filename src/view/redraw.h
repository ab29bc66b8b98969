// The world view's part of a frame: the world and the light pass drawn into the dirty rectangles.
#pragma once

#include <vector>

#include "graphics/rect.h"

// Draws the world and the light pass into every listed rectangle, then empties the list.
void RedrawDirtyRects();
// The rectangles of the game window the last RedrawDirtyRects drew (the frame shows them again).
const std::vector<Rect>& RedrawnWorldRects();
