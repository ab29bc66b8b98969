// The state of the mouse and the keyboard as the input routing last saw it; read across the client.
#pragma once

#include <cstdint>

#include "platform/keys.h"

struct ScreenPoint {
  int x;
  int y;
};
struct CapturedKey {
  uint32_t virtualKey;
  uint32_t keyData;
};

extern uint32_t g_cursorTimerId;
extern ScreenPoint g_mouseDownPosition;
extern uint32_t g_mouseDownSerial;
extern bool g_leftButtonDown;
extern bool g_rightButtonDown;
extern bool g_shiftAtLeftRelease;
extern CapturedKey g_capturedKey;
