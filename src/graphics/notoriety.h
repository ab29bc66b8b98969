// The notoriety hues: the hue number a mobile is highlighted in, by notoriety 0..8. The
// configuration's highlight keys and the hue loader write slots 1..6.
#pragma once

#include <cstdint>

constexpr int kNotorietyHueCount = 9;
extern int32_t g_notorietyHues[kNotorietyHueCount];
