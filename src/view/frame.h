// Frames: the world view gump and the drawing and presentation of each frame.
#pragma once

#include <cstdint>

// Frames drawn since start-up.
extern uint32_t g_frameCount;
void CreateWorldViewGump();
// Redraws the dirty world, draws the gump layer and presents the frame.
void RenderFrame();
