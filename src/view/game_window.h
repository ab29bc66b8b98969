// The game window's size and the back buffer's size, as the drawing code keeps them.
#pragma once

struct BackBufferSize {
  int width;
  int height;
};

// Width (pitch in pixels) and height of the back buffer; written by the window's size handling.
extern BackBufferSize g_backBufferSize;

// The game window: 640 x 480, or 800 x 600 when asked for exactly that.
int GetGameWindowWidth();
int GetGameWindowHeight();
void SetGameWindowSize(int width, int height);

// Clears the back buffer and marks the whole game window dirty.
void InvalidateScreen();
