// How far two colours of a picture stand apart for a reader: the relative luminance of a 555 colour
// and the contrast of two (1 to 21), as the WCAG measures them. The data set picks the inks it prints
// with this measure, and the tests judge what the screen shows with the same one.
#pragma once

#include <cstdint>

namespace datagen {

// The relative luminance of a 555 colour (0 black to 1 white).
double Luminance555(uint16_t colour);
// The contrast of two luminances, and of two 555 colours.
double LuminanceContrast(double a, double b);
double Contrast555(uint16_t a, uint16_t b);

// The least contrast a text must reach against what lies beside its glyphs.
constexpr double kReadingContrast = 4.5;

}  // namespace datagen
