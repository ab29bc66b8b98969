// Arbitrary text as the house designer's piece tables and "suppinfo.txt": every line parsed by each
// row kind, the tables paged and searched; then the bytes after the first 0 as a run of steps: pieces
// placed on a lone design grid, and a designing session over an 8 x 8 house on the player's cell
// (the server's 0xBF 0x20 kinds 1-5, 0xD8 designs and 0xBF 0x1D revisions through the game socket
// among placements, deletions, floor changes and commits at cells from the input). After each input
// the designer's counts equal a recount, and every placeholder it knows in the world is in the world
// list and every one in the world list is the designer's. Each step is handled within the budget of
// one input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include <zlib.h>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "datagen/house_tables.h"
#include "datagen/installation.h"
#include "datagen/multi_data.h"
#include "datagen/tiledata.h"
#include "gump/gump.h"
#include "messages/target_request.h"
#include "messages/message_handlers.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/sockets.h"
#include "world/house/design_grid.h"
#include "world/house/house_tables.h"
#include "world/house_designer.h"
#include "world/multi_cache.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"
#include "game_socket_fixture.h"
#include "input_budget.h"
#include "small_quarantine.h"
#include "world_objects_fixture.h"

namespace {

constexpr int kX = 1000, kY = 1000;
constexpr uint32_t kHouse = 0x40000500;
CGameSock* g_socket = nullptr;

bool Setup() {
  fuzzsocket::StartWorldWithMultis("kz-fuzz-house", [](const std::string& folder) { datagen::WriteHouseTables(folder); });
  g_socket = new CGameSock;
  fuzzsocket::MakeCurrent(g_socket);
  return true;
}

std::unique_ptr<ComponentRow> Row(int category) {
  switch (category) {
    case kHouseWalls: return std::make_unique<WallRow>();
    case kHouseFloors: return std::make_unique<FloorRow>();
    case kHouseDoors: return std::make_unique<DoorRow>();
    case kHouseStairs: return std::make_unique<StairRow>();
    case kHouseMisc: return std::make_unique<MiscRow>();
    case kHouseTeleporters: return std::make_unique<TeleporterRow>();
    default: return std::make_unique<RoofRow>();
  }
}


// The input's step bytes; past the end every read is 0.
struct Steps {
  const uint8_t* data;
  size_t size;
  size_t at;
  bool more() const { return at < size; }
  uint8_t next() { return at < size ? data[at++] : 0; }
};

constexpr int kPieces[] = {datagen::HousePieces::kCorner, datagen::HousePieces::kWallX,     datagen::HousePieces::kWallY,
                           datagen::HousePieces::kWall,   datagen::HousePieces::kFloor,     datagen::HousePieces::kRoof,
                           datagen::HousePieces::kStairBlock, datagen::HousePieces::kDeepRoof};
// The heights the house's floors use, and one below the ground.
constexpr int kHeights[] = {0, 7, 27, 47, 67, 87, -5, 20};

// A piece: one of the sample pieces, one of the tables' graphics, or any graphic.
int Piece(Steps& in, const std::vector<int>& graphics) {
  const uint8_t b = in.next();
  if ((b & 0xC0) == 0xC0) return in.next() | (in.next() << 8);
  if ((b & 0x80) != 0 && !graphics.empty()) return graphics[b % graphics.size()];
  return kPieces[b % 8];
}
// An offset from the house, mostly within its 8 x 8 cells and the row or two around them.
int Offset(Steps& in) { return static_cast<int>(in.next() % 12) - 5; }
uint32_t Serial(Steps& in) {
  const uint8_t b = in.next();
  return b < 200 ? kHouse : b < 230 ? 0x40000007 : 0x40000000u | b;
}

void Put32(std::vector<uint8_t>& m, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) m.push_back(static_cast<uint8_t>(v >> shift));
}
void Put16(std::vector<uint8_t>& m, uint16_t v) {
  m.push_back(static_cast<uint8_t>(v >> 8));
  m.push_back(static_cast<uint8_t>(v));
}

// Hands a message to the game socket as the framing leaves it: the length in host order.
void Deliver(std::vector<uint8_t>& m) {
  m[1] = static_cast<uint8_t>(m.size());
  m[2] = static_cast<uint8_t>(m.size() >> 8);
  g_socket->handleMessage(m.data());
  FreeDeadGumps();
}

void DesignerAction(Steps& in, const std::vector<int>& graphics) {
  std::vector<uint8_t> m = {0xBF, 0, 0, 0, 0x20};
  Put32(m, Serial(in));
  const uint8_t k = in.next();
  m.push_back(static_cast<uint8_t>(k < 250 ? 1 + k % 5 : k));
  Put16(m, static_cast<uint16_t>(Piece(in, graphics)));
  Put16(m, static_cast<uint16_t>(Offset(in)));
  Put16(m, static_cast<uint16_t>(Offset(in)));
  const uint8_t z = in.next();
  m.push_back(static_cast<uint8_t>(z < 200 ? kHeights[z % 8] : z));
  Deliver(m);
}

// A whole design: raw records, the same zlib-packed, or any bytes under any kind.
void Design(Steps& in, const std::vector<int>& graphics) {
  const uint8_t type = in.next() % 5;
  const uint8_t acknowledge = in.next() & 1;
  const uint32_t serial = Serial(in);
  const uint32_t revision = in.next();
  const int records = in.next() % 40;
  std::vector<uint8_t> body;
  for (int r = 0; r < records; ++r) {
    Put16(body, static_cast<uint16_t>(Piece(in, graphics)));
    body.push_back(static_cast<uint8_t>(Offset(in)));
    body.push_back(static_cast<uint8_t>(Offset(in)));
    body.push_back(static_cast<uint8_t>(kHeights[in.next() % 8]));
  }
  uint16_t count = static_cast<uint16_t>(records);
  const uint8_t skew = in.next();
  if (skew == 255) count = 0xFFFF;  // as many as the data carries
  else if (skew >= 240) count = static_cast<uint16_t>(count + (skew & 15) * 37);
  std::vector<uint8_t> data;
  if (type == 1) {
    uLongf packedLength = compressBound(static_cast<uLong>(body.size()));
    std::vector<uint8_t> packed(packedLength);
    if (compress(packed.data(), &packedLength, body.data(), static_cast<uLong>(body.size())) != Z_OK) packedLength = 0;
    Put16(data, static_cast<uint16_t>(body.size()));
    Put16(data, static_cast<uint16_t>(packedLength));
    data.insert(data.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedLength));
  } else if (type == 3) {
    // Mostly a few bytes; a first byte from 0xC0 up starts a 14-bit length, room for whole planes.
    const uint8_t b = in.next();
    for (size_t n = b < 0xC0 ? b % 64 : (size_t{b & 0x3Fu} << 8) | in.next(); n > 0; --n) data.push_back(in.next());
  } else {
    data = body;
  }
  uint16_t dataLength = static_cast<uint16_t>(data.size());
  if (skew >= 224 && skew < 240) dataLength = static_cast<uint16_t>(dataLength + (skew & 15) * 100);
  std::vector<uint8_t> m = {0xD8, 0, 0, type, acknowledge};
  Put32(m, serial);
  Put32(m, revision);
  Put16(m, count);
  Put16(m, dataLength);
  m.insert(m.end(), data.begin(), data.end());
  Deliver(m);
}

void Revision(Steps& in) {
  std::vector<uint8_t> m = {0xBF, 0, 0, 0, 0x1D};
  Put32(m, Serial(in));
  Put32(m, in.next());
  Deliver(m);
}

StaticItem* HousePiece(Steps& in) {
  Item* house = FindItemBySerial(kHouse);
  if (house == nullptr || house->multiComponents == nullptr || house->multiComponents->components.empty()) return nullptr;
  const std::vector<MultiComponentNode>& nodes = house->multiComponents->components;
  return nodes[in.next() % nodes.size()].object;
}

// The designer's counts equal a recount; every placeholder it holds is live, in the world list
// exactly while in the world, and every placeholder in the world list is one of them.
void CheckDesigner() {
  if (HouseDesigner::designedHouse() != 0) {
    const int components = HouseDesigner::componentCount(), fixtures = HouseDesigner::fixtureCount();
    HouseDesigner::recountComponents();
    if (components != HouseDesigner::componentCount() || fixtures != HouseDesigner::fixtureCount()) std::abort();
  }
  std::unordered_set<const StaticItem*> inWorld;
  int walked = 0;
  for (StaticItem* s = g_worldList.head; s != nullptr; s = s->worldNext) {
    if (++walked > 1000000) std::abort();
    if (s->graphic == DesignPreviewObject::kGraphic) inWorld.insert(s);
  }
  std::unordered_set<const StaticItem*> held;
  for (const DesignPreviewObject* p : HouseDesigner::placeholders()) {
    if (p == nullptr || !KZ_IS_VALID(p) || !held.insert(p).second) std::abort();
    if (p->outOfWorld == (inWorld.count(p) != 0)) std::abort();
  }
  for (const StaticItem* s : inWorld)
    if (held.count(s) == 0) std::abort();
}

void DesignSession(Steps& in, const std::vector<int>& graphics, HouseDesignGrid& grid) {
  std::optional<fuzz::InputBudget> budget;
  while (in.more()) {
    // Each step on its own: the check after it is the target's, not the client's.
    budget.emplace("a step of a design session");
    switch (in.next() % 12) {
      case 0: {  // a piece on the lone grid, judged
        int x = static_cast<int8_t>(in.next()) % 40, y = static_cast<int8_t>(in.next()) % 40;
        const uint8_t b = in.next();
        int z = (b >> 3) * 3 - 6;
        int graphic = Piece(in, graphics);
        grid.place(x, y, z, graphic);
        grid.validate();
        grid.legalityMessage();
        grid.isComponentSupported(DesignComponent{static_cast<uint16_t>(graphic), 0, static_cast<int16_t>(100 + x),
                                                  static_cast<int16_t>(100 + y), static_cast<int16_t>(z)});
        break;
      }
      case 1:
      case 2: DesignerAction(in, graphics); break;
      case 3: Design(in, graphics); break;
      case 4: Revision(in); break;
      case 5: {  // a piece set with the wall, floor or roof tool
        static const int kTools[] = {0, 2, 4};
        HouseDesigner::setMode(kTools[in.next() % 3]);
        HouseDesigner::setRoofMode((in.next() & 1) != 0);
        HouseDesigner::select(Piece(in, graphics));
        HouseDesigner::placeAt(kX + Offset(in), kY + Offset(in));
        break;
      }
      case 6:
        HouseDesigner::setMode(3);
        HouseDesigner::select(datagen::kHouseStairMulti + in.next() % 5);
        HouseDesigner::placeStairsAt(kX + Offset(in), kY + Offset(in));
        break;
      case 7:
        HouseDesigner::setMode(1);
        if (StaticItem* piece = HousePiece(in)) HouseDesigner::deleteComponent(piece);
        break;
      case 8: {  // the player climbs or the floor is chosen
        const uint8_t b = in.next();
        if (b & 1) {
          HouseDesigner::selectFloor(b >> 1 & 7);
        } else if (g_player != nullptr) {
          g_player->z = static_cast<int8_t>(kHeights[(b >> 1) % 8]);
          if (HouseDesigner::isActive()) HouseDesigner::playerStepped();
        }
        break;
      }
      case 9:
        switch (in.next() % 6) {
          case 0: HouseDesigner::commit(); break;
          case 1: HouseDesigner::backup(); break;
          case 2: HouseDesigner::restore(); break;
          case 3: HouseDesigner::revert(); break;
          case 4: HouseDesigner::clearDesign(); break;
          default: HouseDesigner::synch(); break;
        }
        break;
      case 10: {
        const uint8_t b = in.next();
        HouseDesigner::adjustRoofHeight((b & 3) - 1);
        HouseDesigner::cycleFloorView(b >> 2 & 7);
        HouseDesigner::highlightPlaceholder(kX + Offset(in), kY + Offset(in));
        break;
      }
      default:
        HouseDesigner::setMode(6 - (in.next() & 1) * 7);  // the idle tool, or closed
        break;
    }
    budget.reset();
    CheckDesigner();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(input.find('\0'), input.size());
  const std::string text = input.substr(0, split);

  HouseComponentTables tables;
  std::vector<std::string> lines;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // The reader takes at most 254 characters a line.
    lines.push_back(text.substr(start, std::min<size_t>(end - start, 254)));
    start = end + 1;
  }
  for (const std::string& line : lines)
    for (int c = 1; c <= kHouseCategoryCount; ++c) {
      std::unique_ptr<ComponentRow> row = Row(c);
      if (row->parse(line.c_str())) tables.mutableTable(c).push_back(std::move(row));
    }
  std::vector<int> graphics;
  for (int c = 1; c <= kHouseCategoryCount; ++c) {
    for (int style = 0; style < 3; ++style) {
      int pages = tables.pageCount(c, style);
      for (int n = 0; n < pages && n < 8; ++n)
        if (const ComponentRow* row = tables.page(c, n, style)) {
          for (int slot = 0; slot < 16; ++slot) {
            WallSlotGraphic(*row, slot, true);
            StairSlot(*row, slot);
            RoofTooltip(style, n, slot);
          }
          graphics.push_back(row->graphics[0]);
        }
    }
    tables.styleEntry(c, tables.styleCount(c) - 1);
  }
  for (int g : graphics) {
    tables.isFixture(g);
    tables.stairColumn(g);
  }

  HouseDesignGrid grid(100, 100, 0, 100, 113, 100, 114, 4);  // reads no "suppinfo.txt": none here
  for (const std::string& line : lines) g_supportInfo.addLine(line.c_str());
  grid.clear();
  // The view centres on the player's cell: what the server sends there stays in range.
  g_terrain.x = kX;
  g_terrain.y = kY;
  fuzzworld::Seed(kX, kY);
  CreateOrUpdateObject(kHouse, 0x4000 + datagen::kHouseFoundationMulti, 0, 1, kX, kY, 0, 0, 0, 0);
  Steps steps{data, size, std::min(split + 1, size)};
  DesignSession(steps, graphics, grid);
  CheckDesigner();
  // The window closes with the input (its destruction ends the tool), then the world goes.
  DestroyAllGumps();
  FreeDeadGumps();
  HouseDesigner::end();
  if (g_targeting) SendTargetCancel();
  fuzzworld::CheckLinks();
  fuzzworld::Clear();
  CheckDesigner();
  g_multiCache.clear();  // each input starts with no designs known
  if (g_player != nullptr) g_player->z = 0;
  g_supportInfo.clear();
  return 0;
}
