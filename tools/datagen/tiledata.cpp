/*
 * Gathers the land and item entries of the data set and encodes them as one tile data file of
 * fixed-size groups. Entries flow from the scene's tables, through the merged DataSet tables, into
 * a TileDataFile, whose encode writes a record for each id whether it was set or not. A record is
 * found by its position alone, so field widths and order in PutItem and PutLand must not change.
 * In the merged tables the first entry for an id wins, so the order in which sources are added
 * matters. The tables are built on first use and kept for the life of the process.
 */
#include "datagen/tiledata.h"

#include <algorithm>

#include "datagen/effect_art.h"
#include "datagen/figures.h"
#include "datagen/house_tables.h"
#include "datagen/multi_data.h"
#include "datagen/paperdoll_arts.h"
#include "datagen/terrain_area.h"

#include "datagen/dataset.h"

namespace datagen {

namespace {

constexpr int kTileDataGroups = 512;
// An id splits into group id / 32 and record id % 32; 512 groups give 16384 ids for land and as
// many for items.
constexpr int kRecords = 32;

// The name in a field of 20 bytes: cut, or padded with zeros.
void PutName(std::vector<uint8_t>& out, const std::string& name) {
  // A name of 20 or more characters fills the field and leaves no closing zero; "beard and
  // moustache" has 19 and keeps one.
  const size_t kept = std::min<size_t>(name.size(), 20);
  out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(kept));
  out.insert(out.end(), 20 - kept, uint8_t{0});
}

// The fields take 4 + 1 + 1 + 4 + 2 + 2 + 2 + 1 + 20 = 37 bytes. The graphic itself is not
// written, since the record's place in the file stands for it.
void PutItem(std::vector<uint8_t>& out, const TileDataItemEntry& e) {
  PutU32(out, e.flags);
  PutU8(out, e.weight);
  PutU8(out, e.quality);
  PutU32(out, e.quantity);
  PutU16(out, e.animation);
  PutU16(out, e.hue);
  PutU16(out, e.light);
  PutU8(out, e.height);
  PutName(out, e.name);
}

// A land record takes 4 + 2 + 20 = 26 bytes, and its tile id is likewise implied by its place.
void PutLand(std::vector<uint8_t>& out, const TileDataLandEntry& e) {
  PutU32(out, e.flags);
  PutU16(out, e.texture);
  PutName(out, e.name);
}

}  // namespace

// The result has the same size however few entries are set: 512 * (836 + 1188) = 1036288 bytes.
// Entries with an id of 16384 or above are stored by the setters but lie outside both loops, so
// they do not reach the output.
std::vector<uint8_t> TileDataFile::encode() const {
  std::vector<uint8_t> out;
  // A land group is 4 + 32 * 26 = 836 bytes and an item group 4 + 32 * 37 = 1188. A change to
  // either record layout has to be carried over to these two numbers.
  out.reserve(kTileDataGroups * (836 + 1188));
  auto header = [&](int group) {
    auto it = m_headers.find(group);
    return it == m_headers.end() ? 0u : it->second;
  };
  // The whole land half comes first, so item group 0 starts at byte 512 * 836 = 428032.
  for (int g = 0; g < kTileDataGroups; ++g) {
    PutU32(out, header(g));
    for (int r = 0; r < kRecords; ++r) {
      auto it = m_land.find(static_cast<uint16_t>(g * kRecords + r));
      PutLand(out, it == m_land.end() ? TileDataLandEntry{} : it->second);
    }
  }
  for (int g = 0; g < kTileDataGroups; ++g) {
    // Item headers share the map with land headers and sit 512 higher: the header of item group 2
    // is stored under 514.
    PutU32(out, header(kTileDataGroups + g));
    for (int r = 0; r < kRecords; ++r) {
      auto it = m_items.find(static_cast<uint16_t>(g * kRecords + r));
      PutItem(out, it == m_items.end() ? TileDataItemEntry{} : it->second);
    }
  }
  return out;
}

// Gives the same 1188 bytes that encode writes for this group when the header and entries match.
// The group counts from 0 among the items, without the 512 that setGroupHeader expects. Entries of
// other groups are passed over, and records with no entry are zero.
std::vector<uint8_t> EncodeItemGroup(uint32_t header, const std::vector<TileDataItemEntry>& records, int group) {
  std::vector<uint8_t> out;
  PutU32(out, header);
  for (int r = 0; r < kRecords; ++r) {
    TileDataItemEntry entry{};
    for (const TileDataItemEntry& e : records) {
      // The scan does not stop at a match, so the last of several entries for one graphic wins,
      // just as a later setItem replaces an earlier one.
      if (e.graphic == group * kRecords + r) entry = e;
    }
    PutItem(out, entry);
  }
  return out;
}

// The land counterpart, 836 bytes long, with the same handling of duplicates, gaps and entries
// from other groups.
std::vector<uint8_t> EncodeLandGroup(uint32_t header, const std::vector<TileDataLandEntry>& records, int group) {
  std::vector<uint8_t> out;
  PutU32(out, header);
  for (int r = 0; r < kRecords; ++r) {
    TileDataLandEntry entry{};
    for (const TileDataLandEntry& e : records) {
      if (e.tile == group * kRecords + r) entry = e;
    }
    PutLand(out, entry);
  }
  return out;
}

// Each row gives graphic, flags, weight, quality, quantity, animation, hue, light, height and
// name. These rows come first in DataSetItemTiles, so they take precedence over another source's
// entry for the same graphic. Their graphics also decide which item groups DataSetTileData marks
// with a header.
const std::vector<TileDataItemEntry>& SceneItemTiles() {
  using G = SceneGraphics;
  static const std::vector<TileDataItemEntry> entries = {
      {G::kContainer, 0x00200000 | 0x00400000 | 0x4000, 3, 21, 0, 0x3CA, 0, 0, 4, "backpack"},
      {G::kChest, 0x00200000 | 0x4000, 20, 0, 0, 0, 0, 0, 4, "wooden chest"},
      {G::kPile, 0x00000800 | 0x4000, 1, 0, 1, 0, 0, 0, 1, "black pearl%s%"},
      {G::kLight, 0x00800000 | 0x4000, 1, 0, 0, 0, 0, 1, 2, "candle"},
      {G::kAnimated, 0x01000000 | 0x40, 255, 0, 0, 0, 0, 0, 10, "fountain"},
      {G::kCanopy, 0x00020000 | 0x40, 255, 0, 0, 0, 0, 0, 20, "leaves"},
      {G::kShirt, 0x00400000 | 0x4000, 1, 5, 0, 0x1CF, 0, 0, 1, "shirt"},
      {G::kHelm, 0x00400000 | 0x4000, 3, 6, 0, 0x1DB, 0, 0, 1, "helm"},
      {G::kBook, 0x00200000 | 0x00400000 | 0x4000, 1, 1, 0, PaperdollArts::kSpellbookAnimation, 0, 0, 1, "spellbook"},
      {G::kWritableBook, 0x00400000 | 0x00040000 | 0x4000, 1, 2, 0, PaperdollArts::kBookAnimation, 0, 0, 1, "book"},
      {G::kMap, 0x00100000 | 0x4000, 1, 0, 0, 0, 0, 0, 1, "map"},
      {G::kHeavy, 0x00200000 | 0x4000, 100, 0, 0, 0, 0, 0, 5, "heavy chest"},
      {G::kVendorStock, 0x00200000, 255, 26, 0, 0, 0, 0, 0, "vendor stock"},
      {G::kMahjongTable, 0x40, 255, 0, 0, 0, 0, 0, 6, "mahjong table"},
      {G::kHorseMount, 0x00400000, 255, 25, 0, 276, 0, 0, 0, "horse"},
      {G::kChair, 0, 20, 0, 0, 0, 0, 0, 3, "chair"},
      {G::kDyeTub, 0x4000, 10, 0, 0, 0, 0, 0, 3, "dye tub"},
      {G::kNoticeBoard, 0x00200000 | 0x4000, 255, 0, 0, 0, 0, 0, 8, "notice board"},
      // What a new character is made in: a shirt, pants, and each hair and facial hair style by its
      // name.
      {G::kPlainShirt, 0x00400000 | 0x4000, 1, 5, 0, FigureBodies::kPlainShirtAnimation, 0, 0, 1, "shirt"},
      {G::kPants, 0x00400000, 2, 4, 0, FigureBodies::kPantsAnimation, 0, 0, 1, "pants"},
      {G::kHairStyles[0], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "short hair"},
      {G::kHairStyles[1], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "long hair"},
      {G::kHairStyles[2], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "ponytail"},
      {G::kHairStyles[3], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "mohawk"},
      {G::kHairStyles[4], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "pageboy hair"},
      {G::kHairStyles[5], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "buns"},
      {G::kHairStyles[6], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "curly hair"},
      {G::kHairStyles[7], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "receding hair"},
      {G::kHairStyles[8], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "two tails"},
      {G::kHairStyles[9], 0x00400000, 0, 11, 0, FigureBodies::kHairAnimation, 0, 0, 0, "topknot"},
      {G::kBeardStyles[0], 0x00400000 | 0x4000, 0, 16, 0, FigureBodies::kBeardAnimation, 0, 0, 0, "long beard"},
      {G::kBeardStyles[1], 0x00400000 | 0x4000, 0, 16, 0, FigureBodies::kBeardAnimation, 0, 0, 0, "short beard"},
      {G::kBeardStyles[2], 0x00400000 | 0x4000, 0, 16, 0, FigureBodies::kBeardAnimation, 0, 0, 0, "goatee"},
      {G::kBeardStyles[3], 0x00400000 | 0x4000, 0, 16, 0, FigureBodies::kBeardAnimation, 0, 0, 0, "moustache"},
      {G::kBeardStyles[4], 0x00400000 | 0x4000, 0, 16, 0, FigureBodies::kBeardAnimation, 0, 0, 0, "beard and moustache"},
      {G::kBeardStyles[5], 0x00400000 | 0x4000, 0, 16, 0, FigureBodies::kBeardAnimation, 0, 0, 0, "full beard"},
      {G::kBeardStyles[6], 0x00400000 | 0x4000, 0, 16, 0, FigureBodies::kBeardAnimation, 0, 0, 0, "vandyke"},
      // A missile's strip: its quality is the strip's length.
      {EffectGraphics::kStrip, 0, 255, EffectGraphics::kStripLength, 0, 0, 0, 0, 0, "fireball"},
      // Named only: their kind comes from elsewhere (a corpse from its graphic, the spells from the
      // spellbook's contents) or does not matter where the demo shows them.
      {G::kFoldedShirt, 0, 0, 0, 0, 0, 0, 0, 0, "folded shirt"},
      {G::kWeapon, 0, 0, 0, 0, 0, 0, 0, 0, "practice sword"},
      {G::kSpellScroll, 0, 0, 0, 0, 0, 0, 0, 0, "spell scroll"},
      {G::kCorpse, 0, 0, 0, 0, 0, 0, 0, 0, "corpse"},
  };
  return entries;
}

// Both ids are in the terrain area's table too; the entries here are the ones the data set keeps.
const std::vector<TileDataLandEntry>& SceneLandTiles() {
  static const std::vector<TileDataLandEntry> entries = {
      {3, 0, 3, "grass"},
      {168, 0x80 | 0x40, 2, "water"},
  };
  return entries;
}

// Starts from a copy of the scene's entries, then adds the terrain area, the hut, the multi
// markers and the house pieces in that order. Moving a source earlier lets its entries win over
// those that follow.
const std::vector<TileDataItemEntry>& DataSetItemTiles() {
  static const std::vector<TileDataItemEntry> entries = [] {
    std::vector<TileDataItemEntry> all = SceneItemTiles();
    auto add = [&all](const TileDataItemEntry& e) {
      // Without this test a later duplicate would stay in the list, and setItem would let it
      // overwrite the earlier entry in the file.
      if (std::none_of(all.begin(), all.end(), [&](const auto& had) { return had.graphic == e.graphic; })) all.push_back(e);
    };
    // The terrain area's statics, where the scene does not name the tile already.
    for (const AreaItemTile& t : TerrainAreaItemTiles()) add({t.graphic, t.flags, 255, 0, 0, 0, 0, 0, t.height, t.name});
    // The hut's pieces: walls and the door stop the walk, the floor is a surface, the roof a roof.
    add({kHutWall, 0x10 | 0x40, 255, 0, 0, 0, 0, 0, 20, "adobe wall"});
    add({kHutDoor, 0x10 | 0x40, 255, 0, 0, 0, 0, 0, 20, "wooden door"});
    add({kHutFloor, 0x200, 255, 0, 0, 0, 0, 0, 0, "flagstone floor"});
    add({kHutRoof, 0x10000000, 255, 0, 0, 0, 0, 0, 0, "tiled roof"});
    // A multi's first record gives the building's own item its graphic: a building is named, and
    // too heavy to be lifted or to take a name plate.
    add({kMultiSign, 0, 255, 0, 0, 0, 0, 0, 0, "house sign"});
    add({kFoundationMark, 0, 255, 0, 0, 0, 0, 0, 0, "house foundation"});
    // The house designer's pieces.
    for (const TileDataItemEntry& e : HousePieceTiles()) add(e);
    return all;
  }();
  return entries;
}

// Merges as the item table does: 3 and 168 stay as the scene has them, and the area adds 113, 2
// and 0, which makes five entries.
const std::vector<TileDataLandEntry>& DataSetLandTiles() {
  static const std::vector<TileDataLandEntry> entries = [] {
    std::vector<TileDataLandEntry> all = SceneLandTiles();
    for (const AreaLandTile& t : TerrainAreaLandTiles()) {
      if (std::none_of(all.begin(), all.end(), [&](const auto& e) { return e.tile == t.id; }))
        all.push_back({t.id, t.flags, t.texture, t.name});
    }
    return all;
  }();
  return entries;
}

namespace {

// The order of the set calls does not affect the bytes, as encode walks the ids. For the headers,
// a scene graphic of 70 would belong to item group 2 and set header 514 to 0xC0DE0002. Graphics
// that share a group set the same value again, and groups without a scene item keep a header of 0.
std::vector<uint8_t> DataSetTileData() {
  TileDataFile file;
  for (const TileDataItemEntry& e : DataSetItemTiles()) file.setItem(e);
  for (const TileDataLandEntry& e : DataSetLandTiles()) file.setLand(e);
  // Headers are kept as they stand in the data; these mark the groups the scene uses.
  for (const TileDataItemEntry& e : SceneItemTiles()) file.setGroupHeader(512 + e.graphic / 32, 0xC0DE0000u | e.graphic / 32);
  return file.encode();
}

}  // namespace

// The folder may differ from call to call, but the bytes are fixed by the first call, so a table
// must be complete before then.
bool WriteTileDataFile(const std::string& folder) {
  // The same entries every time: encoded once a process, as the tests write the data set per test.
  static const std::vector<uint8_t> bytes = DataSetTileData();
  return WriteFile(folder, "tiledata.mul", bytes);
}

}  // namespace datagen
