// The main window: its creation and the window procedure that routes every window message.
#pragma once

#include <cstdint>

#include "platform/window.h"

// Non-zero once the window exists (set by the first Size message).
extern uintptr_t g_mainWindow;
extern uint32_t g_cursorTimerId;
extern bool g_screenModeSwitching;
extern bool g_systemCursorShown;

// The window class whose presence marks a running client.
constexpr const char* kMainWindowClass = "Virelune";

bool CreateMainWindow(const char* commandLine, int showCommand);
// Handles one message; returns the message's result.
intptr_t MainWndProc(const platform::WindowMessage& message);
void DestroyMainWindow();
void DestroyMainMenu();
// Per-step mouse work (33 ms group).
void UpdateHover();
