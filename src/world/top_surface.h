// The height a placed object would stand on at a cell: the top of the land or of the highest
// visible object there.
#pragma once

// The highest z + height of the visible world objects at the cell, at least the land's middle
// (corners 1 and 3; 0 in the underground view); -127 counts as 0.
int GetTopSurfaceZ(int x, int y);
