// The client's one window as the rest of the client sees it: its title, its place on the desktop and
// the switch between windowed and full screen. The shell creates it and routes its messages.
#pragma once

#include <string>

constexpr const char* kMainWindowClass = "Virelune";

// Set while the screen mode switches.
extern bool g_screenModeSwitching;

// "Virelune", or "Virelune - " and the text.
void SetMainWindowTitle(const char* text);
std::string GetMainWindowTitle();
// Switches between windowed and full screen.
void PostScreenModeToggle();
void LeaveFullScreen();
void SetFullScreen(bool wanted);
void SwitchToFullScreen();
void SwitchToWindowed();
// Places the window so that its client area is width x height at x, y.
void PlaceMainWindow(int x, int y, int width, int height);
// Gives the window the desktop's work area less 30 pixels of height (never less than the game area), the
// back buffer growing with it at once, so that windows laid out beside the game area fit.
void FitMainWindowToWorkArea();
void GetMainWindowPosition(int& left, int& top);
void MaximizeMainWindow();
bool IsMainWindowMaximized();
