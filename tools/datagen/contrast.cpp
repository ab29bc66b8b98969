/*
 * Masks each 5-bit channel out of a colour, linearises it and weighs the three into a luminance;
 * contrast puts the lighter over the darker, so argument order does not matter.
 */
#include "datagen/contrast.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

double Channel(int v) {
  const double c = v / 31.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double Luminance555(uint16_t c) {
  return 0.2126 * Channel(c >> 10 & 31) + 0.7152 * Channel(c >> 5 & 31) + 0.0722 * Channel(c & 31);
}

double LuminanceContrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double Contrast555(uint16_t a, uint16_t b) { return LuminanceContrast(Luminance555(a), Luminance555(b)); }

}  // namespace datagen
