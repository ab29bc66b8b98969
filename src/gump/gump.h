// The base class of every window and control.
#pragma once

#include <cstdint>

class Gump {
 public:
  virtual ~Gump() = default;
  // Set by the constructor; the search for the gump under a point skips gumps without it.
  uint8_t active = 1;
};

// The frontmost active gump under a window point (skipping the excluded one), null when none.
Gump* GumpUnderPoint(int x, int y, Gump* exclude);
