// The screen-mode settings as the settings file sets them; the pixel layout and presentation
// switches live with the back buffer and the presentation.
#pragma once

#include <cstdint>

#include "graphics/back_buffer.h"
#include "graphics/presentation.h"

extern uint8_t g_fullScreen;  // "FullScreen"

// Lays the game-area edges out again and tells the world view of the game window's size.
void LayOutGameArea();
