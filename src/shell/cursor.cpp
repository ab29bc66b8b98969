#include "shell/cursor.h"

#include "shell/main_window.h"

std::mutex g_presentLock;

void InitCursorState() {}
void ShutdownCursorState() {}
void LoadCursors() {}
void EnableCursorDrawing(int) {}
void StopCursorTimer() { g_cursorTimerId = 0; }

// The software cursor is not drawn yet: the system cursor shows instead.
void BeginCursorPresent() {}
void EndCursorPresent() {}
void GetCursorPosition(int& x, int& y) {
  x = 0;
  y = 0;
}
