// The house designer: the custom house tool's state as the drawing reads it.
#pragma once

#include <cstdint>
#include <vector>

struct DesignComponent;
class DesignPreviewObject;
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

  // The model's half of opening and closing the tool (the customization window's opening and
  // closing in the game's windows run these). start reads the tables, makes the design grid when the
  // house's bounds are known, counts and validates; an open tool is closed first (its resets and
  // command 12). The window's construction then sets the idle tool (6).
  static void start(uint32_t serial);
  // The resets of a close on the server's word, without telling it (the window's destruction did).
  static void end();
  // Resets after the window is gone, deletes every placeholder and, when asked, tells the server
  // (command 12).
  static void exitTool(bool tellServer = true);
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
  static bool roofMode();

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
  // Placeholders (graphic 1174) over the empty interior cells of floors 2 up, hued by floor (81,
  // 86, 91); out of the world while above the player.
  static void rebuildPlaceholders();
  static void createPlaceholder(int x, int y, int z);
  static void removePlaceholdersAt(int x, int y, int z);
  static void syncPlaceholdersToPlayer();
  // Deletes every placeholder (a world-wide release asks first; rebuildPlaceholders makes them again).
  static void dropPlaceholders();
  // After each step the player makes while designing: the placeholders follow the player's z and
  // the window's page is marked for a rebuild at its next draw (takePageRebuild).
  static void playerStepped();
  static bool takePageRebuild();
  // Hue 52 on the placeholder at the cell on the current floor's low z; the previous one gets its
  // hue back.
  static void highlightPlaceholder(int x, int y);
  static void unhighlightPlaceholder();
  // The placeholders the designer holds, in the world or not.
  static const std::vector<DesignPreviewObject*>& placeholders();
  // The display hue of the placeholder at a position; -1 for none, -2 while it is out of the world.
  static int placeholderHueAt(int x, int y, int z);
  // The house whose bounds hold the map point, 0 for none.
  static uint32_t findHouseAt(int x, int y);
  // Designs that house from now on (the window found it under the player); 0 forgets a house gone.
  static void takeHouse(uint32_t serial);
  // Sets up the design of a house (0 for none): its grid when its bounds are known, its counts and
  // its judgement.
  static void setUpDesign(uint32_t serial);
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
