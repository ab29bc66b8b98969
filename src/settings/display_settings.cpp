#include "settings/display_settings.h"

uint8_t g_fullScreen = 0;

void LayOutGameArea() {}
