// Colours as the settings files write them.
#pragma once

// "#rrggbb", a decimal 0xRRGGBB value (both give a 555 colour) or a negative decimal (unchanged).
int ParseColor(const char* text);
