/*
 * Switches the application window into or out of full screen, then sets g_fullScreenMode to match.
 */
#include "view/full_screen.h"

#include "platform/window.h"

bool g_fullScreenMode = false;

void InitDirectDrawFullScreen() {
  platform::SetAppWindowFullScreen(true);
  g_fullScreenMode = true;
}

void ShutdownDirectDraw() {
  platform::SetAppWindowFullScreen(false);
  g_fullScreenMode = false;
}
