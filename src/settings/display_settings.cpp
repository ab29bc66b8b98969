/*
 * Start-up values: windowed, page flipping on, 5-5-5 pixels, circle transparency off.
 */
#include "settings/display_settings.h"

uint8_t g_fullScreen = 0;
uint8_t g_fullScreenActive = 0;
uint8_t g_gdiFullScreen = 0;
uint8_t g_pageFlipSetting = 1;
uint8_t g_use565 = 0;
uint8_t g_useCircleTrans = 0;
int32_t g_circleTransRadius = 64;
