// ASCII and Unicode fonts.
#pragma once

void InitFonts();
void FreeAsciiFonts();
void FreeUnicodeFonts();
