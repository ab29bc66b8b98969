// The game window's size and the screen mode as the settings set them.
#pragma once

#include <cstdint>

extern uint8_t g_fullScreen;     // "FullScreen"
extern uint8_t g_use565;         // "use565": 565 pixels instead of 555, applied at the next start
extern uint8_t g_pageFlip;       // "PageFlip", applied at the next start
extern uint8_t g_gdiFullScreen;  // "GDIFullScreen", applied at the next start
extern int32_t g_gameWindowWidth;
extern int32_t g_gameWindowHeight;

// Exactly 800x600 gives 800x600; every other size 640x480.
void SetGameWindowSize(int width, int height);
// Lays the game-area edges out again and tells the world view of the game window's size.
void LayOutGameArea();
// Switches the screen mode now.
void SetFullScreen(uint8_t on);
bool IsFullScreen();
