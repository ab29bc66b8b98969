// The main window and its message queue. SDL events become window messages of our own kinds, queued
// in order and taken by the main loop; the window procedure of the shell receives them. Video calls
// are made from the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/keys.h"

namespace platform {

enum class Msg : uint32_t {
  None = 0,
  Create,
  Destroy,
  Size,           // wParam: 0; x, y: new client width and height
  Activate,       // wParam: 1 active, 0 inactive
  Paint,          // the window lost its picture (uncovered, restored, its renderer reset)
  Close,
  Quit,           // wParam: exit code
  KeyDown,        // wParam: virtual key; lParam: key data (platform/keys.h)
  KeyUp,
  SysKeyDown,     // key pressed with Alt held
  SysKeyUp,
  Char,           // wParam: UTF-16 unit; lParam as for the key that produced it
  SysChar,        // a character typed with Alt held
  MouseMove,      // x, y: client coordinates
  LButtonDown,
  LButtonUp,
  RButtonDown,
  RButtonUp,
  MButtonDown,
  MButtonUp,
  MouseWheel,     // wParam: signed wheel delta (120 per notch)
  Command,        // wParam: command id
  WindowPosChanging,
  MusicNotify,    // a music track reached its end
  User = 0x400,
};

struct WindowMessage {
  Msg kind = Msg::None;
  uint32_t wParam = 0;
  int64_t lParam = 0;
  int x = 0;  // pointer or size coordinates, when the kind has them
  int y = 0;
  // Key and character messages: the modifier keys held when the key was pressed or released.
  std::optional<KeyModifiers> modifiers = std::nullopt;
};

// Adds a message to the end of the queue (any thread).
void PostWindowMessage(const WindowMessage& message);
// Posts Quit with the exit code.
void PostQuitMessage(int exitCode);

// Gathers pending SDL events into the queue and takes the oldest message; false when none is left.
// A pending SIGINT or SIGTERM becomes a Close message (once per signal).
bool PeekWindowMessage(WindowMessage& out);

// Drops every queued message (tests).
void ClearWindowMessages();

// Posts the messages the event pump makes of one key event (an SDL scancode) or of typed UTF-8 text:
// key messages carry the virtual key and the key data; Backspace, Tab, Enter, Escape and Ctrl+letter
// also make their character; text becomes one character per UTF-16 unit. Alt alone makes them
// system messages.
void PostKeyEvent(int sdlScancode, bool down, bool repeat, const KeyModifiers& modifiers);
void PostTextInput(const std::string& utf8, const KeyModifiers& modifiers);

// Takes the first character message (Char or SysChar) out of the queue, looking no further than the
// next key press; other messages stay. True when one was removed.
bool RemoveNextCharMessage();

// Number of queued messages (tests).
size_t QueuedWindowMessageCount();

// Creates the application window, hidden under SDL's dummy driver. The window holds the class marker
// tested by WindowOfClassExists until it is destroyed. Returns false when SDL video fails.
bool CreateAppWindow(const std::string& className, const std::string& title, int width, int height,
                     bool resizable);
void DestroyAppWindow();
bool AppWindowExists();
void SetAppWindowTitle(const std::string& title);  // UTF-8
bool AppWindowHasFocus();
// Raises the window and gives it the keyboard focus.
void RaiseAppWindow();
// Smallest client size the user can drag the window to, and the largest.
void SetAppWindowSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);
void SetAppWindowClientSize(int width, int height);
void SetAppWindowPosition(int x, int y);
// Top-left corner of the window; 0, 0 without a window.
void GetAppWindowPosition(int& x, int& y);
// Maximizes the window (a saved layout asks for it); whether it is maximized now.
void MaximizeAppWindow();
bool IsAppWindowMaximized();
// Desktop full screen on or off; false when the window refuses.
bool SetAppWindowFullScreen(bool on);
bool IsAppWindowFullScreen();

// True while any process (this one included) holds a window of the class.
bool WindowOfClassExists(const std::string& className);

}  // namespace platform
