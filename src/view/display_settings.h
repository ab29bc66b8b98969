// The screen-mode and pixel-format settings as the settings file sets them.
#pragma once

#include <cstdint>

#include "view/game_window.h"

extern uint8_t g_fullScreen;     // "FullScreen"
extern uint8_t g_use565;         // "use565": 565 pixels instead of 555, applied at the next start
extern uint8_t g_pageFlip;       // "PageFlip", applied at the next start
extern uint8_t g_gdiFullScreen;  // "GDIFullScreen", applied at the next start

// Lays the game-area edges out again and tells the world view of the game window's size.
void LayOutGameArea();
