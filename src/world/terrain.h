// The terrain around the player: the current facet's sizes, the player's map position, the land
// cells and statics streamed into the world grid as that position moves, land heights, the map-block
// digest check the server can switch on, and the wrap-aware distance and line of sight.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kLoadedBlockSlots = 36;  // the 6 x 6 block statics window
constexpr int kMapBlockBytes = 196;
constexpr int kStaticRecordBytes = 7;
constexpr int kNoWindow = -9999;
constexpr int32_t kNoLandTile = 0x8001;

class WorldObject;

struct TerrainState {
  int32_t loadedBlocks[kLoadedBlockSlots];  // -1: empty slot
  int32_t windowBlockX, windowBlockY;       // north-west block of the statics window; kNoWindow: none
  int32_t blocksAcross, blocksDown;
  int32_t width, height;  // cells
  int32_t x, y, z;        // the player's map position
  int32_t facet;          // the facet whose sizes are loaded
};
extern TerrainState g_terrain;
// The wrap-around size of the terrain facet in cells (facet 0's until the first facet change).
extern int32_t g_wrapWidth, g_wrapHeight;

// The game window's top-left corner in world pixels; the player's step code moves it as the view
// follows the player.
struct ViewOffset {
  int32_t x;
  int32_t y;
};
extern ViewOffset g_viewOffset;
// The current facet's width in cells.
extern int32_t g_facetWidth;
extern int32_t g_facetHeight;

// The underground view: on while the land under the player lies more than 16 above it.
extern bool g_undergroundView;
extern int32_t g_undergroundCutZ;

struct MapPosition {
  int32_t x, y, z;
};

void InitTerrain();
void SetMapFacet(int facet);
// Unloads the statics window and purges the world grid.
void ResetLoadedBlocks();
// Only forgets the loaded blocks, so that the next position streams every block again.
void UnloadStaticsWindow();
void SetMapPosition(int x, int y, int z);
void MoveMapPosition(int dx, int dy, int z);
void UpdateLandAroundPlayer();
void LoadStaticsAroundPlayer();
// Adds the delta to every object in the world grid and files each in its new cell.
void ShiftWorldObjects(int dx, int dy);

// A coordinate folded once into [0, size): one size added or taken away, so a far-off value stays
// outside.
int FoldOnce(int v, int size);
// v / 8 rounded down: the block of a cell.
int FloorDiv8(int v);
// Whether a cell lies on the current facet's map.
bool InsideMap(int x, int y);

// Block and cell numbering of the terrain facet: blocks run down the columns.
int32_t GetBlockNumber(int x, int y);
int32_t GetCellInBlock(int x, int y);
// The 196-byte record of a block of the terrain facet, the diff record when the block is patched;
// null when there is none.
const uint8_t* GetMapBlock(int32_t block);
// The statics records of a block (diff first) and their length in bytes, cut to whole records; null
// when there is none.
const uint8_t* GetStaticsBlock(int32_t block, uint32_t* length, uint32_t* extra);
// z of a land cell; 0 for a cell outside the map or in a block without a record.
int8_t GetLandZ(int x, int y);
// Corners (x, y), (x+1, y), (x+1, y+1), (x, y+1); all 0 outside the map.
void GetLandCornerZ(int x, int y, int corners[4]);
// The translated land tile id of a cell, kNoLandTile outside the map or without a record.
int32_t GetLandTileIdAt(int x, int y);
// The radar's slope code of a cell and its roughness.
int GetLandSlope(int x, int y, int threshold, int* roughness);
// The same from the z of the cell (t), its south (b), west (l) and east (r) corners' cells.
int LandSlopeOfCorners(int t, int b, int l, int r, int threshold, int* roughness);

// Distance in cells with the facet's wrap; 9999 across the wrap edge of facets 0 and 1.
int WrapDistance(const MapPosition& a, const MapPosition& b);
int WrapDistanceToPoint(const WorldObject* object, int x, int y);
// True when no object on the cells strictly between the two positions, at the height of the line
// there, has tile flags sharing a bit with the mask.
bool HasLineOfSight(const MapPosition& from, const MapPosition& to, uint32_t flagMask);

// The map-block digest check, switched on by the server and never off.
extern bool g_mapBlockCheck;
// The expected 4-bit value of each block (two per byte, the even block in the high half). The table
// derives from the map data the server expects; with none installed nothing is checked. Blocks past
// its end are not checked either.
void SetMapBlockDigestTable(const uint8_t* table, size_t bytes);
// Forgets which blocks were digested (exit, tests).
void ClearDigestedMapBlocks();

// Map cell to game-window pixel (z not counted).
void TileToScreen(int mapX, int mapY, int& screenX, int& screenY);
