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
void SetCursorKind(int kind);
int GetCursorKind();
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
