// The desktop: its colour depth and size.
#pragma once

namespace platform {

// Bits per pixel of the desktop's display mode; 32 when SDL cannot tell. Tests may override it.
int DesktopBitsPerPixel();
void OverrideDesktopBitsPerPixel(int bits);  // 0 removes the override

// Size of the desktop in pixels (1024x768 under the dummy driver).
void DesktopSize(int& width, int& height);

// The part of the desktop that windows may use (the desktop less its task bars); the whole desktop at
// 0, 0 when SDL cannot tell.
void DesktopWorkArea(int& x, int& y, int& width, int& height);

// Starts SDL's video subsystem once; false when it cannot start.
bool EnsureVideo();
// Whether SDL's video subsystem is up (the clipboard, the keyboard state and the wait take the
// window system's way while it is).
bool VideoStarted();
// Takes down what EnsureVideo started, the application window (and its presenter) first; the next
// EnsureVideo starts it anew. Nothing happens while video is down.
void ReleaseVideo();

}  // namespace platform
