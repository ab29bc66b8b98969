// The hue a mobile is highlighted and its bars are drawn in, by its notoriety.
#pragma once

#include <cstdint>

class Mobile;

// The notoriety hue table's entry for the mobile's notoriety (raw value mod 100); 0 for a value the
// table has no slot for.
int GetNotorietyHue(const Mobile& mobile);
