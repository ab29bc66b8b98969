#include "shell/cursor.h"

#include "shell/main_window.h"

void InitCursorState() {}
void ShutdownCursorState() {}
void LoadCursors() {}
void EnableCursorDrawing(int) {}
void StopCursorTimer() { g_cursorTimerId = 0; }
