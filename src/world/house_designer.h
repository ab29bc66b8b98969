// The house designer: the custom house tool's state as the drawing reads it.
#pragma once

class WorldObject;

class HouseDesigner {
 public:
  // The tool mode, -1 while the designer is off.
  static int getMode();
  // 4 times the difference between the player's drawn z and the current floor's z.
  static int getFloorPixelOffset();
  // True while a house is being designed with the player inside it and a tool chosen.
  static bool isActive();
  // True while designing for an object that is not part of the house and lies more than 5 above
  // the player.
  static bool hidesObject(const WorldObject* object);
  // The designer's roof pieces, cut away sooner than other roofs.
  static bool isDesignerRoofGraphic(int graphic);
  // The hue the designer gives a component it shows, -1 for none.
  static int getHueOverride(const WorldObject* object);
  // The low z of a floor of the designed house (-1: the current floor).
  static int floorLowZ(int floor);
  // True where the stairs tool may set a piece at the cell.
  static bool canPlaceAt(int x, int y);
};
