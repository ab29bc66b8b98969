// The house designer: the custom house tool's state as the drawing reads it.
#pragma once

class HouseDesigner {
 public:
  // The tool mode, -1 while the designer is off.
  static int getMode();
  // 4 times the difference between the player's drawn z and the current floor's z.
  static int getFloorPixelOffset();
};
