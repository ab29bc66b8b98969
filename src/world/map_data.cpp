// Reading the terrain facet's map and statics (diff files first), land heights and slopes, the
// map-block digest check and the wrap-aware distance.
#include <nettle/md5.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "base/data_files.h"
#include "world/season_graphics.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "world/facets.h"
#include "world/terrain.h"

bool g_mapBlockCheck = false;

namespace {

// Blocks already handled by CheckMapBlock, so that repeated height reads do not hash the same
// block again.
std::set<int32_t> g_digestedMapBlocks;
const uint8_t* g_digestTable = nullptr;
size_t g_digestTableBytes = 0;

// Compares four bits of the block's MD5 with the table and sends the block's contents to the
// server when they differ. The block is marked before anything else, so it is handled once until
// ClearDigestedMapBlocks runs.
void CheckMapBlock(int32_t block, const uint8_t* record) {
  if (g_digestedMapBlocks.count(block)) return;
  g_digestedMapBlocks.insert(block);
  // One table byte serves two blocks: block 6 uses the high half of byte 3 and block 7 the low
  // half. Even blocks are compared with digest byte 2, odd ones with byte 4.
  const size_t byteIndex = static_cast<size_t>(block) / 2;
  if (g_digestTable == nullptr || byteIndex >= g_digestTableBytes) return;
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, kMapBlockBytes, record);
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&context, sizeof digest, digest);
  const uint8_t expected = g_digestTable[byteIndex];
  const bool matches = (block % 2 == 0) ? (digest[2] & 0x0F) == (expected >> 4) : (digest[4] & 0x0F) == (expected & 0x0F);
  if (matches) return;
  uint8_t message[3 + 4 + 2 + kMapBlockReportBytes];
  BuildMapBlockReport(message, static_cast<uint32_t>(block), record);
  SendGameMessage(message);
}

}  // namespace

// Only the pointer is kept, so the table must outlive its use here. A null table forces the size
// to 0.
void SetMapBlockDigestTable(const uint8_t* table, size_t bytes) {
  g_digestTable = table;
  g_digestTableBytes = table ? bytes : 0;
}

void ClearDigestedMapBlocks() { g_digestedMapBlocks.clear(); }

// Plain division would round toward zero and put -1 in block 0; here -1 and -8 give -1, and -9
// gives -2.
int FloorDiv8(int v) { return v >= 0 ? v / 8 : -((7 - v) / 8); }

bool InsideMap(int x, int y) { return x >= 0 && x < g_terrain.width && y >= 0 && y < g_terrain.height; }

// Folds a single time: with size 100, -1 becomes 99, but 250 becomes 150 and is still outside, so
// callers must check the result.
int FoldOnce(int v, int size) {
  if (v < 0) return v + size;
  if (v >= size) return v - size;
  return v;
}

// Blocks are numbered down each column first. With 512 blocks down, cell (17, 9) lies in block 2 *
// 512 + 1 = 1025.
int32_t GetBlockNumber(int x, int y) { return FloorDiv8(x) * g_terrain.blocksDown + FloorDiv8(y); }

// Cells run along x first, unlike blocks: (17, 9) is cell 1 * 8 + 1 = 9.
int32_t GetCellInBlock(int x, int y) { return (y & 7) * 8 + (x & 7); }

// A diff record wins over the base map; if the diff file cannot supply it, the base record is used
// instead.
const uint8_t* GetMapBlock(int32_t block) {
  if (block < 0 || !IsValidFacet(g_terrain.facet)) return nullptr;
  const int diff = GetMapDiffIndex(static_cast<uint32_t>(block), g_terrain.facet);
  if (diff >= 0) {
    if (const uint8_t* record = GetFileRecord(GetFacetMapDiffFile(g_terrain.facet), diff)) return record;
  }
  return GetFileRecord(GetFacetMapFile(g_terrain.facet), block);
}

// On an invalid block or facet the result is null, *length is 0 and *extra is left as the caller
// had it. The length counts bytes, not records.
const uint8_t* GetStaticsBlock(int32_t block, uint32_t* length, uint32_t* extra) {
  uint32_t bytes = 0;
  const uint8_t* records = nullptr;
  if (block >= 0 && IsValidFacet(g_terrain.facet)) {
    const int facet = g_terrain.facet;
    const int diff = GetStaticsDiffIndex(static_cast<uint32_t>(block), facet);
    if (diff >= 0)
      records = GetIndexedData(GetFacetStaticsDiffIndexFile(facet), GetFacetStaticsDiffFile(facet), diff, &bytes, extra);
    else
      records = GetIndexedData(GetFacetStaticsIndexFile(facet), GetFacetStaticsFile(facet), block, &bytes, extra);
  }
  // A trailing partial record is not a record.
  bytes -= bytes % kStaticRecordBytes;
  if (length) *length = records ? bytes : 0;
  return records;
}

int8_t GetLandZ(int x, int y) {
  x = FoldOnce(x, g_terrain.width);
  y = FoldOnce(y, g_terrain.height);
  // A position still outside after one fold (a server position far off) has no block.
  if (!InsideMap(x, y)) return 0;
  const int32_t block = GetBlockNumber(x, y);
  const uint8_t* record = GetMapBlock(block);
  if (record == nullptr) return 0;
  // A block has 4 leading bytes, then 3 per cell: a two-byte tile id and a signed height. Cell 9
  // therefore has its height at 6 + 27 = 33.
  const int8_t z = static_cast<int8_t>(record[6 + 3 * GetCellInBlock(x, y)]);
  if (g_mapBlockCheck) CheckMapBlock(block, record);
  return z;
}

// Corners go round the cell from its own position: x + 1, then both + 1, then y + 1. On the last
// column or row the neighbours fold to the opposite side in GetLandZ.
void GetLandCornerZ(int x, int y, int corners[4]) {
  if (!InsideMap(x, y)) {
    std::fill(corners, corners + 4, 0);
    return;
  }
  corners[0] = GetLandZ(x, y);
  corners[1] = GetLandZ(x + 1, y);
  corners[2] = GetLandZ(x + 1, y + 1);
  corners[3] = GetLandZ(x, y + 1);
}

// Unlike GetLandZ, this does not fold, so a position past the edge has no tile.
int32_t GetLandTileIdAt(int x, int y) {
  if (!InsideMap(x, y)) return kNoLandTile;
  const uint8_t* record = GetMapBlock(GetBlockNumber(x, y));
  if (record == nullptr) return kNoLandTile;
  const uint8_t* cell = record + 4 + 3 * GetCellInBlock(x, y);
  return MapLandTileId(cell[0] | cell[1] << 8);
}

int GetLandSlope(int x, int y, int threshold, int* roughness) {
  return LandSlopeOfCorners(GetLandZ(x, y), GetLandZ(x + 1, y + 1), GetLandZ(x, y + 1), GetLandZ(x + 1, y), threshold,
                            roughness);
}

// Returns 0 when no slope is recognised, otherwise a number from 1 to 7. The t to b diagonal is
// judged first, and l against r refines it. With t 0, b 10, l and r 5 and threshold 4, the
// roughness is 10 and the result 1. Only the low byte of the threshold counts.
int LandSlopeOfCorners(int t, int b, int l, int r, int threshold, int* roughness) {
  const int h = threshold & 0xFF;
  if (roughness) *roughness = std::abs(b - t) + std::abs(l - r);
  if (b - t > h) {
    if (l == r) return 1;
    if (l - r > h) return 2;
    return 0;
  }
  if (t - b > h) {
    if (l == r) return 5;
    if (l - r > h) return 4;
    if (r - l > h) return 6;
    return 0;
  }
  if (r - l > h) return 7;
  if (l - r > h) return 3;
  return 0;
}

// Only the area with x below g_wrapWidth wraps; positions on different sides of that line get
// 9999, meaning out of reach. With a wrap width of 5120, x 10 and x 5110 are 20 apart, not 5100.
// The longer axis decides.
int WrapDistance(const MapPosition& a, const MapPosition& b) {
  const bool aInside = a.x < g_wrapWidth, bInside = b.x < g_wrapWidth;
  if (aInside != bInside) return 9999;
  int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
  if (aInside) {
    dx = std::min(dx, g_wrapWidth - dx);
    dy = std::min(dy, g_wrapHeight - dy);
  }
  return std::max(dx, dy);
}
