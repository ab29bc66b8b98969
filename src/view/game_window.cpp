/*
 * Keeps the game window at one of two sizes; asking for 1024 x 768, for example, gives 640 x 480.
 */
#include "view/game_window.h"

BackBufferSize g_backBufferSize = {640, 480};

namespace {
int g_gameWindowWidth = 640;
int g_gameWindowHeight = 480;
}  // namespace

int GetGameWindowWidth() { return g_gameWindowWidth; }
int GetGameWindowHeight() { return g_gameWindowHeight; }

void SetGameWindowSize(int width, int height) {
  bool large = width == 800 && height == 600;
  g_gameWindowWidth = large ? 800 : 640;
  g_gameWindowHeight = large ? 600 : 480;
}
void InvalidateScreen() {}
