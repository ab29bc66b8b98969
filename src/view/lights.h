// Light shapes and the light pass that ends the redraw of every world rectangle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "view/rect.h"

void LoadLightShapes();
void FreeLightShapes();

// The light pass over a game-window rectangle addressed as DrawWorldRect addresses it: coloured
// lights, or the plain light levels.
void RenderColoredLight(const Rect& rect, uint16_t* base, ptrdiff_t origin);
void RenderLight(const Rect& rect, uint16_t* base, ptrdiff_t origin);
