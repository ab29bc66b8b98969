// The design grid's validation after every edit: a 14 x 14, 4-floor house at its budget of 1,118
// components. The step that runs it lasts 50 ms; one validation should take at most 100 us, and one
// wall placement end to end (rule, replacement, addition, re-filing, validation) at most 1 ms.
// Then the most pieces one design message can carry (65,472 from 2,258 bytes of planes) in one cell,
// of which a house keeps the largest house's 5,555: a cell in key order, a cell out of key order (a
// creature's band filed after a higher item, where no land lies), and the house being designed,
// handled and then drawn; each within 50 ms, the first such message of a fresh process too. Last the
// 13-byte and 17-byte notices to that house (0xBF 0x1D of the revision it shows, 0xBF 0x20 kinds 1
// to 3), which must not build or file it again.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/validity.h"
#include "fresh_process.h"
#include "message_bytes.h"
#include "messages/general_info.h"
#include "datagen/deep_creature.h"
#include "datagen/installation.h"
#include "datagen/multi_data.h"
#include "graphics/back_buffer.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "messages/house_design_messages.h"
#include "world/house_designer.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/world_grid.h"
#include "world/world_objects.h"
#include "datagen/house_tables.h"
#include "datagen/tiledata.h"
#include "world/house/design_grid.h"
#include "world/house/house_tables.h"
#include "world/tile_data.h"

namespace {

using P = datagen::HousePieces;

struct Piece {
  int x, y, z, graphic;
};

struct HouseAtBudget {
  std::unique_ptr<HouseDesignGrid> grid;
  std::vector<Piece> pieces;

  HouseAtBudget() {
    std::string folder =
        (std::filesystem::temp_directory_path() / ("kz_bench_house_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    datagen::WriteTileDataFile(folder);
    datagen::WriteHouseTables(folder);
    FileManager::setCommandLine(("kz -r " + folder).c_str());
    FileManager::init();
    LoadTileData();
    grid = std::make_unique<HouseDesignGrid>(0, 0, 0, 0, 13, 0, 14, 4);
    std::filesystem::remove_all(folder);
    // Every floor: walls round the edge carrying the floor above, floor tiles inside, then inner
    // walls and a roof on the top floor until the budget is used.
    for (int f = 0; f < 4; ++f) {
      int z = 7 + 20 * f;
      for (int x = 0; x < 14; ++x)
        for (int y = 0; y < 14; ++y) {
          if (x == 0 && y == 0) pieces.push_back({x, y, z, P::kCorner});
          else if (x == 0) pieces.push_back({x, y, z, P::kWallX});
          else if (y == 0) pieces.push_back({x, y, z, P::kWallY});
          else if (x == 13 || y == 13) pieces.push_back({x, y, z, P::kWall});
          else pieces.push_back({x, y, z, P::kFloor});
        }
    }
    for (int x = 1; x < 13 && pieces.size() < 1118; ++x)
      for (int y = 1; y < 13 && pieces.size() < 1118; ++y) pieces.push_back({x, y, 67, P::kRoof});
    for (int x : {6, 3, 9, 11})
      for (int f = 0; f < 4 && pieces.size() < 1118; ++f)
        for (int y = 1; y < 13 && pieces.size() < 1118; ++y) pieces.push_back({x, y, 7 + 20 * f, P::kWall});
    refill();
  }
  void refill() {
    grid->clear();
    for (const Piece& p : pieces) grid->place(p.x, p.y, p.z, p.graphic);
  }
};

HouseAtBudget& House() {
  static HouseAtBudget house;
  return house;
}

void BM_ValidateGrid(benchmark::State& state) {
  HouseAtBudget& house = House();
  for (auto _ : state) {
    house.grid->validate();
    benchmark::DoNotOptimize(house.grid->isLegal());
  }
  state.counters["components"] = static_cast<double>(house.pieces.size());
}
BENCHMARK(BM_ValidateGrid)->Unit(benchmark::kMicrosecond);

// The whole of one validation after an edit: the grid refilled from the house's pieces, then judged.
void BM_RefillAndValidate(benchmark::State& state) {
  HouseAtBudget& house = House();
  for (auto _ : state) {
    house.refill();
    house.grid->validate();
    benchmark::DoNotOptimize(house.grid->isLegal());
  }
}
BENCHMARK(BM_RefillAndValidate)->Unit(benchmark::kMicrosecond);

// The same house standing in the world and designed, the player on its floor 1.
struct DesignedHouse {
  static constexpr uint32_t kHouse = 0x40000900;
  static constexpr int kX = 1000, kY = 1000;

  DesignedHouse() {
    std::string folder =
        (std::filesystem::temp_directory_path() / ("kz_bench_designed_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    datagen::WriteMinimalInstallation(folder);
    datagen::WriteTileDataFile(folder);
    datagen::WriteHouseTables(folder);
    // The plot: the design's first entry and its far corners (not raised), 14 x 14.
    const std::vector<datagen::MultiEntry> multis = {
        std::vector<datagen::MultiRecordEntry>{{0x0001, 0, 0, 0, 0}, {P::kFloor, 0, 0, 7, 0}, {P::kFloor, 13, 13, 7, 0}}};
    datagen::WriteMultiFiles(folder, multis);
    datagen::WriteDeepCreature(folder);
    FileManager::shutdown();
    FileManager::setCommandLine(("kz -r " + folder).c_str());
    FileManager::init();
    LoadTileData();
    LoadSupportInfo();
    CloseDataFiles();
    BuildCacheFileName();
    OpenDataFiles();
    SetGameMessageSink([](std::span<const uint8_t>) {});
    CreateLiveObjectRegistry();
    InitObjectManager();
    ClearWorldGrid();
    g_playerSerial = 1;
    CreatePlayerMobile();
    g_player->setSerial(1);
    g_terrain.x = kX + 5;
    g_terrain.y = kY + 5;
    g_terrain.z = 7;
    g_player->enterWorld(kX + 5, kY + 5, 7);
    CreateOrUpdateObject(kHouse, 0x4000, 0, 1, kX, kY, 0, 0, 0, 0);
    HouseDesigner::start(kHouse);
    HouseDesigner::setMode(6);

    for (const Piece& p : House().pieces)
      HouseDesigner::addComponent(kHouse, DesignComponent{static_cast<uint16_t>(p.graphic), 0, static_cast<int16_t>(p.x),
                                                          static_cast<int16_t>(p.y), static_cast<int16_t>(p.z)});
    HouseDesigner::setMode(2);
    std::filesystem::remove_all(folder);
  }
};

DesignedHouse& Designed() {
  static DesignedHouse designed;
  return designed;
}

// One click of the wall tool on an inner cell: the standing wall piece gives way to the other one.
void BM_PlaceAWall(benchmark::State& state) {
  Designed();
  bool low = false;
  for (auto _ : state) {
    HouseDesigner::select(low ? P::kLowWall : P::kWall);
    benchmark::DoNotOptimize(HouseDesigner::placeAt(DesignedHouse::kX + 6, DesignedHouse::kY + 5));
    low = !low;
  }
  state.counters["components"] = HouseDesigner::componentCount();
}
BENCHMARK(BM_PlaceAWall)->Unit(benchmark::kMicrosecond);

// What a placement does twice (after the removal and after the addition): the house's components
// filed again at its position.
void BM_RefileTheHouse(benchmark::State& state) {
  Designed();
  Item* house = FindItemBySerial(DesignedHouse::kHouse);
  for (auto _ : state) house->multiComponents->place(house->x, house->y, house->z);
}
BENCHMARK(BM_RefileTheHouse)->Unit(benchmark::kMicrosecond);

// A design message as the handler takes it: revision 1, no acknowledgement, a variable message's
// length in the client's order.
std::vector<uint8_t> DesignMessageOf(uint32_t serial, uint8_t type, uint16_t count, uint16_t dataLength,
                                     const std::vector<uint8_t>& data) {
  std::vector<uint8_t> m;
  m.reserve(17 + data.size());
  for (uint8_t b : {uint8_t{0xD8}, uint8_t{0}, uint8_t{0}, type, uint8_t{0}}) m.push_back(b);
  for (int shift : {24, 16, 8, 0}) m.push_back(static_cast<uint8_t>(serial >> shift));
  for (uint8_t b : {0, 0, 0, 1}) m.push_back(b);
  for (uint16_t v : {count, dataLength}) {
    m.push_back(static_cast<uint8_t>(v >> 8));
    m.push_back(static_cast<uint8_t>(v));
  }
  m.insert(m.end(), data.begin(), data.end());
  m[1] = static_cast<uint8_t>(m.size());
  m[2] = static_cast<uint8_t>(m.size() >> 8);
  return m;
}

// A design message for a second house beside the designed one: type, count, then `records` raw
// records all in the house's middle cell at heights scrambled (none: the data is that many zeros).
std::vector<uint8_t> DesignMessage(uint16_t count, size_t records, size_t zeros) {
  std::vector<uint8_t> data;
  for (size_t i = 0; i < records; ++i) {
    const uint8_t z = static_cast<uint8_t>((i * 37) % 90);
    data.insert(data.end(), {0x00, 0x64, 1, 1, z});
  }
  data.insert(data.end(), zeros, 0);
  return DesignMessageOf(0x40000901, 0, count, 0xFFFF, data);
}

void RaiseOtherHouse() {
  Designed();
  CreateOrUpdateObject(0x40000901, 0x4000, 0, 1, DesignedHouse::kX + 20, DesignedHouse::kY, 0, 0, 0, 0);
}

// The hostile 41-byte design: type 0, a count of 0xFF00 and 24 bytes of data.
void BM_HostileDesignMessage(benchmark::State& state) {
  RaiseOtherHouse();
  std::vector<uint8_t> m = DesignMessage(0xFF00, 0, 24);
  for (auto _ : state) HandleHouseDesign(m.data());
  state.counters["bytes"] = static_cast<double>(m.size());
}
BENCHMARK(BM_HostileDesignMessage)->Unit(benchmark::kMicrosecond);

// The most one message can carry (13,100 records, of which the house keeps 5,555) in one cell.
void BM_FullDesignMessageInOneCell(benchmark::State& state) {
  RaiseOtherHouse();
  std::vector<uint8_t> m = DesignMessage(13100, 13100, 0);
  for (auto _ : state) HandleHouseDesign(m.data());
  state.counters["components"] = 13100;
}
BENCHMARK(BM_FullDesignMessageInOneCell)->Unit(benchmark::kMillisecond);

// A design of compression type 3: `planes` planes of mode 1 and index 1 (z 7), each inflating to 4,092
// bytes, 1,023 records of the graphic at offset (1, 1).
std::vector<uint8_t> PlanesMessage(uint32_t serial, int planes, uint16_t graphic) {
  std::vector<uint8_t> records;
  for (int i = 0; i < 1023; ++i) records.insert(records.end(), {uint8_t(graphic >> 8), uint8_t(graphic), 1, 1});
  uLongf packedLength = compressBound(static_cast<uLong>(records.size()));
  std::vector<uint8_t> packed(packedLength);
  compress(packed.data(), &packedLength, records.data(), static_cast<uLong>(records.size()));
  std::vector<uint8_t> data = {static_cast<uint8_t>(planes)};
  for (int p = 0; p < planes; ++p) {
    const size_t u = records.size(), c = packedLength;
    data.insert(data.end(), {0x11, uint8_t(u), uint8_t(c), uint8_t(((u >> 8) << 4) | (c >> 8))});
    data.insert(data.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(c));
  }
  return DesignMessageOf(serial, 3, 0xFFFF, static_cast<uint16_t>(data.size()), data);
}

// A third house, whose cell (1, 1) holds an item at z 100 and then the band of a creature standing on
// the house's own cell: the band goes last, below the item's key, so the cell is out of key order.
constexpr uint32_t kCrowdedHouse = 0x40000902;
void RaiseCrowdedHouse() {
  Designed();
  static const bool raised = [] {
    constexpr int x = DesignedHouse::kX + 5, y = DesignedHouse::kY + 20;
    CreateOrUpdateObject(kCrowdedHouse, 0x4000, 0, 1, x, y, 0, 0, 0, 0);
    CreateOrUpdateObject(0x40000903, P::kWall, 0, 1, x + 1, y + 1, 100, 0, 0, 0);
    CreateOrUpdateObject(0x00000950, datagen::DeepCreature::kBody, 0, 0, x, y, 0, 0, 0, 0);
    return true;
  }();
  (void)raised;
}

// For the cell benchmarks the player steps out of the designed house, so that the designer takes no
// part in the pieces' hidden test: the figures are the grid's own.
class PlayerAway {
 public:
  PlayerAway() : m_x(g_player->x) { g_player->x = static_cast<int16_t>(DesignedHouse::kX - 100); }
  ~PlayerAway() { g_player->x = m_x; }
  PlayerAway(const PlayerAway&) = delete;
  PlayerAway& operator=(const PlayerAway&) = delete;

 private:
  int16_t m_x;
};

int CellCount(int x, int y) {
  int n = 0;
  for (WorldObject* o = g_worldGrid.head(x, y); o != nullptr; o = o->cellNext) ++n;
  return n;
}

// 65,472 pieces into a cell in key order (the second house's cell (1, 1) holds nothing else).
void BM_PlanesIntoACellInKeyOrder(benchmark::State& state) {
  RaiseOtherHouse();
  const std::vector<uint8_t> m = PlanesMessage(0x40000901, 64, P::kWall);
  PlayerAway away;
  for (auto _ : state) HandleHouseDesign(m.data());
  state.counters["bytes"] = static_cast<double>(m.size());
  state.counters["cell"] = CellCount(DesignedHouse::kX + 21, DesignedHouse::kY + 1);
}
BENCHMARK(BM_PlanesIntoACellInKeyOrder)->Unit(benchmark::kMillisecond);

// The same pieces into a cell out of key order.
void BM_PlanesIntoACellOutOfKeyOrder(benchmark::State& state) {
  RaiseCrowdedHouse();
  const std::vector<uint8_t> m = PlanesMessage(kCrowdedHouse, static_cast<int>(state.range(0)), P::kWall);
  PlayerAway away;
  for (auto _ : state) HandleHouseDesign(m.data());
  state.counters["cell"] = CellCount(DesignedHouse::kX + 6, DesignedHouse::kY + 21);
}
BENCHMARK(BM_PlanesIntoACellOutOfKeyOrder)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

// A whole design message for the house being designed: its own 1,118 pieces.
std::vector<uint8_t> BudgetDesignMessage() {
  std::vector<uint8_t> records;
  for (const Piece& p : House().pieces)
    records.insert(records.end(), {uint8_t(p.graphic >> 8), uint8_t(p.graphic), uint8_t(p.x), uint8_t(p.y), uint8_t(p.z)});
  return DesignMessageOf(DesignedHouse::kHouse, 0, static_cast<uint16_t>(House().pieces.size()),
                         static_cast<uint16_t>(records.size()), records);
}

// The design of the house being designed: its own pieces, or 65,472 in one cell.
void BM_DesignOfTheDesignedHouse(benchmark::State& state) {
  Designed();
  HouseDesigner::setMode(6);
  const std::vector<uint8_t> m = state.range(0) ? PlanesMessage(DesignedHouse::kHouse, 64, P::kWall) : BudgetDesignMessage();
  for (auto _ : state) HandleHouseDesign(m.data());
  state.counters["components"] = HouseDesigner::componentCount();
}
BENCHMARK(BM_DesignOfTheDesignedHouse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole 800 x 600 window drawn while the house is designed, with its own pieces or 65,472 in one
// cell.
void BM_RedrawWhileDesigning(benchmark::State& state) {
  Designed();
  HouseDesigner::setMode(6);
  const std::vector<uint8_t> m = state.range(0) ? PlanesMessage(DesignedHouse::kHouse, 64, P::kWall) : BudgetDesignMessage();
  HandleHouseDesign(m.data());
  constexpr int kW = 800, kH = 600;
  std::vector<uint16_t> pixels(kW * kH);
  g_backBufferSize = {kW, kH};
  g_gameWindowSize = {kW, kH};
  constexpr int cx = DesignedHouse::kX + 1, cy = DesignedHouse::kY + 1;
  g_viewOffset = {(cx - cy + g_facetWidth) * 22 - kW / 2, (cx + cy) * 22 - kH / 2};
  const Rect window{0, 0, kW, kH};
  for (auto _ : state) {
    DrawWorldRect(window, pixels.data(), 0);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["components"] = HouseDesigner::componentCount();
}
BENCHMARK(BM_RedrawWhileDesigning)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The 64-plane design as the first message a fresh process handles: to another house, and to the
// house being designed (the designer's counts, grid and placeholders then follow it).
void BM_FirstPlanesDesignInAFreshProcess(benchmark::State& state) {
  const bool designed = state.range(0) != 0;
  std::vector<uint8_t> m;
  freshrun::FreshProcessCase(
      state, "BM_FirstPlanesDesignInAFreshProcess/" + std::to_string(state.range(0)) + "/",
      [&] {
        if (designed) {
          Designed();
          HouseDesigner::setMode(6);
        } else {
          RaiseOtherHouse();
        }
        m = PlanesMessage(designed ? DesignedHouse::kHouse : 0x40000901, 64, P::kWall);
      },
      [&] { HandleHouseDesign(m.data()); });
}
BENCHMARK(BM_FirstPlanesDesignInAFreshProcess)->Arg(0)->Arg(1)->Iterations(freshrun::Runs(5))->UseManualTime()->Unit(benchmark::kMillisecond);

// 0xBF with a subcommand and its fields, as the handler takes it.
std::vector<uint8_t> GeneralInfo(uint16_t subcommand, std::initializer_list<uint8_t> fields) {
  benchbytes::Message m{0xBF, 0, 0};
  benchbytes::Put16(m, subcommand);
  m.insert(m.end(), fields);
  return benchbytes::Variable(m);
}
std::vector<uint8_t> RevisionNotice(uint32_t serial) {
  return GeneralInfo(0x1D, {uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial), 0, 0, 0, 1});
}
std::vector<uint8_t> DesignerNotice(uint32_t serial, uint8_t kind, uint16_t graphic, uint8_t x, uint8_t y, uint8_t z) {
  return GeneralInfo(0x20, {uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial), kind,
                            uint8_t(graphic >> 8), uint8_t(graphic), 0, x, 0, y, z});
}

// The house of the 64-plane design (the other house, or the one being designed with the designer
// open), its design cached at revision 1.
uint32_t LargestHouse(bool designed) {
  const uint32_t serial = designed ? DesignedHouse::kHouse : 0x40000901;
  if (designed) {
    Designed();
    HouseDesigner::setMode(6);
  } else {
    RaiseOtherHouse();
  }
  const std::vector<uint8_t> m = PlanesMessage(serial, 64, P::kWall);
  HandleHouseDesign(m.data());
  return serial;
}

// The 13-byte notice naming the revision the largest house shows.
void BM_RevisionNoticeOfTheShownDesign(benchmark::State& state) {
  const uint32_t serial = LargestHouse(state.range(0) != 0);
  const std::vector<uint8_t> notice = RevisionNotice(serial);
  for (auto _ : state) HandleGeneralInfo(notice.data());
  state.counters["components"] = static_cast<double>(FindItemBySerial(serial)->multiComponents->components.size());
}
BENCHMARK(BM_RevisionNoticeOfTheShownDesign)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The 17-byte designer notices to the largest house, two a run: a piece added then removed (kinds 1
// and 2), and a piece added then its cell emptied (kinds 1 and 3).
void BM_DesignerNoticesToTheLargestHouse(benchmark::State& state) {
  const uint32_t serial = LargestHouse(false);
  const std::vector<uint8_t> add = DesignerNotice(serial, 1, P::kFloor, 3, 3, 7);
  const std::vector<uint8_t> remove = DesignerNotice(serial, static_cast<uint8_t>(state.range(0)), P::kFloor, 3, 3, 7);
  for (auto _ : state) {
    HandleGeneralInfo(add.data());
    HandleGeneralInfo(remove.data());
  }
  state.counters["components"] = static_cast<double>(FindItemBySerial(serial)->multiComponents->components.size());
}
BENCHMARK(BM_DesignerNoticesToTheLargestHouse)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The first notice of the revision shown, in a fresh process that has just built the largest house.
void BM_FirstRevisionNoticeInAFreshProcess(benchmark::State& state) {
  std::vector<uint8_t> notice;
  freshrun::FreshProcessCase(
      state, "BM_FirstRevisionNoticeInAFreshProcess/",
      [&] { notice = RevisionNotice(LargestHouse(true)); }, [&] { HandleGeneralInfo(notice.data()); });
}
BENCHMARK(BM_FirstRevisionNoticeInAFreshProcess)->Iterations(freshrun::Runs(5))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
