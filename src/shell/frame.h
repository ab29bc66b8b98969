// Frames: the world view gump with the back buffer at start-up, and the frame of each game step
// (the dirty world redrawn or a step of the death fade, then the gump layer and presentation).
#pragma once

#include <cstdint>

// Frames the game step asked for since start-up.
extern uint32_t g_frameCount;

// Start-up, once the main window exists: the world view gump, the presenter and the back buffer.
void CreateWorldViewGump();
// Redraws the dirty world (or runs the death fade), draws the gump layer and presents the frame.
void RenderFrame();
// One death-fade step on a run of pixels: every colour field one lower unless already 0.
void DarkenRow(uint16_t* pixels, int32_t count);
