#include "support/tower_deed.h"

#include <algorithm>
#include <cstdlib>

#include "datagen/multi_data.h"
#include "datagen/terrain_area.h"
#include "support/demo_cast.h"
#include "support/message_writer.h"
#include "support/world_extras.h"
#include "support/world_messages.h"

namespace testsupport {

namespace {

// A picture covers what the screen shows behind it: a piece of the tower at one cell hides what
// stands at another when that one is drawn first (its x + y not greater) within a cell of the
// piece's column on the screen (x - y), up to as many rows back as the tower is tall. Its walls rise
// 60 over the ground, 240 pixels, and a row of cells is 22 pixels high: eleven rows, and one more for
// what stands there (a figure, a chest) reaching up into the wall's picture.
constexpr int kRowsHidden = 12;

bool Hides(int pieceX, int pieceY, int x, int y) {
  const int rowsBehind = (pieceX + pieceY) - (x + y);
  return std::abs((pieceX - pieceY) - (x - y)) <= 1 && rowsBehind >= 0 && rowsBehind <= kRowsHidden;
}

// The cells a multi's visible pieces stand on, from its centre.
std::vector<std::pair<int, int>> Footprint(int multi) {
  std::vector<std::pair<int, int>> cells;
  const std::vector<datagen::MultiEntry>& multis = datagen::SampleMultis();
  if (multi < 0 || static_cast<size_t>(multi) >= multis.size() || !multis[static_cast<size_t>(multi)]) return cells;
  for (const datagen::MultiRecordEntry& r : *multis[static_cast<size_t>(multi)]) {
    const std::pair<int, int> cell{r.x, r.y};
    if ((r.flags & 1) != 0 && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  return cells;
}

int Extent(int multi) {
  int extent = 0;
  for (const auto& [x, y] : Footprint(multi)) extent = std::max({extent, std::abs(x), std::abs(y)});
  return extent;
}

// The parts of the ground's own scene a tower may not hide: the rectangles of its cells.
struct Ground {
  const char* name;
  int west, north, east, south;
};
constexpr Ground kGround[] = {
    {"the pool", datagen::area::kPoolWest, datagen::area::kPoolNorth, datagen::area::kPoolEast, datagen::area::kPoolSouth},
    {"the building", datagen::area::kHouseWest, datagen::area::kHouseNorth, datagen::area::kHouseEast,
     datagen::area::kHouseSouth},
};

}  // namespace

std::string TowerDeed::RefusalFor(const std::string& hidden) {
  return "A tower there would hide " + hidden + ": pick open grass farther off.";
}

void TowerDeed::reset() {
  m_placed.clear();
  m_standing = false;
}

void TowerDeed::observe(const Bytes& m) {
  if (m.empty()) return;
  switch (m[0]) {
    case 0x1A: {
      if (m.size() < 14) return;
      size_t at = 3;
      const uint32_t serial = Get32(m, at) & 0x7FFFFFFF;
      const uint16_t graphic = Get16(m, at + 4);
      at += 6;
      if (graphic & 0x8000) ++at;
      if (Get32(m, 3) & 0x80000000u) at += 2;
      if (at + 4 > m.size()) return;
      Placed p{Get16(m, at) & 0x7FFF, Get16(m, at + 2) & 0x3FFF, 0, (graphic & kMultiGraphicFlag) != 0};
      if (p.multi) p.extent = Extent(graphic & 0x3FFF);
      if (serial != WorldExtras::kTower) m_placed[serial] = p;
      return;
    }
    case 0x78:
      if (m.size() >= 13) m_placed[Get32(m, 3)] = {Get16(m, 9), Get16(m, 11), 0, false};
      return;
    case 0x77:
      if (m.size() >= 11) m_placed[Get32(m, 1)] = {Get16(m, 7), Get16(m, 9), 0, false};
      return;
    case 0x1D:
    case 0x25:
    case 0x2E:
      // Gone, or put into a container or on a figure: no longer on the ground.
      if (m.size() >= 5) m_placed.erase(Get32(m, 1));
      return;
    case 0x3C:
      for (size_t r = 5; m.size() >= 5 && r + 19 <= m.size(); r += 19) m_placed.erase(Get32(m, r));
      return;
    default:
      return;
  }
}

std::optional<std::string> TowerDeed::hiddenBy(int x, int y, int playerX, int playerY) const {
  const std::vector<std::pair<int, int>> footprint = Footprint(datagen::kTowerMulti);
  const auto hidden = [&](int cellX, int cellY) {
    return std::any_of(footprint.begin(), footprint.end(),
                       [&](const std::pair<int, int>& piece) { return Hides(x + piece.first, y + piece.second, cellX, cellY); });
  };
  if (hidden(playerX, playerY)) return "you";
  // Mobiles come first (their serials are the lower ones), then the things on the ground.
  for (const auto& [serial, p] : m_placed) {
    if (serial == WorldScene::kPlayer) continue;
    for (int cy = p.y - p.extent; cy <= p.y + p.extent; ++cy)
      for (int cx = p.x - p.extent; cx <= p.x + p.extent; ++cx)
        if (hidden(cx, cy)) return DemoLabel(serial);
  }
  for (const Ground& g : kGround)
    for (int cy = g.north; cy <= g.south; ++cy)
      for (int cx = g.west; cx <= g.east; ++cx)
        if (hidden(cx, cy)) return std::string(g.name);
  return std::nullopt;
}

std::vector<Bytes> TowerDeed::answer(const Bytes& m, std::string& log, int playerX, int playerY) {
  if (m.size() >= 5 && m[0] == 0x06 && Get32(m, 1) == WorldExtras::kDeed) {
    if (m_standing) {
      m_standing = false;
      log += "tower taken down (0x1D)\n";
      return {DeleteObjectMessage(WorldExtras::kTower), SystemLineMessage(kTakenDown)};
    }
    Bytes placement{0x99, 1};
    Put32(placement, WorldExtras::kPlacementCursor);
    placement.resize(18, 0);
    for (uint32_t v : {uint32_t(datagen::kTowerMulti), 0u, uint32_t(kDoorstepDy), 0u}) Put16(placement, v);
    log += "tower placement asked for (0x99)\n";
    return {placement};
  }
  if (m.size() < 19 || m[0] != 0x6C || Get32(m, 2) != WorldExtras::kPlacementCursor) return {};
  const uint16_t x = Get16(m, 11), y = Get16(m, 13);
  if (x == 0xFFFF) {
    log += "tower placement cancelled\n";
    return {};
  }
  const int centreX = x, centreY = y - kDoorstepDy;
  const std::string at = std::to_string(centreX) + ", " + std::to_string(centreY);
  if (const std::optional<std::string> hidden = hiddenBy(centreX, centreY, playerX, playerY)) {
    log += "tower placement at " + at + " refused: it would hide " + *hidden + "\n";
    return {SystemLineMessage(RefusalFor(*hidden))};
  }
  m_standing = true;
  log += "tower placed at " + at + "\n";
  return {WorldItemMessage({WorldExtras::kTower, static_cast<uint16_t>(kMultiGraphicFlag | datagen::kTowerMulti), {}, {},
                            static_cast<uint16_t>(centreX), static_cast<uint16_t>(centreY), {}, static_cast<int8_t>(m[16]),
                            {}, {}})};
}

}  // namespace testsupport
