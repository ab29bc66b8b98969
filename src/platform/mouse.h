// The mouse: its position over the window, capture while a button is held, the system cursor's
// visibility and the double-click time.
#pragma once

#include <cstdint>

namespace platform {

// Pointer position in client coordinates; false when the pointer is not over the window (while no
// button holds the mouse) or there is no window to ask.
bool GetMouseClientPosition(int& x, int& y);
// Replaces the answer of GetMouseClientPosition and GetLatestPointerPosition (tests); null restores
// the real position.
void OverrideMouseClientPosition(const int* xy);
// The pointer position of the last motion event over the window, in the frame's pixels; false before
// the first one. Safe from any thread: timer threads may not ask the video layer themselves.
bool GetLatestPointerPosition(int& x, int& y);
// Kept by the event translation for every motion event.
void RecordPointerMotion(int x, int y);
// The window moved by dx, dy under a still pointer: the pointer's place in the window moves the other
// way, which no motion event reports (the system's pointer state keeps the old place until the next
// motion). Both the latest position and GetMouseClientPosition follow at once.
void RecordWindowMove(int dx, int dy);

// Keeps mouse events coming to the window while a button is held outside it.
void CaptureMouse(bool on);
bool IsMouseCaptured();

// Shows or hides the system cursor over the window.
void ShowSystemCursor(bool show);
bool IsSystemCursorVisible();

// Longest interval between the presses of a double click, in milliseconds (500 unless set).
uint32_t DoubleClickTimeMs();
void SetDoubleClickTimeMs(uint32_t ms);

}  // namespace platform
