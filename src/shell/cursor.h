// The software mouse cursor.
#pragma once

#include <cstdint>
#include <mutex>

void InitCursorState();
void ShutdownCursorState();
void LoadCursors();
void EnableCursorDrawing(int enabled);
// Stops the 25 ms cursor timer under the present lock when it runs.
void StopCursorTimer();

// Held around frame presentation, screen-mode switches and the cursor timer's drawing.
extern std::recursive_mutex g_presentLock;
// Kind 0 when the mouse leaves a gump, 17 the normal cursor, 19 the target cursor; while the wait
// count is above zero the wait cursor wins.
void SetCursorKind(int kind);
int GetCursorKind();
// The cursor of a pointer mode: mode 0 gives the normal cursor.
void ResetCursor(int pointerMode);
void PushWaitCursor();
void PopWaitCursor();  // never below 0
int GetWaitCursorCount();
// Size of the current cursor picture.
void GetCursorPictureSize(int& width, int& height);
// Stands in for a loaded picture's size (tests, until the pictures are loaded).
void SetCursorPictureSize(int width, int height);
// Stores a new pointer position (the picture placed by its hot spot).
void UpdateCursorPosition(int x, int y);
// The hot spot.
void GetCursorPosition(int& x, int& y);
// The 25 ms cursor timer's callback.
void OnMouseTimer(uint32_t timerId, uintptr_t userData);
// Called with the present lock held around the copy of a frame: draws the cursor into the back
// buffer, then puts back the pixels it covered.
void BeginCursorPresent();
void EndCursorPresent();
