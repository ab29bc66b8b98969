// The blitters of animation frames: a frame drawn at its anchor (mirrored or not, with the hue forms
// of figures), its shadow, and the pixel test that picks a figure. Positions are world pixels; the
// clip is in game-window pixels, and pixels are written through the blit target as item art is.
#pragma once

#include <cstdint>

#include "graphics/rect.h"

struct AnimFrameHolder;

// Hue flags: the hue number in the low 14 bits; 0x8000 hues only grey colours, 0x4000 darkens the
// destination instead of drawing colours (with 0x8000: grey colours darken, the others are copied).
constexpr uint32_t kAnimHuePartial = 0x8000;
constexpr uint32_t kAnimHueDarken = 0x4000;

void DrawAnimFrame(bool mirrored, uint32_t hueFlags, int x, int y, const Rect& clip, const AnimFrameHolder& frame);
// A half-height copy of the frame's even rows, sheared by half a pixel a row, at half brightness.
void DrawAnimFrameShadow(bool mirrored, int x, int y, const Rect& clip, const AnimFrameHolder& frame);
// Whether an opaque pixel of the frame anchored at (x, y) lies at (px, py), all in world pixels.
bool HitTestAnimFrame(int px, int py, bool mirrored, int x, int y, const AnimFrameHolder& frame);

// Pixels written by the frame blitters so far (the benchmark's figure).
uint64_t AnimPixelsDrawn();
