#include "shell/cursor.h"

#include "platform/timer.h"
#include "shell/main_window.h"

std::recursive_mutex g_presentLock;

namespace {
int g_cursorKind = 0;
// No cursor picture is loaded yet, so the hot spot is the pointer position itself.
int g_hotSpotX = 0;
int g_hotSpotY = 0;
int g_waitCursorCount = 0;
constexpr int kNormalCursorKind = 17;
// Until the cursor pictures are loaded, the size of the normal arrow.
int g_pictureWidth = 0;
int g_pictureHeight = 0;
}  // namespace

void InitCursorState() {}
void ShutdownCursorState() {}
void LoadCursors() {}
void EnableCursorDrawing(int) {}

void StopCursorTimer() {
  uint32_t id = 0;
  {
    // The timer's callback answers only to the registered id, so clearing it under the lock is what
    // stops the drawing; the thread is joined outside the lock, which the callback may be waiting for.
    std::lock_guard<std::recursive_mutex> hold(g_presentLock);
    id = g_cursorTimerId;
    g_cursorTimerId = 0;
  }
  if (id) platform::StopPeriodicTimer(id);
}

void SetCursorKind(int kind) { g_cursorKind = kind; }
int GetCursorKind() { return g_cursorKind; }
void ResetCursor(int pointerMode) {
  if (pointerMode == 0) SetCursorKind(kNormalCursorKind);
}
void PushWaitCursor() { ++g_waitCursorCount; }
void PopWaitCursor() {
  if (g_waitCursorCount > 0) --g_waitCursorCount;
}
int GetWaitCursorCount() { return g_waitCursorCount; }
void GetCursorPictureSize(int& width, int& height) {
  width = g_pictureWidth;
  height = g_pictureHeight;
}
void SetCursorPictureSize(int width, int height) {
  g_pictureWidth = width;
  g_pictureHeight = height;
}

void UpdateCursorPosition(int x, int y) {
  g_hotSpotX = x;
  g_hotSpotY = y;
}

void GetCursorPosition(int& x, int& y) {
  x = g_hotSpotX;
  y = g_hotSpotY;
}

void OnMouseTimer(uint32_t, uintptr_t) {}

// The software cursor is not drawn yet: the system cursor shows instead.
void BeginCursorPresent() {}
void EndCursorPresent() {}
