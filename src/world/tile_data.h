// Tile data: the properties of every land tile and item graphic (flags, weight, layer, quantity,
// animation, hue, light, height, name), read from "tiledata.mul" and patched group by group.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kTileDataEntries = 16384;
constexpr int kTileDataGroups = 512;
constexpr int kTileDataGroupRecords = 32;
constexpr size_t kLandGroupSize = 836;
constexpr size_t kLandRecordSize = 26;
constexpr size_t kItemGroupSize = 1188;
constexpr size_t kItemRecordSize = 37;
constexpr size_t kItemSectionOffset = kLandGroupSize * kTileDataGroups;  // 0x68800
constexpr size_t kTileNameSize = 20;

struct ItemTileData {
  uint32_t flags;
  uint8_t weight;
  uint8_t quality;
  uint32_t quantity;
  uint16_t animation;
  uint16_t hue;
  uint16_t light;
  uint8_t height;
  char name[kTileNameSize];
};

struct LandTileData {
  uint32_t flags;
  uint16_t texture;
  char name[kTileNameSize];
};

// Allocates both tables (all-zero entries) and reads "tiledata.mul"; a missing file leaves them zero.
void LoadTileData();
void FreeTileData();
bool TileDataLoaded();

// The entry of an item graphic (graphic + increment at the call sites); an index outside 0..16383
// reads an all-zero entry.
const ItemTileData& GetItemTileData(int index);
const LandTileData& GetLandTileData(int index);
uint32_t GetItemTileFlags(int index);
// Replaces the flags of an item entry (drawing swaps them for the length of one draw); nothing for
// an index outside 0..16383 or before the tables exist.
void SetItemTileFlags(int index, uint32_t flags);

// Patch groups continue across the sections: 0..511 land, 512..1023 items. data holds the group's
// header and its 32 records in the file's layout and length bytes. The file is written first; a
// group outside its section, short data or a file that cannot be opened for update changes nothing.
constexpr size_t kLandPatchSize = 4 + kTileDataGroupRecords * kLandRecordSize;  // 836
constexpr size_t kItemPatchSize = 4 + kTileDataGroupRecords * kItemRecordSize;  // 1188
bool PatchTileData(uint32_t group, const uint8_t* data, size_t length);
bool PatchLandTileData(uint32_t group, const uint8_t* data, size_t length);

// The expanded name of an item graphic with its article or plural form, in a shared buffer of 132
// bytes overwritten by the next call.
const char* FormatTileName(int graphic, bool plural);

// Graphic tests of the object manager.
bool IsContainerGraphic(int graphic);
bool IsMapGraphic(int graphic);
bool IsSpellbookGraphic(int graphic);
bool HasAmountArtGraphic(int graphic);
