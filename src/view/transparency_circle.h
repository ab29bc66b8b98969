// The circle of transparency around the player: where it stands and how large it is.
#pragma once

#include <cstdint>

extern uint8_t g_useCircleTrans;     // "UseCircleTrans"
extern int32_t g_circleTransRadius;  // "CircleTransRadius"

class TransparencyCircle {
 public:
  // Takes the radius and recomputes the circle.
  static void setRadius(int32_t radius);
  static void setCentre(int x, int y);
  static int centreX();
  static int centreY();
};
