// The world view's part of a frame: the world and the light pass drawn into the dirty rectangles.
#pragma once

// Draws the world and the light pass into every listed rectangle, then empties the list.
void RedrawDirtyRects();
