// What hides the player: roofs and upper floors above the player are cut away from a z found over
// the player's cell and the roof around it, land above the player is cut in the underground view,
// mobiles under a full cover vanish, and items in front of the player that would hide it (trees,
// tree groups) turn translucent. The classes' isHidden answers come from here.
#pragma once

#include <cstdint>

class LandTile;
class StretchedLandTile;
class StaticItem;
class Mobile;

constexpr int32_t kNoRoofCut = 127;

// z from which items and mobiles are hidden (kNoRoofCut: none), and the lowest ceiling or roof z
// found over the player.
extern int32_t g_roofCutoff;
extern int32_t g_roofZ;
// Set while UpdateRoofCutoff recomputes the cached in-front state of the 0x20000 items.
extern bool g_hiddenRefresh;

// The lowest z of the roof pieces joined to the one at (x, y) within 6 of each other, starting from
// low; each grid cell is visited once per UpdateRoofCutoff.
int32_t FloodFillRoofZ(int32_t low, int x, int y, int32_t referenceZ);
// Clears the flood fill's visited cells.
void ClearRoofVisited();

bool IsLandHidden(const LandTile& land);
bool IsStretchedLandHidden(const StretchedLandTile& land);
bool IsItemHidden(const StaticItem& item);
bool IsMobileHidden(const Mobile& mobile);

// The grouped graphics that form one object for the in-front rule: the first and last of the
// group holding the graphic; false when it is in none.
bool FindGraphicGroup(int graphic, int& first, int& last);
