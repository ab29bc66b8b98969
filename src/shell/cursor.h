// The software mouse cursor.
#pragma once

void InitCursorState();
void ShutdownCursorState();
void LoadCursors();
void EnableCursorDrawing(int enabled);
// Stops the 25 ms cursor timer under the present lock when it runs.
void StopCursorTimer();
