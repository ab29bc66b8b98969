// What the gump toolkit asks of the game's windows above it. The shell fills these once at start-up
// (shell/engine_hooks.cpp); an empty hook does nothing.
#pragma once

#include <string>

class Gump;

struct GumpHooks {
  // The gump layer's frame: the menubar kept in front (or taken away), and the status windows
  // brought up to date just before the frame is presented.
  void (*keepMenuBarInFront)() = nullptr;
  void (*beforePresent)() = nullptr;
  // Before the gump layer is drawn: the windows that follow the server's changes once a frame, not
  // once a message or an object, catch up (a notice board's list, a shop's, a container window's
  // picture, however many of its items came or went).
  void (*beforeFrame)() = nullptr;
  // Each gump update: the game's windows that step with it (before: the radar; after: the item
  // property popup that follows the mouse and the name plates).
  void (*beforeGumpUpdate)() = nullptr;
  void (*afterGumpUpdate)() = nullptr;
  // The gump system starts afresh or shuts down: the game forgets its windows.
  void (*gumpSystemReset)() = nullptr;
  // A window came to the front: windows that stay in front of it (a shop's bill, a compose
  // window's address picker) follow.
  void (*broughtToFront)(Gump* gump) = nullptr;
  // A framed window was pressed: the address picker of a compose window stays in front of it.
  void (*framedWindowPressed)(Gump* window) = nullptr;
  // The mouse left a window: the item property popup goes.
  void (*mouseLeftGump)() = nullptr;
  // The keyboard focus moved: the speech line shows whether it has it.
  void (*keyboardFocusMoved)() = nullptr;
  // A message box of a window closed (the mahjong board forgets its leave box).
  void (*messageBoxClosed)(Gump* parent, Gump* box) = nullptr;
  // A GM chat confirmation without a parent window was answered yes.
  void (*openGMChatWindow)() = nullptr;
  // A dismissed waiting box that logs out.
  void (*logOutToMainMenu)() = nullptr;
  // Whether a framed window's minimized bar shows "new mail".
  bool (*hasUnreadMail)() = nullptr;
  // The sound of a minimized window restored.
  void (*playInterfaceSound)(int soundId) = nullptr;
  // A "?" help address followed in HTML text.
  void (*followHelpLink)(const std::u16string& address) = nullptr;
  // The hue picker chose (or cancelled with -1) a colour for the options window.
  void (*applyPickedOptionColor)(int hue) = nullptr;
  // An internal link of HTML text: a command for the messenger connection.
  void (*sendGMChatCommand)(int command, const std::u16string& text) = nullptr;
  // The right-button menu of the GM call list, at a point of the list.
  void (*showGMCallMenu)(Gump* control, int x, int y) = nullptr;
};

extern GumpHooks g_gumpHooks;
