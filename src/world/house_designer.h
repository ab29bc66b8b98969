// The house designer: the custom house tool's state as the drawing reads it.
#pragma once

#include <cstdint>

struct DesignComponent;
class WorldObject;
class HouseComponentTables;
class HouseDesignGrid;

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

  // The server's orders (0xBF 0x20 kinds 4 and 5). start reads the tables, makes the design grid
  // when the house's bounds are known, counts and validates; an open tool is closed first (its
  // resets and command 12). end closes the tool: the resets and command 12.
  // Stand-in: until the customization window lands, start sets the idle tool (6) that the window's
  // construction sets, and end runs exitTool that the window's destruction runs; the placeholders
  // and floor views come with the window.
  static void start(uint32_t serial);
  static void end();
  static void exitTool();
  // -1 closes: the selection, base and house are cleared.
  static void setMode(int tool);
  static int selected();
  static void select(int graphicOrMulti);
  static HouseComponentTables& tables();
  // The design grid, null while no house with known bounds is designed.
  static HouseDesignGrid* grid();
  // 0 (the ground) .. 4 by the player's z above the floor base; 0 while not active.
  static int currentFloor();
  static int floorCount();
  static void floorZRange(int floor, int& low, int& high);
  // The house's multi extent moved to its position, max y one past it (the front step row).
  static bool getHouseBounds(int& minX, int& minY, int& maxX, int& maxY, uint32_t serial = 0);
  static int maxComponents();
  static int maxFixtures();
  static int componentCount();
  // Whether the counts differ from the pair the window last showed; stores the new pair.
  static bool countsChanged();
  static int fixtureCount();
  static bool isFixture(int graphic);
  static bool isDeepRoofPiece(int graphic);
  // The roof height offset (-3..12) and the roof pieces page's mode.
  static int roofOffset();
  static void adjustRoofHeight(int delta);
  static void setRoofMode(bool on);

  // Commands to the server (0xD7). selectFloor sends 18 for floors 1..4 only; commit sends 4 only for
  // a legal design, else shows the grid's message and "House not legal, not committing!".
  static void selectFloor(int floor);
  static void commit();
  static void backup();
  static void restore();
  static void revert();
  static void clearDesign();
  static void synch();
  // The house being designed, 0 for none.
  static uint32_t designedHouse();
  static bool addComponent(uint32_t serial, const DesignComponent& component);
  static bool removeComponent(uint32_t serial, const DesignComponent& component);
  static void refreshFloors();
  // How a floor's pieces are drawn (modes 0..6 on extraDrawFlags: 4 not drawn, 8 translucent).
  static void setFloorView(int floor, int mode, bool force);
  static void cycleFloorView(int floor);
  static int floorView(int floor);
  static void recountComponents();
  static void rebuildPlaceholders();
  static void syncPlaceholdersToPlayer();
  // True while a design grid exists for the house (it is validated after a new design).
  static bool hasGrid();
  // The low z of a floor of the designed house (-1: the current floor).
  static int floorLowZ(int floor);
  // True where the chosen tool may set its piece at the map cell.
  static bool canPlaceAt(int x, int y);

  // Highlight marks (map coordinates): 52 for a piece a placement would replace, 38 for the piece a
  // delete would remove. A marked house piece is drawn in its mark's hue.
  static void setMark(const DesignComponent& absolute, int hue);
  static void removeMark(const DesignComponent& absolute);
  static void clearMarks();
  static int markCount();

  // Edits at a map cell on the current floor's plane (the pointer's cell is found by the tool in
  // the game's windows). placeAt sets the chosen piece (tools 0, 2, 4): command 19 in roof mode,
  // else 6, then the same change locally; false when refused (nothing sent).
  static bool placeAt(int x, int y);
  // Sets the chosen staircase multi (tool 3) with its records on the current floor: command 13.
  static bool placeStairsAt(int x, int y);
  // Removes the whole staircase a deleted stair piece belonged to, leaving the blank floor tile on
  // floor 1; offsets from the house.
  static void removeStairRun(const DesignComponent& deleted);
  // Removes the pieces of the same kind at the offsets within the height window, then adds the piece.
  static void replaceAt(uint32_t serial, int dx, int dy, int dz, int graphic, int hue, int window);
  // Deletes a clicked component of the house within the current floor's range (command 20 for a
  // roof piece, else 5); on floor 1 a flat piece gives way to the blank floor tile. False when
  // ignored.
  static bool deleteComponent(const WorldObject* object);
};

// Refills the design grid from the house's components and recomputes its support; nothing for
// another house or without a grid.
void ValidateHouseDesign(uint32_t serial);
