#include "shell/main_window.h"

#include "gump/desktop.h"

uintptr_t g_mainWindow = 0;
uint32_t g_cursorTimerId = 0;
bool g_screenModeSwitching = false;
bool g_systemCursorShown = true;

bool CreateMainWindow(const char*, int) {
  if (!platform::CreateAppWindow(kMainWindowClass, kMainWindowClass, 640, 480, true)) return false;
  g_mainWindow = 1;
  return true;
}

void DestroyMainWindow() {
  if (!g_mainWindow) return;
  platform::DestroyAppWindow();
  MainWndProc(platform::WindowMessage{platform::Msg::Destroy});
  g_mainWindow = 0;
}

intptr_t MainWndProc(const platform::WindowMessage& message) {
  switch (message.kind) {
    case platform::Msg::Close:
      DestroyMainWindow();
      return 0;
    case platform::Msg::Destroy:
      if (g_screenModeSwitching) return 0;
      SaveDesktop();
      platform::PostQuitMessage(0);
      return 0;
    default:
      return 0;
  }
}

void DestroyMainMenu() {}

void UpdateHover() {}
