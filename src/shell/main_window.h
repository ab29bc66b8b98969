// The main window: its creation, sizes and screen modes, and the window procedure that routes every
// window message: mouse buttons to the gump under the cursor, keys and characters to the focused gump
// or the speech line, macro keys to the macro player, and the window commands.
#pragma once

#include "graphics/app_window.h"
#include "settings/input_state.h"

#include <cstdint>
#include <string>

#include "platform/keys.h"
#include "platform/window.h"

class WorldObject;


// The window's key data of the last key given to the options window's key-capture field.

// The object-help hover: state 0-4, the remembered object and its times, the last hot spot, and the
// serial of the object a press last met (0: none), which is not asked about while the pointer stays
// on it.
struct ObjectHelpState {
  int state;
  WorldObject* object;
  uint32_t hoverStart;
  uint32_t requestTime;
  int lastX;
  int lastY;
  uint32_t pressed;
};

// Non-zero once the window exists.
extern uintptr_t g_mainWindow;
extern bool g_systemCursorShown;
// The game area's top-left corner is the view's g_gameAreaPosition (view/back_buffer.h).
extern ObjectHelpState g_objectHelpState;

// The window class whose presence marks a running client, and the title.

// Window commands (the accelerators send 40089 and 40143).
enum MainWindowCommand : uint32_t {
  kCmdClose = 40001,
  kCmdOptions = 40004,
  kCmdScreenMode = 40043,
  kCmdMusic = 40073,
  kCmdSound = 40074,
  kCmdToggleFullScreen = 40089,
  kCmdUndo = 40114,
  kCmdWarMode = 40115,
  kCmdSpellbook = 40116,
  kCmdAltZ = 40117,
  kCmdRadar = 40120,
  kCmdObscenityFilter = 40124,
  kCmdOptionsToo = 40125,
  kCmdHelp = 40140,
  kCmdFootsteps = 40143,
};

bool CreateMainWindow(const char* commandLine, int showCommand);
// Handles one message; returns the message's result.
intptr_t MainWndProc(const platform::WindowMessage& message);
// Turns an accelerator key press into its command, sent to the window; true when it did.
bool TranslateMainAccelerator(const platform::WindowMessage& message);
void DestroyMainWindow();
void DestroyMainMenu();

// OpenUrl, which opens an address in the browser, is in shell/web_links.h.

// Mouse buttons, x and y in client coordinates.
void OnLeftButtonDown(int x, int y);
void OnLeftButtonUp(int x, int y);
void OnRightButtonDown(int x, int y);
void OnRightButtonUp(int x, int y);
// The window lost the focus.
void OnFocusLost();
// Per-step mouse work (33 ms group).
void UpdateHover();
void UpdateObjectHelpHover();
// One step of the object-help hover with the world object under the hot spot (or null) and the time.
void StepObjectHelpHover(WorldObject* object, int hotX, int hotY, uint32_t now);
void GetMouseDownPosition(int& x, int& y);
uint32_t GetMouseDownSerial();

// One typed character (0-65535) to the focused gump or the speech line.
void HandleKeyChar(int code);
void PasteClipboard();
void PasteClipboardUnicode();
void PasteClipboardAnsi();
