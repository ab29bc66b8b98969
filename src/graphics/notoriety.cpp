/*
 * Defines the highlight hues, indexed by notoriety, with their starting values.
 */
#include "graphics/notoriety.h"

int32_t g_notorietyHues[kNotorietyHueCount] = {0, 89, 63, 946, 946, 144, 34, 53, 1};
