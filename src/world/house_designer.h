// The house designer: the custom house tool's state as the drawing reads it.
#pragma once

#include <cstdint>

struct DesignComponent;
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

  // The server's orders (0xBF 0x20 and whole designs). Until the designer is built, start and end
  // only keep the house's serial, and a single addition or removal changes the house's component
  // list and its cached design and re-places the house; the counts, placeholders and grid that the
  // designer adds to these steps come with it, as do the refreshes below (empty until then).
  static void start(uint32_t serial);
  static void end();
  // The house being designed, 0 for none.
  static uint32_t designedHouse();
  static bool addComponent(uint32_t serial, const DesignComponent& component);
  static bool removeComponent(uint32_t serial, const DesignComponent& component);
  static void refreshFloors();
  static void recountComponents();
  static void rebuildPlaceholders();
  static void syncPlaceholdersToPlayer();
  // True while a design grid exists for the house (it is validated after a new design).
  static bool hasGrid();
  // The low z of a floor of the designed house (-1: the current floor).
  static int floorLowZ(int floor);
  // True where the stairs tool may set a piece at the cell.
  static bool canPlaceAt(int x, int y);
};
