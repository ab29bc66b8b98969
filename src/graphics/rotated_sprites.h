// Static art turned by a 256-step angle (256 steps make a full turn, clockwise on the screen) and
// drawn plain, blended, hued or hued and blended into the blit target; the bounding box of a turned
// rectangle. Effects turn their pictures along their paths with these.
#pragma once

#include <cstdint>

#include "graphics/rect.h"

// Entry k: sin (cos) of k 256ths of a turn in 16.16 fixed point, truncated toward zero.
extern int32_t g_sinTable[256];
extern int32_t g_cosTable[256];
void BuildSinCosTables();

// Each blitter draws the area (image coordinates, it may reach outside the image) with its top-left
// at (x, y) of the blit target, the image turned about its centre; transparent pixels and sources
// outside the image leave the destination, and nothing lands outside the clip. The blended forms
// mix through g_blendTable (select it first); the hue index is an entry of the hue table, and one
// the table refuses draws the pixel unhued. They answer the row at which they stopped.
int BlitRotatedSprite(const uint16_t* art, const Rect& area, int x, int y, int angle, const Rect& clip);
int BlitRotatedSpriteBlended(const uint16_t* art, const Rect& area, int x, int y, int angle, const Rect& clip);
int BlitRotatedSpriteHueBlended(const uint16_t* art, const Rect& area, int x, int y, int angle, const Rect& clip,
                                int hueIndex);
int BlitRotatedSpriteHued(const uint16_t* art, const Rect& area, int x, int y, int angle, const Rect& clip,
                          int hueIndex);

// Replaces the rectangle by the bounding box of its corners turned about its centre.
void RotateRect(int angle, Rect& rect);
