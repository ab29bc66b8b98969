/*
 * Both palette functions have empty bodies, so calling them changes nothing.
 */
#include "view/palette.h"

void InitPalette() {}
void DeletePalette() {}
