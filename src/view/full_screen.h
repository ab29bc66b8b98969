// Entering and leaving the full-screen presentation (called under the present lock).
#pragma once

// Set while the display is in full screen.
extern bool g_fullScreenMode;

void InitDirectDrawFullScreen();
void ShutdownDirectDraw();
