/*
 * Defines the three font entry points, each with an empty body.
 */
#include "view/fonts.h"

void InitFonts() {}
void FreeAsciiFonts() {}
void FreeUnicodeFonts() {}
