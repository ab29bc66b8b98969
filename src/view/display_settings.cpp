#include "view/display_settings.h"

uint8_t g_fullScreen = 0;
uint8_t g_use565 = 0;
uint8_t g_pageFlip = 1;
uint8_t g_gdiFullScreen = 0;
int32_t g_gameWindowWidth = 640;
int32_t g_gameWindowHeight = 480;

namespace {
bool g_screenIsFull = false;
}

void SetGameWindowSize(int width, int height) {
  bool large = width == 800 && height == 600;
  g_gameWindowWidth = large ? 800 : 640;
  g_gameWindowHeight = large ? 600 : 480;
}

void LayOutGameArea() {}

void SetFullScreen(uint8_t on) { g_screenIsFull = on != 0; }
bool IsFullScreen() { return g_screenIsFull; }
