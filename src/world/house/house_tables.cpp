/*
 * Turns the designer's text tables into rows and answers lookups on them.
 * HouseComponentTables::read takes each category through ReadComponentFile, which makes a row of
 * the category's type for a line and keeps it if parse accepts it; most row types share
 * ParseCommonRow. Lookups walk the rows in file order, so the first match wins. The support flags
 * are read apart from these into the global g_supportInfo, which stays empty until LoadSupportInfo
 * runs.
 */
#include "world/house/house_tables.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file_manager.h"
#include "world/house/design_grid.h"
#include "world/tile_data.h"

SupportInfoTable g_supportInfo;

// Stops at the first text that is not a number: "12 7 x 9" gives 2 values. Entries of values past
// the returned count are left untouched.
int ConvertLineValues(const char* line, int32_t* values, int max) {
  const char* p = line;
  int count = 0;
  while (count < max) {
    char* end = nullptr;
    long value = std::strtol(p, &end, 10);
    if (end == p) break;
    // Where long has 64 bits a number can exceed int32_t; it is held at the limit instead of
    // wrapping in the cast.
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    values[count++] = static_cast<int32_t>(value);
    p = end;
  }
  return count;
}

namespace {

// Converts up to `count` values and keeps the line when at least `needed` converted.
bool ConvertRow(const char* line, int32_t* values, int count, int needed) {
  // The callers' arrays start uninitialised, so this is what makes a column missing at the end of
  // a line read as 0.
  for (int i = 0; i < count; ++i) values[i] = 0;
  return ConvertLineValues(line, values, count) >= needed;
}

// Reads the lines of a text table after its two header lines: a 256-byte buffer, at most 254
// characters a read.
template <typename Each>
void ReadTableLines(const char* fileName, Each each) {
  FILE* file = FileManager::openFile(fileName, "r");
  if (file == nullptr) return;
  char buffer[256];
  int lineNumber = 0;
  while (true) {
    std::memset(buffer, 0, sizeof buffer);
    if (std::fgets(buffer, 255, file) == nullptr) break;
    ++lineNumber;
    if (lineNumber <= 2) continue;
    each(buffer);
  }
  FileManager::closeFile(file);
}

// ReadComponentFile also uses the null result as its test for a valid category.
std::unique_ptr<ComponentRow> MakeRow(int category) {
  switch (category) {
    case kHouseWalls: return std::make_unique<WallRow>();
    case kHouseFloors: return std::make_unique<FloorRow>();
    case kHouseDoors: return std::make_unique<DoorRow>();
    case kHouseStairs: return std::make_unique<StairRow>();
    case kHouseMisc: return std::make_unique<MiscRow>();
    case kHouseTeleporters: return std::make_unique<TeleporterRow>();
    case kHouseRoof: return std::make_unique<RoofRow>();
    default: return nullptr;
  }
}

// Lets table() return a reference for a category out of range, so lookups can loop over it without
// a check.
const ComponentTable kEmptyTable;

}  // namespace

namespace {

// Set by the widest layout, the roof row: 3 leading columns, 16 pieces and the mask. A wider row
// would write past the parse arrays.
constexpr int kMostColumns = 20;

// The columns most tables share: [style id, row number, style label,] the row number alone in the
// unstyled tables, then `count` pieces, `extra` columns of the kind's own, and the feature mask last.
// The line is kept when at least `needed` values convert; what the kind reads besides stays in `v`.
bool ParseCommonRow(const char* line, ComponentRow& row, bool styled, int count, int extra, int needed,
                    int32_t (&v)[kMostColumns]) {
  const int first = styled ? 3 : 1;
  // For walls this is 3 + 8 + 6 + 1 = 18 columns of which 17 are needed, so a line without its
  // feature mask is still kept.
  const int columns = first + count + extra + 1;
  if (!ConvertRow(line, v, columns, needed)) return false;
  if (styled) {
    row.styleId = v[0];
    row.rowNumber = v[1];
    row.styleLabel = v[2];
  } else {
    row.rowNumber = v[0];
  }
  for (int i = 0; i < count; ++i) row.graphics[static_cast<size_t>(i)] = v[first + i];
  // The mask is taken from its fixed place, not from the last value on the line. If missing it is
  // 0, which IsPageGreyed takes as no requirement.
  row.featureMask = v[columns - 1];
  return true;
}

}  // namespace

bool WallRow::parse(const char* line) {
  int32_t v[kMostColumns];
  if (!ParseCommonRow(line, *this, true, 8, 6, 17, v)) return false;
  // The alternates follow the 3 leading columns and 8 pieces, in v[11] to v[16]; v[17] is the
  // mask.
  for (int i = 0; i < 6; ++i) alternates[static_cast<size_t>(i)] = v[11 + i];
  return true;
}

bool FloorRow::parse(const char* line) {
  int32_t v[kMostColumns];
  return ParseCommonRow(line, *this, false, 16, 0, 17, v);
}

bool TeleporterRow::parse(const char* line) {
  int32_t v[kMostColumns];
  return ParseCommonRow(line, *this, false, 16, 0, 17, v);
}

bool DoorRow::parse(const char* line) {
  int32_t v[kMostColumns];
  return ParseCommonRow(line, *this, false, 8, 0, 9, v);
}

// Has its own layout because the block piece stands between the row number and the other pieces.
// The mask, the 15th value, may be missing.
bool StairRow::parse(const char* line) {
  int32_t v[15];
  if (!ConvertRow(line, v, 15, 14)) return false;
  rowNumber = v[0];
  blockPiece = v[1];
  // Columns 3-10: the four directional pieces, then the four further ones.
  for (int i = 0; i < 8; ++i) graphics[i] = v[2 + i];
  for (int i = 0; i < 4; ++i) stairMultis[i] = v[10 + i];
  featureMask = v[14];
  return true;
}

bool MiscRow::parse(const char* line) {
  int32_t v[kMostColumns];
  return ParseCommonRow(line, *this, true, 8, 0, 11, v);
}

bool RoofRow::parse(const char* line) {
  int32_t v[kMostColumns];
  // Only 18 of the 20 columns are needed: the last piece and the mask may both be missing and are
  // then 0.
  return ParseCommonRow(line, *this, true, 16, 0, 18, v);
}

const char* ComponentFileName(int category) {
  static const char* const kNames[] = {"walls.txt", "floors.txt", "doors.txt", "stairs.txt",
                                       "misc.txt", "teleprts.txt", "roof.txt"};
  if (category < 1 || category > kHouseCategoryCount) return nullptr;
  return kNames[category - 1];
}

ComponentTable ReadComponentFile(const char* fileName, int category) {
  ComponentTable table;
  if (fileName == nullptr || MakeRow(category) == nullptr) return table;
  ReadTableLines(fileName, [&](const char* line) {
    // Each line gets a new row because the table takes ownership of it; a row whose line is
    // refused is freed here.
    std::unique_ptr<ComponentRow> row = MakeRow(category);
    if (row->parse(line)) table.push_back(std::move(row));
  });
  return table;
}

// The tables own their rows, so pointers got from page or styleEntry must not be kept across a
// read or clear.
void HouseComponentTables::read() {
  clear();
  for (int c = 1; c <= kHouseCategoryCount; ++c) m_tables[c - 1] = ReadComponentFile(ComponentFileName(c), c);
}

void HouseComponentTables::clear() {
  for (ComponentTable& t : m_tables) t.clear();
}

const ComponentTable& HouseComponentTables::table(int category) const {
  if (category < 1 || category > kHouseCategoryCount) return kEmptyTable;
  return m_tables[category - 1];
}

// Does not check the range as table() does: the category must be 1 to 7.
ComponentTable& HouseComponentTables::mutableTable(int category) { return m_tables[category - 1]; }

const ComponentRow* HouseComponentTables::page(int category, int n, int style) const {
  bool styled = isStyled(category);
  for (const auto& row : table(category)) {
    // n is compared with the number written in the row, not with its position in the table.
    if (row->rowNumber != n) continue;
    if (styled && row->styleId != style) continue;
    return row.get();
  }
  return nullptr;
}

int HouseComponentTables::pageCount(int category, int style) const {
  if (!isStyled(category)) return static_cast<int>(table(category).size());
  int count = 0;
  for (const auto& row : table(category)) count += row->styleId == style;
  return count;
}

int HouseComponentTables::styleCount(int category) const {
  if (!isStyled(category)) return 0;
  int count = 0;
  for (const auto& row : table(category)) count += row->styleLabel != 0;
  return count;
}

// Rounds up: 16 labels fill one page, 17 need two, and none gives 0 pages.
int HouseComponentTables::styleListPageCount(int category) const { return (styleCount(category) + 15) / 16; }

const ComponentRow* HouseComponentTables::styleEntry(int category, int position) const {
  if (!isStyled(category) || position < 0) return nullptr;
  int index = 0;
  for (const auto& row : table(category)) {
    if (row->styleLabel == 0) continue;
    // Only labelled rows advance index, so position 16 is the 17th labelled row however many
    // others lie between.
    if (index++ == position) return row.get();
  }
  return nullptr;
}

bool HouseComponentTables::findComponentCategory(int graphic, Found& found) const {
  static const int kOrder[] = {kHouseWalls, kHouseFloors, kHouseDoors, kHouseStairs, kHouseMisc, kHouseTeleporters, kHouseRoof};
  for (int category : kOrder) {
    // Only the columns the kind fills are compared; in the eight-piece kinds graphics[8] to [15]
    // stay 0.
    int count = category == kHouseFloors || category == kHouseTeleporters || category == kHouseRoof ? 16 : 8;
    for (const auto& row : table(category)) {
      bool alternate = false;
      bool has = false;
      for (int i = 0; i < count && !has; ++i) has = row->graphics[i] == graphic;
      if (!has && category == kHouseStairs) has = row->blockPiece == graphic;
      // Alternates are tried within each row, so one in an earlier row is found before a normal
      // graphic in a later row.
      if (!has && category == kHouseWalls)
        for (int a : row->alternates)
          if (a == graphic) has = alternate = true;
      if (!has) continue;
      found.category = category;
      found.style = isStyled(category) ? row->styleId : 0;
      found.row = row->rowNumber;
      found.alternate = alternate;
      return true;
    }
  }
  return false;
}

// The answer decides which of the two budgets a piece counts against.
bool HouseComponentTables::isFixture(int graphic) const {
  for (const auto& row : table(kHouseDoors))
    for (int i = 0; i < 8; ++i)
      if (row->graphics[i] == graphic) return true;
  for (const auto& row : table(kHouseTeleporters))
    for (int i = 0; i < 16; ++i)
      if (row->graphics[i] == graphic) return true;
  return false;
}

bool HouseComponentTables::isStairPiece(int graphic) const {
  for (const auto& row : table(kHouseStairs)) {
    if (row->blockPiece == graphic) return true;
    for (int i = 0; i < 8; ++i)
      if (row->graphics[i] == graphic) return true;
  }
  return false;
}

int HouseComponentTables::stairColumn(int graphic) const {
  for (const auto& row : table(kHouseStairs)) {
    if (row->blockPiece == graphic) return 0;
    // Stops at the four directional pieces. The four further ones give -1, though isStairPiece
    // accepts them.
    for (int i = 0; i < 4; ++i)
      if (row->graphics[i] == graphic) return i + 1;
  }
  return -1;
}

int WallSlotGraphic(const ComponentRow& row, int slot, bool alternates) {
  if (slot < 0 || slot > 7) return 0;
  int normal = row.graphics[slot];
  if (!alternates) return normal;
  // Columns 12-17 are alternates[0..5].
  int alternate = 0;
  // A nonzero first alternate means the row has the full set, spread over six slots by kColumn;
  // slots 3 and 7 have none. Otherwise only slots 1 and 5 can change.
  if (row.alternates[0] != 0) {
    static const int kColumn[8] = {0, 1, 4, -1, 2, 3, 5, -1};
    if (kColumn[slot] >= 0) alternate = row.alternates[kColumn[slot]];
  } else if (slot == 1) {
    alternate = row.alternates[1];
  } else if (slot == 5) {
    alternate = row.alternates[2];
  }
  // A slot without an alternate keeps its normal graphic, so turning the toggle on never empties
  // it.
  return alternate != 0 ? alternate : normal;
}

// Slot 6 gives graphics[2] with stairMultis[2], and slot 12 gives graphics[6] alone. Slots 0 to 3,
// 8 and 9 stay empty.
HouseSlot StairSlot(const ComponentRow& row, int slot) {
  HouseSlot result;
  if (slot >= 4 && slot <= 7) {
    result.graphic = row.graphics[slot - 4];
    result.multi = row.stairMultis[slot - 4];
  } else if (slot >= 10 && slot <= 13) {
    result.graphic = row.graphics[4 + slot - 10];
  } else if (slot == 14) {
    result.graphic = row.blockPiece;
  } else if (slot == 15) {
    // Shows the same graphic as slot 4, but as a single piece: multi stays 0.
    result.graphic = row.graphics[0];
  }
  return result;
}

int RoofTooltip(int style, int page, int slot) {
  if (slot < 0 || slot > 15 || page < 0 || page > 1) return 0;
  bool plain = (style >= 0 && style <= 5) || style == 14 || style == 15;
  if (plain) {
    // The first page numbers its slots in sequence, so slot 14 gives 1070654; slot 15 has no
    // tooltip.
    if (page == 0) return slot <= 14 ? 1070640 + slot : 0;
    if (style != 14 && style != 15) return 0;
    if (slot >= 1 && slot <= 4) return 1070655 + slot;
    if (slot == 5) return 1070682;
    if (slot == 6) return 1070683;
    if (slot >= 9 && slot <= 13) return 1070675 + slot;
    if (slot == 14 && style == 15) return 1070689;
    return 0;
  }
  if (style == 6 || style == 7) {
    // One number is skipped between slots 10 and 11: they give 1070650 and 1070652.
    if (page == 0) return slot <= 10 ? 1070640 + slot : 1070641 + slot;
    return slot <= 2 ? 1070657 + slot : 0;
  }
  if (style >= 8 && style <= 13) {
    if (page == 0) {
      if (slot <= 5) return 1070660 + slot;
      // Slots 6 and 7 fall outside the sequence, which goes on after them: slot 5 gives 1070665
      // and slot 8 gives 1070666.
      if (slot == 6) return 1070680;
      if (slot == 7) return 1070681;
      return 1070658 + slot;
    }
    if (slot >= 2 && slot <= 4) return 1070672 + slot;
    if (slot >= 10 && slot <= 12) return 1070667 + slot;
    return 0;
  }
  if (style == 16 || style == 17) {
    if (page == 0) return slot <= 14 ? 1070640 + slot : 0;
    if (slot >= 1 && slot <= 4) return 1070655 + slot;
    if (slot >= 9 && slot <= 12) return 1070675 + slot;
    if (slot == 15) return 1070654;
    return 0;
  }
  return 0;
}

bool IsPageGreyed(const ComponentRow& row, uint32_t featureMask) {
  // One shared bit is enough: a row mask of 6 is open to a client mask of 2 and greyed for 8.
  return row.featureMask != 0 && (static_cast<uint32_t>(row.featureMask) & featureMask) == 0;
}

bool SupportInfoTable::addLine(const char* line) {
  // A name of one word, then the graphic and 14 flags.
  const char* p = line;
  while (*p != 0 && std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == 0) return false;
  while (*p != 0 && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  int32_t values[15];
  // Conversion ends at 15 values, so anything further on the line is ignored; a shorter line is
  // refused whole.
  if (ConvertLineValues(p, values, 15) != 15) return false;
  if (m_records.count(values[0]) != 0) return false;
  // Columns 1-14 after the graphic fill these bytes.
  static const int kByte[14] = {0, 1, 2, 3, 8, 9, 6, 7, 4, 5, 13, 10, 11, 12};
  Record record{};
  // The file's column order differs from the record's: column 5 goes to byte 8 and column 11 to
  // byte 13. Any nonzero value is stored as 1.
  for (int i = 0; i < 14; ++i) record[kByte[i]] = values[1 + i] != 0 ? 1 : 0;
  m_records.emplace(values[0], record);
  return true;
}

void SupportInfoTable::load() {
  // Without this a second load would keep the old records, since addLine refuses a graphic already
  // present.
  clear();
  ReadTableLines("suppinfo.txt", [&](const char* line) { addLine(line); });
}

void LoadSupportInfo() { g_supportInfo.load(); }

const SupportInfoTable::Record* SupportInfoTable::find(int graphic) const {
  auto it = m_records.find(graphic);
  return it == m_records.end() ? nullptr : &it->second;
}

bool SupportInfoTable::flag(int graphic, int byte) const {
  if (graphic == 0) return false;
  const Record* record = find(graphic);
  // A graphic without a record has no flags at all. The byte is not checked and must be 0 to 13.
  return record != nullptr && (*record)[byte] != 0;
}

bool SupportInfoTable::canJoin(int a, int b, int dx, int dy) const {
  const Record* ra = find(a);
  const Record* rb = find(b);
  if (ra == nullptr || rb == nullptr) return false;
  auto pair = [&](int aFirst, int bFirst) {
    // Each side has two flags, and first must meet first or second meet second. With b at dx = -1,
    // a's byte 4 needs b's byte 8, or a's byte 5 b's byte 9.
    return ((*ra)[aFirst] && (*rb)[bFirst]) || ((*ra)[aFirst + 1] && (*rb)[bFirst + 1]);
  };
  if (dx == -1 && dy == 0) return pair(kMinusXFirst, kPlusXFirst);
  if (dx == 1 && dy == 0) return pair(kPlusXFirst, kMinusXFirst);
  if (dx == 0 && dy == -1) return pair(kMinusYFirst, kPlusYFirst);
  if (dx == 0 && dy == 1) return pair(kPlusYFirst, kMinusYFirst);
  // The same cell, a diagonal and anything further than one step never join.
  return false;
}

int SupportInfoTable::edgeMask(int graphic) const {
  // PassesEdgeRule tests these bits by number, so the two must change together.
  return (isMinXEdge(graphic) ? 1 : 0) | (isMinYEdge(graphic) ? 2 : 0) | (isCorner(graphic) ? 4 : 0);
}

bool IsTallPiece(int graphic) { return GetItemTileData(graphic).height > 1; }
bool IsSurfacePiece(int graphic) { return (GetItemTileFlags(graphic) & 0x200) != 0; }
bool IsRoofPiece(int graphic) { return (GetItemTileFlags(graphic) & 0x10000000) != 0; }
int RoofDrop(int graphic) { return IsRoofPiece(graphic) ? (IsDeepRoofPiece(graphic) ? 6 : 3) : 0; }
// A surface higher than 1 passes both this and IsTallPiece, so the two are not opposites.
bool IsFlatOrSurface(int graphic) { return !IsTallPiece(graphic) || IsSurfacePiece(graphic); }
