// The nine-piece frame of framed windows and HTML text controls, drawn from gump art into a bitmap:
// the top band, middle rows stepping by the smallest middle-piece height, the bottom band as high as
// the top one. A piece that is missing (size 0) draws nothing and never stalls a tiling loop.
#pragma once

#include <cstdint>

// arts: top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right. W x H is the
// frame's size inside a bitmap of pitch x rows pixels, its corner at (left, top) of the bitmap (a
// bitmap may hold only a part of a larger frame, the corner then standing before its first pixel).
void DrawNinePieceFrame(uint16_t* pixels, int pitch, int rows, int width, int height, const int arts[9], int left = 0,
                        int top = 0);
