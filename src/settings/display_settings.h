// The screen-mode and view settings as the settings file and the options set them; the back buffer,
// the presentation and the world view read them.
#pragma once

#include <cstdint>

extern uint8_t g_fullScreen;         // "FullScreen"
extern uint8_t g_fullScreenActive;   // full screen is set up; selects the full-screen paths
extern uint8_t g_gdiFullScreen;      // "GDIFullScreen": full screen copies rectangles as windowed
extern uint8_t g_pageFlipSetting;    // "PageFlip", on by default
extern uint8_t g_use565;             // "Use565": the back buffer's pixels are 5-6-5, else 5-5-5
extern uint8_t g_useCircleTrans;     // "UseCircleTrans"
extern int32_t g_circleTransRadius;  // "CircleTransRadius": the radius in use
