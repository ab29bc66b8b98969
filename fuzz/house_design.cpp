// Arbitrary text as the house designer's piece tables and "suppinfo.txt": every line parsed by each
// row kind, the tables paged and searched; then the bytes after the first 0 as pieces placed on the
// design grid at cells they choose, the grid judged after each placement.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/file_manager.h"
#include "datagen/house_tables.h"
#include "datagen/tiledata.h"
#include "world/house/design_grid.h"
#include "world/house/house_tables.h"
#include "world/multi_components.h"
#include "world/tile_data.h"

namespace {

bool Setup() {
  std::string folder = (std::filesystem::temp_directory_path() / "kz-fuzz-house").string();
  std::filesystem::create_directories(folder);
  datagen::WriteTileDataFile(folder);
  FileManager::setCommandLine(("kz -r " + folder).c_str());
  FileManager::init();
  LoadTileData();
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
  static const int kPieces[] = {datagen::HousePieces::kCorner, datagen::HousePieces::kWallX, datagen::HousePieces::kWallY,
                                datagen::HousePieces::kWall,   datagen::HousePieces::kFloor, datagen::HousePieces::kRoof,
                                datagen::HousePieces::kStairBlock, datagen::HousePieces::kDeepRoof};
  grid.clear();
  for (size_t i = split + 1; i + 3 <= size; i += 3) {
    int x = static_cast<int8_t>(data[i]) % 40, y = static_cast<int8_t>(data[i + 1]) % 40;
    int z = (data[i + 2] >> 3) * 3 - 6;
    int pick = data[i + 2] & 7;
    int graphic = pick < static_cast<int>(graphics.size()) && (data[i] & 0x80) ? graphics[pick] : kPieces[pick];
    grid.place(x, y, z, graphic);
    grid.validate();
    grid.legalityMessage();
    grid.isComponentSupported(DesignComponent{static_cast<uint16_t>(graphic), 0, static_cast<int16_t>(100 + x),
                                              static_cast<int16_t>(100 + y), static_cast<int16_t>(z)});
  }
  g_supportInfo.clear();
  return 0;
}
