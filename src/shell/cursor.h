// The software mouse cursor.
#pragma once

#include <mutex>

void InitCursorState();
void ShutdownCursorState();
void LoadCursors();
void EnableCursorDrawing(int enabled);
// Stops the 25 ms cursor timer under the present lock when it runs.
void StopCursorTimer();

// The present lock: held while a frame is presented, while the screen mode switches and while the
// cursor timer redraws the cursor (the first of the cursor's locks).
extern std::mutex g_presentLock;
// Called with the present lock held around the copy of a frame: draws the cursor into the back
// buffer, then puts back the pixels it covered.
void BeginCursorPresent();
void EndCursorPresent();
// The hot spot of the mouse in the main window's client coordinates.
void GetCursorPosition(int& x, int& y);
