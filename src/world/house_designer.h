// The house designer: the custom house tool's state as the drawing reads it.
#pragma once

class WorldObject;

class HouseDesigner {
 public:
  // The tool mode, -1 while the designer is off.
  static int getMode();
  // 4 times the difference between the player's drawn z and the current floor's z.
  static int getFloorPixelOffset();
  // True while a house is being designed with a tool in hand (the circle of transparency is off).
  static bool isActive();
  // The hue the designer gives a component it shows, -1 for none.
  static int getHueOverride(const WorldObject* object);
};
