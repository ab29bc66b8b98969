// Dirty rectangles: every change of the game window's pixels is listed here and redrawn at the next
// frame. Listed rectangles never overlap and never straddle the ring seam, so each is one plain
// block of the back buffer. Scrolling moves the ring start and lists only the strips that come in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/rect.h"

constexpr int kDirtyRectCapacity = 256;
constexpr int kDirtyRectRaisedCapacity = 1024;
// Up to this many listed rectangles a frame redraws as listed; more are covered by tiles of this size.
constexpr int kDirtyRectsDrawnAsListed = 16;
constexpr int kDirtyTile = 32;

extern Rect g_dirtyRects[kDirtyRectRaisedCapacity];
extern int g_dirtyRectCount;
// Set only while the placement preview's ghost objects are released.
extern bool g_dirtyRectsRaisedCap;
// The whole game window is listed and the buffer cleared; further rectangles are ignored.
extern bool g_fullRedrawPending;
// 0 normally, 1..31 while the death fade runs.
extern int32_t g_deathFadeStep;

// A rectangle cut to the game window.
Rect ClampToGameWindow(Rect r);
// The entry point of invalidation (game-window coordinates); splits at the ring seam.
void AddDirtyRect(const Rect* rect);
// Adds a rectangle without overlapping those listed; a full list turns into a full redraw.
void AddDirtyRectSplit(const Rect* rect);
// Moves the picture dx right and dy down by moving the ring start.
void ScrollBackBuffer(int dx, int dy);
// ScrollBackBuffer, then lists the strips that scrolled in.
void ScrollScreenAndInvalidate(int dx, int dy);
// Clears the buffer and lists the whole game window (not while a full redraw is pending).
void InvalidateScreen();
// As InvalidateScreen, even while a full redraw is pending.
void ResetScreen();

// What a redraw draws of the listed rectangles, none overlapping another nor the ring seam: the
// rectangles themselves while they are few; else the tiles of the game window they touch, joined
// along each row and then down into blocks. A frame of thousands of small changes all over the view
// then draws each object into a few blocks, not into each of hundreds of rectangles it meets, at the
// price of the pixels of the tiles' rims drawn again as they were.
void CoverDirtyRects(std::vector<Rect>& cover);

// Where a rectangle of the game window starts in the ring: game-window pixel (x, y) of it is
// g_backBuffer[origin + y * W + x], every such index inside the buffer. None for an empty rectangle
// or one that straddles the seam.
std::optional<ptrdiff_t> RingOriginOfRect(const Rect& rect);
