// The house designer's pointer-driven tool: opening and closing the customization window on the
// server's word, the target cursor through which every edit is made, the placement ghost and the
// highlight under the pointer.
#pragma once

#include <cstdint>

class WorldObject;

class HouseDesignTool {
 public:
  // 0xBF 0x20 kind 4: an open window is closed first (its command 12), the model set up, the window
  // opened at (50, 50) and the placeholders made.
  static void start(uint32_t serial);
  // Kind 5: the window goes (command 12 once), then the model's resets.
  static void end();
  // Called by the window's destruction: the tool closes and the server is told (command 12).
  static void closed();

  // Restarts targeting for the chosen tool; tools 0, 2 and 4 show the piece as the placement ghost
  // (in roof mode at the roof height), tool 3 the staircase; 1 and 5 have no ghost.
  static void armTool();
  // Ends targeting and takes every highlight off.
  static void stopTool();
  // The target callback: places (0, 2, 4), deletes (1), places a staircase (3) or picks (5).
  static void onTarget(WorldObject* clicked);
  // Marks what the click would touch (52 replaced, 38 deleted or in a staircase's way), lights the
  // placeholder under the pointer when nothing is marked and hues the ghost 0 (allowed) or 38.
  // Unless forced, nothing happens while the pointer stays on the same cell or object.
  static void updateHover(bool force);
  // The map cell under the pointer on the current floor's plane; false over no land.
  static bool cursorCell(int& x, int& y);
};
