/*
 * Keeps the land and item tile tables in memory, decoded from the tile data file at fixed offsets,
 * and answers lookups from them. Until LoadTileData has made the tables, lookups give a shared
 * zero entry and both patch functions return false. A patch goes to the file first and into the
 * table only after that succeeded; then graphics whose look changed are redrawn and, for items,
 * the light and animation lists may be rebuilt.
 */
#include "world/tile_data.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/def_tables.h"
#include "base/file_manager.h"
#include "world/spells.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

constexpr const char* kTileDataFile = "tiledata.mul";

// Both are null until LoadTileData and again after FreeTileData. A reference handed out by the
// getters dangles once its table is freed or loaded anew.
std::unique_ptr<ItemTileData[]> g_itemTiles;
std::unique_ptr<LandTileData[]> g_landTiles;
const ItemTileData kNoItemTileData = {};
const LandTileData kNoLandTileData = {};

// Little-endian whatever the host: bytes 34 12 (hex) give 0x1234. Reading byte by byte also allows
// the odd addresses that 37-byte records lead to.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void DecodeLandRecord(const uint8_t* r, LandTileData& entry) {
  entry.flags = Le32(r);
  entry.texture = Le16(r + 4);
  std::memcpy(entry.name, r + 6, kTileNameSize);
}

// The offsets are those of the packed record, 17 bytes of fields and 20 of name, so the padded
// struct cannot be filled by one copy.
void DecodeItemRecord(const uint8_t* r, ItemTileData& entry) {
  entry.flags = Le32(r);
  entry.weight = r[4];
  entry.quality = r[5];
  entry.quantity = Le32(r + 6);
  entry.animation = Le16(r + 10);
  entry.hue = Le16(r + 12);
  entry.light = Le16(r + 14);
  entry.height = r[16];
  std::memcpy(entry.name, r + 17, kTileNameSize);
}

bool ItemHasFlag(int item, uint32_t flag) { return (GetItemTileFlags(item) & flag) != 0; }
void ClearItemFlag(int item, uint32_t flag) {
  if (g_itemTiles && item >= 0 && item < kTileDataEntries) g_itemTiles[item].flags &= ~flag;
}

// A file opened for update; null when it cannot be.
FILE* OpenForUpdate() { return FileManager::openFile(kTileDataFile, "r+b"); }

// Empties the light and animation lists and builds them again from the world list.
void RebuildLightAndAnimationLists() {
  // The head is read again on each pass, so the loop ends only because unlink removes it. Old
  // lights are invalidated too, since a patch may have stopped them being lights.
  while (StaticItem* s = g_lightSourceList.head) {
    g_lightSourceList.unlink(s);
    s->inLightList = 0;
    InvalidateObjectRect(s);
  }
  while (StaticItem* s = g_animatedObjectList.head) g_animatedObjectList.unlink(s);
  for (StaticItem* s = g_worldList.head; s != nullptr; s = s->worldNext) {
    if (GetItemTileFlags(s->graphic) & kTileAnimated) g_animatedObjectList.pushFront(s);
    if (IsLightSource(*s)) {
      g_lightSourceList.pushFront(s);
      s->inLightList = 1;
      InvalidateObjectRect(s);
    }
  }
}

}  // namespace

void LoadTileData() {
  g_itemTiles = std::make_unique<ItemTileData[]>(kTileDataEntries);
  g_landTiles = std::make_unique<LandTileData[]>(kTileDataEntries);
  // Set before the file is opened, so the hooks are in place even when it is missing; they then
  // see zero flags.
  g_defTableHooks.itemHasFlag = ItemHasFlag;
  g_defTableHooks.clearItemFlag = ClearItemFlag;
  FILE* file = FileManager::openFile(kTileDataFile, "rb");
  if (file == nullptr) return;
  // A short file leaves the entries it does not reach zero.
  uint8_t group[kItemGroupSize];
  // Each group is a 4-byte header, skipped here, and 32 records: group 2, record 5 fills entry 2 *
  // 32 + 5 = 69. A group read only in part is dropped whole.
  for (int g = 0; g < kTileDataGroups; ++g) {
    if (FileManager::readFile(group, 1, kLandGroupSize, file) != kLandGroupSize) break;
    for (int r = 0; r < kTileDataGroupRecords; ++r) {
      DecodeLandRecord(group + 4 + r * kLandRecordSize, g_landTiles[g * kTileDataGroupRecords + r]);
    }
  }
  // The seek is absolute, so land groups cut short do not shift where the items are read.
  if (FileManager::seekFile(file, static_cast<long>(kItemSectionOffset), SEEK_SET) == 0) {
    for (int g = 0; g < kTileDataGroups; ++g) {
      if (FileManager::readFile(group, 1, kItemGroupSize, file) != kItemGroupSize) break;
      for (int r = 0; r < kTileDataGroupRecords; ++r) {
        DecodeItemRecord(group + 4 + r * kItemRecordSize, g_itemTiles[g * kTileDataGroupRecords + r]);
      }
    }
  }
  FileManager::closeFile(file);
}

void FreeTileData() {
  g_itemTiles.reset();
  g_landTiles.reset();
}

bool TileDataLoaded() { return g_itemTiles != nullptr; }

const ItemTileData& GetItemTileData(int index) {
  if (!g_itemTiles || index < 0 || index >= kTileDataEntries) return kNoItemTileData;
  return g_itemTiles[index];
}

const LandTileData& GetLandTileData(int index) {
  if (!g_landTiles || index < 0 || index >= kTileDataEntries) return kNoLandTileData;
  return g_landTiles[index];
}

uint32_t GetItemTileFlags(int index) { return GetItemTileData(index).flags; }

void SetItemTileFlags(int index, uint32_t flags) {
  if (g_itemTiles && index >= 0 && index < kTileDataEntries) g_itemTiles[index].flags = flags;
}

bool PatchTileData(uint32_t group, const uint8_t* data, size_t length) {
  // The range test has to come before the subtraction below, which would wrap for a group under
  // 512. Bytes past 1188 are ignored.
  if (!g_itemTiles || group < 512 || group > 1023 || data == nullptr || length < kItemPatchSize) return false;
  uint32_t itemGroup = group - 512;
  FILE* file = OpenForUpdate();
  if (file == nullptr) return false;
  // Group 513 is item group 1: it is written at 428032 + 1188 = 429220 and covers graphics 32 to
  // 63. A failed seek skips the write.
  bool written = FileManager::seekFile(file, static_cast<long>(kItemSectionOffset + itemGroup * kItemGroupSize),
                                       SEEK_SET) == 0 &&
                 FileManager::writeFile(data, 1, kItemPatchSize, file) == kItemPatchSize;
  FileManager::closeFile(file);
  if (!written) return false;
  bool rebuildLists = false;
  for (int r = 0; r < kTileDataGroupRecords; ++r) {
    int graphic = static_cast<int>(itemGroup) * kTileDataGroupRecords + r;
    ItemTileData updated;
    DecodeItemRecord(data + 4 + r * kItemRecordSize, updated);
    ItemTileData& entry = g_itemTiles[graphic];
    // Exclusive or leaves the bits that differ, so this has to run before entry is overwritten.
    if ((updated.flags ^ entry.flags) & (kTileLightSource | kTileAnimated)) rebuildLists = true;
    bool redraw = updated.flags != entry.flags || updated.hue != entry.hue;
    entry = updated;
    if (redraw) RefreshItemsWithGraphic(graphic);
  }
  // Done once, after all 32 entries are stored, because the rebuild reads the flags from the
  // table.
  if (rebuildLists) RebuildLightAndAnimationLists();
  return true;
}

bool PatchLandTileData(uint32_t group, const uint8_t* data, size_t length) {
  if (!g_landTiles || group > 511 || data == nullptr || length < kLandPatchSize) return false;
  FILE* file = OpenForUpdate();
  if (file == nullptr) return false;
  bool written = FileManager::seekFile(file, static_cast<long>(group * kLandGroupSize), SEEK_SET) == 0 &&
                 FileManager::writeFile(data, 1, kLandPatchSize, file) == kLandPatchSize;
  FileManager::closeFile(file);
  if (!written) return false;
  for (int r = 0; r < kTileDataGroupRecords; ++r) {
    int tile = static_cast<int>(group) * kTileDataGroupRecords + r;
    LandTileData updated;
    DecodeLandRecord(data + 4 + r * kLandRecordSize, updated);
    // Only a new texture causes a redraw; changed flags or names are just stored.
    bool redraw = updated.texture != g_landTiles[tile].texture;
    g_landTiles[tile] = updated;
    if (redraw) InvalidateLandTilesWithGraphic(tile);
  }
  return true;
}

const char* FormatTileName(int graphic, bool plural) {
  static char buffer[132];
  const ItemTileData& entry = GetItemTileData(graphic);
  size_t out = 0;
  auto put = [&](char c) {
    // Keeps the last byte for the terminator, so text past 131 characters is dropped.
    if (out + 1 < sizeof buffer) buffer[out++] = c;
  };
  if (!plural) {
    // Bits 14 and 15 of the flags pick the article: 0x8000 alone gives index 2, "an ".
    static const char* const kArticles[4] = {"", "a ", "an ", "the "};
    for (const char* a = kArticles[(entry.flags >> 14) & 3]; *a; ++a) put(*a);
  }
  const char* name = entry.name;
  // Bounded, because a name that fills all 20 bytes has no terminator.
  size_t length = strnlen(name, kTileNameSize);
  size_t i = 0;
  while (i < length) {
    char c = name[i++];
    if (c != '%') {
      put(c);
      continue;
    }
    // %plural/singular%: one side is copied, the other skipped; an open markup ends the name.
    size_t close = i;
    while (close < length && name[close] != '%') ++close;
    if (close >= length) break;
    size_t slash = i;
    while (slash < close && name[slash] != '/') ++slash;
    // "loa%ves/f%" gives "loaves" in the plural and "loaf" in the singular. Without a slash the
    // whole markup is plural: "arrow%s%" gives "arrows" or "arrow".
    if (plural) {
      for (size_t k = i; k < slash; ++k) put(name[k]);
    } else if (slash < close) {
      for (size_t k = slash + 1; k < close; ++k) put(name[k]);
    }
    i = close + 1;
  }
  buffer[out] = '\0';
  return buffer;
}

bool IsContainerGraphic(int graphic) { return (GetItemTileFlags(graphic) & kTileContainer) != 0; }
bool IsMapGraphic(int graphic) { return (GetItemTileFlags(graphic) & kTileMap) != 0; }
bool IsSpellbookGraphic(int graphic) { return GetSpellbookType(graphic) != 0; }
bool HasAmountArtGraphic(int graphic) { return graphic == 654 || graphic == 3821 || graphic == 3824; }
