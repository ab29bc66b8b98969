// The house designer's piece tables: seven text tables, one per category of piece, whose rows are the
// pages of the customization window, and "suppinfo.txt", the flags that say how structural pieces
// hold each other up.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The categories, numbered as the tables are.
enum HouseCategory : int {
  kHouseWalls = 1,
  kHouseFloors = 2,
  kHouseDoors = 3,
  kHouseStairs = 4,
  kHouseMisc = 5,
  kHouseTeleporters = 6,
  kHouseRoof = 7,
};
constexpr int kHouseCategoryCount = 7;

// One parsed line of a component table; every field is 0 until parse fills it.
struct ComponentRow {
  int32_t rowNumber = 0;
  std::array<int32_t, 16> graphics{};
  int32_t featureMask = 0;
  int32_t styleId = 0;
  int32_t styleLabel = 0;
  std::array<int32_t, 6> alternates{};  // walls only (columns 12-17)
  int32_t blockPiece = 0;               // stairs only (column 2)
  std::array<int32_t, 4> stairMultis{};  // stairs only (columns 11-14)

  virtual ~ComponentRow() = default;
  // True when the line holds enough values for the row's kind.
  virtual bool parse(const char* line) = 0;
};

struct WallRow : ComponentRow { bool parse(const char* line) override; };
struct FloorRow : ComponentRow { bool parse(const char* line) override; };
struct DoorRow : ComponentRow { bool parse(const char* line) override; };
struct StairRow : ComponentRow { bool parse(const char* line) override; };
struct MiscRow : ComponentRow { bool parse(const char* line) override; };
struct TeleporterRow : ComponentRow { bool parse(const char* line) override; };
struct RoofRow : ComponentRow { bool parse(const char* line) override; };

using ComponentTable = std::vector<std::unique_ptr<ComponentRow>>;

// The file name of a category ("walls.txt" ...), null outside 1..7.
const char* ComponentFileName(int category);
// Reads one table through the file layer; a missing file gives an empty table. The first two lines
// are headers; a line of more than 254 characters is read in pieces, each taken as a line.
ComponentTable ReadComponentFile(const char* fileName, int category);
// The line's leading whitespace-separated decimal values, as many as convert (at most max).
int ConvertLineValues(const char* line, int32_t* values, int max);

// One slot of a page: the graphic shown and, on the stairs page's top row, the staircase multi.
struct HouseSlot {
  int graphic = 0;
  int multi = 0;
};

// The seven tables and the lookups the designer and its window make of them.
class HouseComponentTables {
 public:
  // Frees the old lists and reads the seven files.
  void read();
  void clear();
  const ComponentTable& table(int category) const;
  // Tests fill a table directly.
  ComponentTable& mutableTable(int category);

  static bool isStyled(int category) {
    return category == kHouseWalls || category == kHouseMisc || category == kHouseRoof;
  }
  // Unstyled tables: the first row numbered n. Styled: the row of style s numbered n.
  const ComponentRow* page(int category, int n, int style = 0) const;
  // Unstyled: the rows; styled: the rows of the style.
  int pageCount(int category, int style = 0) const;
  // The label rows of a styled table, 16 to a page of the style list.
  int styleCount(int category) const;
  int styleListPageCount(int category) const;
  // The label row at a position of the style list (page x 16 + slot), or null.
  const ComponentRow* styleEntry(int category, int position) const;

  // Where a graphic is offered: the first row holding it, searching walls (the eight graphics, then
  // the alternates, which set alternate), floors, doors, stairs, misc, teleporters, roof. False when
  // no table has it.
  struct Found {
    int category = 0, style = 0, row = 0;
    bool alternate = false;
  };
  bool findComponentCategory(int graphic, Found& found) const;
  // Any "doors.txt" or "teleprts.txt" graphic.
  bool isFixture(int graphic) const;
  // Any graphic of columns 2-10 of "stairs.txt".
  bool isStairPiece(int graphic) const;
  // 0 for a block piece, 1-4 for the directional pieces, -1 otherwise (first matching row).
  int stairColumn(int graphic) const;

 private:
  std::array<ComponentTable, kHouseCategoryCount> m_tables;
};

// The graphic a wall page shows in a slot (0-7), with the alternates when the toggle is on.
int WallSlotGraphic(const ComponentRow& row, int slot, bool alternates);
// The 16 slots of a stairs page.
HouseSlot StairSlot(const ComponentRow& row, int slot);
// The tooltip cliloc of a roof page's slot, 0 for none.
int RoofTooltip(int style, int page, int slot);
// A page shown greyed: its required features share no bit with the client's.
bool IsPageGreyed(const ComponentRow& row, uint32_t featureMask);
constexpr int kGreyedPageHue = 995;
constexpr int kGreyedPageTooltip = 1062930;

// The support flags of the structural pieces, by graphic.
class SupportInfoTable {
 public:
  using Record = std::array<uint8_t, 14>;
  // Byte positions in a record.
  enum : int {
    kHoldable = 1,
    kMinusYFirst = 2, kMinusYSecond = 3,
    kMinusXFirst = 4, kMinusXSecond = 5,
    kPlusYFirst = 6, kPlusYSecond = 7,
    kPlusXFirst = 8, kPlusXSecond = 9,
    kMinXEdge = 10, kMinYEdge = 11, kCorner = 12, kCarriesFloor = 13,
  };

  void clear() { m_records.clear(); }
  // Reads "suppinfo.txt" through the file layer (no file: an empty map).
  void load();
  // Adds a line in the file's form; false when it does not hold exactly 16 values or the graphic
  // is already present.
  bool addLine(const char* line);

  const Record* find(int graphic) const;
  size_t size() const { return m_records.size(); }
  // Whether a and its neighbour b, lying at (dx, dy) from a, join across their common edge.
  bool canJoin(int a, int b, int dx, int dy) const;
  bool flag(int graphic, int byte) const;
  bool isHoldable(int graphic) const { return flag(graphic, kHoldable); }
  bool isMinXEdge(int graphic) const { return flag(graphic, kMinXEdge); }
  bool isMinYEdge(int graphic) const { return flag(graphic, kMinYEdge); }
  bool isCorner(int graphic) const { return flag(graphic, kCorner); }
  bool carriesFloor(int graphic) const { return flag(graphic, kCarriesFloor); }
  // Bit 0 min-x edge, bit 1 min-y edge, bit 2 corner.
  int edgeMask(int graphic) const;

 private:
  std::map<int, Record> m_records;
};

extern SupportInfoTable g_supportInfo;
void LoadSupportInfo();

// The tile data's view of a piece: tall is a height above 1, a surface has flag 0x200, a roof piece
// flag 0x10000000.
bool IsTallPiece(int graphic);
bool IsSurfacePiece(int graphic);
bool IsRoofPiece(int graphic);
// How far below its floor a piece stands: a roof piece 3, a deep one 6, any other 0.
int RoofDrop(int graphic);
// Height at most 1, or else a surface.
bool IsFlatOrSurface(int graphic);
