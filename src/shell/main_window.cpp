#include "shell/main_window.h"

#include "graphics/app_window.h"
#include "messages/client_actions.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "graphics/system_text.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "login/screens.h"
#include "media/music.h"
#include "media/sound.h"
#include "net/connection.h"
#include "platform/display.h"
#include "platform/mouse.h"
#include "platform/timer.h"
#include "settings/audio_settings.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "shell/input_owners.h"
#include "shell/key_routing.h"
#include "text/help.h"
#include "view/cursor.h"
#include "windows/desktop.h"
#include "world/spells.h"

uintptr_t g_mainWindow = 0;
bool g_systemCursorShown = true;

namespace {



int RoundUpTo4(int value) { return (value + 3) & ~3; }

// What the system does with a message the window leaves alone.
intptr_t DefaultWindowProc(const platform::WindowMessage& message) {
  if (message.kind == platform::Msg::Close) DestroyMainWindow();
  return 0;
}

// The system cursor shows only outside the game's pixels or while another window has the focus.
void UpdateSystemCursorVisibility() {
  int x = 0, y = 0;
  bool inside = platform::GetMouseClientPosition(x, y) && x >= 0 && x < g_backBufferSize.width && y >= 0 &&
                y < g_backBufferSize.height;
  // Without cursor pictures (a data set without the cursor art) the system cursor is all there is.
  bool hide = (g_fullScreenActive || inside) && platform::AppWindowHasFocus() && CursorPicturesLoaded();
  if (hide && g_systemCursorShown) {
    platform::ShowSystemCursor(false);
    g_systemCursorShown = false;
  } else if (!hide && !g_systemCursorShown) {
    platform::ShowSystemCursor(true);
    g_systemCursorShown = true;
  }
}

void OnCreate() {
  // The timer reads its id under the present lock.
  std::lock_guard<std::recursive_mutex> hold(g_presentLock);
  if (g_optMouseThread) g_cursorTimerId = platform::StartPeriodicTimer(25, OnMouseTimer, 1);
}

void OnDestroy() {
  if (g_screenModeSwitching) return;
  SaveDesktop();
  g_suppressConnectionLost = true;
  platform::PostQuitMessage(0);
}

// The window follows the sizes the client allows, as the system's resize veto would have kept it.
void KeepWindowAt(int width, int height, int wantWidth, int wantHeight) {
  if ((wantWidth != width || wantHeight != height) && !g_fullScreenActive) {
    platform::SetAppWindowClientSize(wantWidth, wantHeight);
  }
}

void OnSize(int width, int height) {
  if (width == 0 || height == 0) return;  // minimised
  // Full screen covers the display whatever the mode; the frame keeps the mode's size and is scaled.
  if (g_fullScreenActive) return;
  int gameWidth = GetGameWindowWidth();
  int gameHeight = GetGameWindowHeight();
  if (g_optAllowWindowResize) {
    int wantWidth = RoundUpTo4(std::max(width, gameWidth));
    int wantHeight = RoundUpTo4(std::max(height, gameHeight));
    g_gameAreaPosition.x = std::max(g_gameAreaPosition.x, 0);
    g_gameAreaPosition.y = std::max(g_gameAreaPosition.y, 0);
    g_backBufferSize = {wantWidth, wantHeight};
    KeepWindowAt(width, height, wantWidth, wantHeight);
  } else {
    g_gameAreaPosition = {0, 0};
    g_backBufferSize = {gameWidth, gameHeight};
    KeepWindowAt(width, height, gameWidth, gameHeight);
  }
  RecreateBackBuffer();
}

void OnActivate(const platform::WindowMessage& message) {
  if (message.wParam == 0) OnFocusLost();
  if (message.wParam != 0 && g_targeting) SetCursorKind(17);
}

void OnClose(const platform::WindowMessage& message) {
  if (g_inWorld) {
    QuitGame();
    return;
  }
  DefaultWindowProc(message);
}



intptr_t OnCommand(const platform::WindowMessage& message) {
  switch (message.wParam & 0xFFFF) {
    case kCmdClose: MainWndProc(platform::WindowMessage{platform::Msg::Close}); return 0;
    case kCmdOptions:
    case kCmdOptionsToo:
      if (g_inWorld) OpenGumpByType(nullptr, 5000, nullptr, 0);
      return 0;
    case kCmdScreenMode:
    case kCmdToggleFullScreen: PostScreenModeToggle(); return 0;
    case kCmdMusic: SetBooleanOption(WideString("Music"), !g_musicEnabled); return 0;
    case kCmdSound: SetBooleanOption(WideString("Sound"), !g_soundEnabled); return 0;
    case kCmdWarMode:
      if (g_inWorld) RequestWarMode(-1);
      return 0;
    case kCmdSpellbook:
      if (g_inWorld) RequestOpenSpellbook(1);
      return 0;
    case kCmdRadar:
      if (g_inWorld) OpenGumpByType(nullptr, 5010, nullptr, 0);
      return 0;
    case kCmdObscenityFilter: g_optObscenityFilter = !g_optObscenityFilter; return 0;
    case kCmdHelp: SendHelpRequest(); return 0;
    case kCmdFootsteps: g_footstepsEnabled = !g_footstepsEnabled; return 0;
    default: return DefaultWindowProc(message);
  }
}


}  // namespace

bool CreateMainWindow(const char*, int) {
  int screenWidth = 0, screenHeight = 0;
  platform::DesktopSize(screenWidth, screenHeight);
  int width = std::min(640, screenWidth);
  int height = std::min(480, screenHeight);
  // Resizable always: "AllowWindowResize" may come on later, and while it is off the size handler
  // puts the window back to the game window size.
  if (!platform::CreateAppWindow(kMainWindowClass, kMainWindowClass, width, height, true)) {
    // The wide-character window failed: fall back to byte speech, as a byte window would have.
    g_optUnicodeSpeech = 0;
    if (!platform::CreateAppWindow(kMainWindowClass, kMainWindowClass, width, height, true)) return false;
  }
  g_mainWindow = 1;
  // Frames and screen-mode switches go through the presenter, so it exists with the window: a
  // full-screen start switches below, before the first frame.
  if (!GetPresenter()) SetPresenter(platform::CreateWindowPresenter());
  platform::SetAppWindowSizeLimits(std::min(GetGameWindowWidth(), width), std::min(GetGameWindowHeight(), height),
                                   std::max(screenWidth, width), std::max(screenHeight, height));
  MainWndProc(platform::WindowMessage{platform::Msg::Create});
  MainWndProc(platform::WindowMessage{platform::Msg::Size, 0, 0, width, height});
  if (g_accountName[0] && g_accountLastName[0]) {
    std::string text = std::string(g_accountName) + " " + g_accountLastName;
    SetMainWindowTitle(text.c_str());
  } else {
    SetMainWindowTitle(nullptr);
  }
  if (g_fullScreen) MainWndProc(platform::WindowMessage{platform::Msg::Command, kCmdToggleFullScreen});
  return true;
}

void DestroyMainWindow() {
  if (!g_mainWindow) return;
  // The handler still reads the window (the desktop file keeps its place), so it goes afterwards.
  MainWndProc(platform::WindowMessage{platform::Msg::Destroy});
  platform::DestroyAppWindow();
  g_mainWindow = 0;
}

namespace {

intptr_t HandleWindowMessage(const platform::WindowMessage& message);

// What a report of the input checks calls the message.
const char* MessageName(platform::Msg kind) {
  using platform::Msg;
  switch (kind) {
    case Msg::LButtonDown: return "a left press";
    case Msg::LButtonUp: return "a left release";
    case Msg::RButtonDown: return "a right press";
    case Msg::RButtonUp: return "a right release";
    case Msg::KeyDown:
    case Msg::SysKeyDown: return "a key press";
    case Msg::KeyUp: return "a key release";
    case Msg::Char: return "a typed character";
    case Msg::Command: return "a window command";
    default: return "a window message";
  }
}

}  // namespace

intptr_t MainWndProc(const platform::WindowMessage& message) {
  // Gumps destroyed by the handlers are freed once no handler of theirs can still be running.
  DeadGumpScope freeAfterMessage;
  InputEvent event(MessageName(message.kind));
  return HandleWindowMessage(message);
}

namespace {

intptr_t HandleWindowMessage(const platform::WindowMessage& message) {
  UpdateSystemCursorVisibility();
  using platform::Msg;
  switch (message.kind) {
    case Msg::Create: OnCreate(); return 0;
    case Msg::Destroy: OnDestroy(); return 0;
    case Msg::Size: OnSize(message.x, message.y); return 0;
    case Msg::Activate: OnActivate(message); return DefaultWindowProc(message);
    case Msg::Paint: RefreshPresentedFrame(); return 0;
    case Msg::Close: OnClose(message); return 0;
    case Msg::KeyDown:
    case Msg::SysKeyDown: return HandleKeyDownMessage(message);
    case Msg::KeyUp: return HandleKeyUpMessage(message);
    case Msg::Char: HandleKeyChar(static_cast<int>(message.wParam & 0xFFFF)); return 0;
    case Msg::Command: return OnCommand(message);
    case Msg::LButtonDown:
      platform::CaptureMouse(true);
      OnLeftButtonDown(static_cast<int16_t>(message.x), static_cast<int16_t>(message.y));
      return 0;
    case Msg::LButtonUp:
      platform::CaptureMouse(false);
      OnLeftButtonUp(static_cast<int16_t>(message.x), static_cast<int16_t>(message.y));
      return 0;
    case Msg::RButtonDown:
      platform::CaptureMouse(true);
      OnRightButtonDown(static_cast<int16_t>(message.x), static_cast<int16_t>(message.y));
      return 0;
    case Msg::RButtonUp:
      platform::CaptureMouse(false);
      OnRightButtonUp(static_cast<int16_t>(message.x), static_cast<int16_t>(message.y));
      return 0;
    case Msg::MusicNotify: OnMusicTrackEnded(); return 0;
    default: return DefaultWindowProc(message);
  }
}

}  // namespace

void DestroyMainMenu() {}










