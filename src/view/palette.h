// The 8-bit palette, the grey table and the animation info.
#pragma once

void InitPalette();
void DeletePalette();
