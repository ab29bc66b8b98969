/*
 * Holds the shared mouse and keyboard state, starting with no button down.
 */
#include "settings/input_state.h"

ScreenPoint g_mouseDownPosition = {0, 0};
uint32_t g_mouseDownSerial = 0;
bool g_leftButtonDown = false;
bool g_rightButtonDown = false;
bool g_shiftAtLeftRelease = false;
CapturedKey g_capturedKey = {0, 0};
uint32_t g_cursorTimerId = 0;
