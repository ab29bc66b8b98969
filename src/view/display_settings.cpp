/*
 * Holds the starting values of four display flags; only g_pageFlip starts on.
 */
#include "view/display_settings.h"

uint8_t g_fullScreen = 0;
uint8_t g_use565 = 0;
uint8_t g_pageFlip = 1;
uint8_t g_gdiFullScreen = 0;

void LayOutGameArea() {}
