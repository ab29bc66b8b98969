// The grid of cell lists of drawable objects around the view, and the drawing of the world into a
// rectangle of the game window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "view/rect.h"

void ClearWorldGrid();
void InitWorldView();

// Draws the world into the game-window rectangle; game-window pixel (x, y) of it is
// base[origin + y * W + x] with W the back buffer's width.
void DrawWorldRect(const Rect& rect, uint16_t* base, ptrdiff_t origin);
// Redraw every land object of the tile number / every item showing the graphic.
void InvalidateLandTilesWithGraphic(int32_t tileId);
void RefreshItemsWithGraphic(int32_t graphic);
