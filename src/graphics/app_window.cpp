/*
 * Keeps the title, desktop placement and screen mode of the client's window and passes them to the
 * platform layer. A mode change runs from SetFullScreen or PostScreenModeToggle through
 * ToggleScreenMode into one of the two switch functions, which change the display under
 * g_presentLock and save the settings after releasing it. g_windowedSize carries the size from the
 * switch to full screen over to the switch back.
 */
#include "graphics/app_window.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "graphics/system_text.h"
#include "platform/display.h"
#include "platform/window.h"
#include "settings/display_settings.h"
#include "settings/options.h"

bool g_screenModeSwitching = false;

namespace {

constexpr size_t kTitleTextMax = 500;

std::string g_title = kMainWindowClass;
// Back-buffer size of the windowed mode, restored when full screen ends.
Extent g_windowedSize = {640, 480};

void ShowScreenModeLine(const char* format) {
  if (!g_optRuntimeDebugMsg) return;
  char line[96];
  std::snprintf(line, sizeof line, format, g_backBufferSize.width, g_backBufferSize.height);
  ShowSystemMessage(33, 3, line);
}

// The direction follows g_fullScreenActive, not g_fullScreen, which the switch functions write.
void ToggleScreenMode() {
  g_screenModeSwitching = true;
  if (g_fullScreenActive) {
    SwitchToWindowed();
  } else {
    SwitchToFullScreen();
  }
  g_screenModeSwitching = false;
}

// Byte texts of the settings are Latin-1; the window wants UTF-8.
std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // Two bytes are enough up to 0xFF: 0xE9 becomes 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

void SetMainWindowTitle(const char* text) {
  // Starting again from the class name keeps the texts of earlier calls from piling up.
  g_title = kMainWindowClass;
  if (text) {
    std::string added = std::string(" - ") + text;
    // Cut while each character is still one byte, so no UTF-8 sequence is split; after the 8
    // letters of the class name, 492 bytes remain for the addition.
    g_title += added.substr(0, kTitleTextMax - std::min(kTitleTextMax, g_title.size()));
  }
  platform::SetAppWindowTitle(Latin1ToUtf8(g_title));
}

void SetFullScreen(bool wanted) {
  if (wanted == g_fullScreenActive) return;
  // Despite its name the call runs the whole switch before it returns, so the position is reset
  // after the mode has changed.
  PostScreenModeToggle();
  g_gameAreaPosition = {0, 0};
  InvalidateScreen();
}

void SwitchToFullScreen() {
  {
    std::lock_guard<std::recursive_mutex> hold(g_presentLock);
    // Must be taken before full screen is set up, while the buffer still has its windowed size.
    g_windowedSize = g_backBufferSize;
    InitDirectDrawFullScreen();
  }
  g_fullScreen = 1;
  SaveAllSettings();
  ShowScreenModeLine("Switching to Full Screen Mode %dx%d");
}

void SwitchToWindowed() {
  {
    std::lock_guard<std::recursive_mutex> hold(g_presentLock);
    ShutdownDirectDraw();
    platform::SetAppWindowClientSize(g_windowedSize.width, g_windowedSize.height);
  }
  g_fullScreen = 0;
  SaveAllSettings();
  ShowScreenModeLine("Switching to Windowed Mode %dx%d");
}

void PlaceMainWindow(int x, int y, int width, int height) {
  platform::SetAppWindowPosition(x, y);
  platform::SetAppWindowClientSize(width, height);
}

void FitMainWindowToWorkArea() {
  int x = 0, y = 0, width = 0, height = 0;
  platform::DesktopWorkArea(x, y, width, height);
  // A multiple of 4, as the window's own resizing keeps it.
  width = std::max(width, g_gameWindowSize.width) & ~3;
  // The minimum is applied before the rounding, which cannot undercut it because the game window's
  // sizes are multiples of 4. A work area of 1366x768 gives 1364x736.
  height = std::max(height - 30, g_gameWindowSize.height) & ~3;
  // RecreateBackBuffer allocates from this size, so it has to be set first.
  g_backBufferSize = {width, height};
  RecreateBackBuffer();
  PlaceMainWindow(x, y, width, height);
  InvalidateScreen();
}

std::string GetMainWindowTitle() { return g_title; }
void LeaveFullScreen() { SetFullScreen(false); }
void GetMainWindowPosition(int& left, int& top) { platform::GetAppWindowPosition(left, top); }
void MaximizeMainWindow() { platform::MaximizeAppWindow(); }
bool IsMainWindowMaximized() { return platform::IsAppWindowMaximized(); }
void PostScreenModeToggle() { ToggleScreenMode(); }
