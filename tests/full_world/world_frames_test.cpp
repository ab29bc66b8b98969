// The world's frames in the world a player has (fuzz/full_world.h: the data set, the player's windows,
// the open chest, the crowd and the server windows) made crowded: hundreds more mobiles among thousands
// of items on the ground, where one frame changes hundreds of places at once. After the same messages
// the frame as the client draws it, place by place, shows exactly what the world drawn whole shows.
// The client's start-up runs once in a process; each test builds the world again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "../../fuzz/full_world.h"
#include "datagen/house_tables.h"
#include "datagen/multi_data.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "platform/presenter.h"
#include "shell/frame.h"
#include "view/redraw.h"
#include "world/house_designer.h"
#include "world/multi_components.h"
#include "world/object_manager.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

using fullworld::Bytes;
using fullworld::G;

constexpr uint32_t kGroundItem = 0x40500000;
constexpr uint32_t kHouse = 0x40000050;

fullworld::FullWorld& World() {
  static fullworld::FullWorld* world = [] {
    auto* w = new fullworld::FullWorld;
    w->setUp();
    return w;
  }();
  return *world;
}

const std::vector<uint16_t>& Shown() { return static_cast<platform::CapturePresenter*>(GetPresenter())->pixels(); }

size_t Differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

Bytes Deleted(uint32_t serial) { return {0x1D, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial)}; }

// 0x77: a mobile sent a cell east of where it stands, facing there.
Bytes SteppedEast(const Mobile& m) {
  Bytes u{0x77};
  fullworld::Put32(u, m.serial);
  fullworld::Put16(u, static_cast<uint16_t>(m.graphic));
  fullworld::Put16(u, static_cast<uint16_t>(m.x + 1));
  fullworld::Put16(u, static_cast<uint16_t>(m.y));
  fullworld::Put8(u, static_cast<uint8_t>(m.z));
  fullworld::Put8(u, 2);
  fullworld::Put16(u, static_cast<uint16_t>(m.hue));
  fullworld::Put8(u, 0);
  fullworld::Put8(u, 1);
  return u;
}

// 0xBF 0x20: the designer's notice of a kind to the house.
Bytes DesignerNotice(uint8_t kind) {
  Bytes m = fullworld::Begin(0xBF);
  fullworld::Put16(m, 0x20);
  fullworld::Put32(m, kHouse);
  fullworld::Put8(m, kind);
  fullworld::Put16(m, 0);
  fullworld::Put16(m, 0);
  fullworld::Put16(m, 0);
  fullworld::Put8(m, 0);
  return fullworld::Finish(m);
}

// 0xD8: the largest design one message carries, 64 planes of 1,023 walls over the house's cells and
// floors (compression type 3).
Bytes LargestDesign() {
  Bytes records;
  for (int i = 0; i < 1023; ++i)
    records.insert(records.end(), {uint8_t(datagen::HousePieces::kWall >> 8), uint8_t(datagen::HousePieces::kWall),
                                   uint8_t(i % 7), uint8_t(i / 7 % 7)});
  const Bytes packed = fullworld::Compressed(records);
  Bytes data = {64};
  for (int plane = 0; plane < 64; ++plane) {
    const size_t u = records.size(), c = packed.size();
    data.insert(data.end(), {uint8_t(0x10 | (plane % 4 + 1)), uint8_t(u), uint8_t(c), uint8_t(((u >> 8) << 4) | (c >> 8))});
    data.insert(data.end(), packed.begin(), packed.end());
  }
  Bytes m = fullworld::Begin(0xD8);
  fullworld::Put8(m, 3);
  fullworld::Put8(m, 0);
  fullworld::Put32(m, kHouse);
  fullworld::Put32(m, 1);
  fullworld::Put16(m, 0xFFFF);
  fullworld::Put16(m, static_cast<uint16_t>(data.size()));
  m.insert(m.end(), data.begin(), data.end());
  return fullworld::Finish(m);
}

// 0xD8: a design of plain records (compression type 0), each a graphic at offsets from the house.
struct Piece {
  uint16_t graphic;
  int8_t x, y, z;
};
Bytes PlainDesign(uint32_t revision, const std::vector<Piece>& pieces) {
  Bytes m = fullworld::Begin(0xD8);
  fullworld::Put8(m, 0);
  fullworld::Put8(m, 0);
  fullworld::Put32(m, kHouse);
  fullworld::Put32(m, revision);
  fullworld::Put16(m, static_cast<uint16_t>(pieces.size()));
  fullworld::Put16(m, static_cast<uint16_t>(pieces.size() * 5));
  for (const Piece& p : pieces) {
    fullworld::Put16(m, p.graphic);
    fullworld::Put8(m, static_cast<uint8_t>(p.x));
    fullworld::Put8(m, static_cast<uint8_t>(p.y));
    fullworld::Put8(m, static_cast<uint8_t>(p.z));
  }
  return fullworld::Finish(m);
}

// What the house stands as: each piece of its list, its graphic, hue, drawing and place, in list order.
struct Standing {
  uint16_t graphic, hue, displayGraphic, displayHue;
  int x, y, z;
  bool inCell, outOfWorld;
  uint32_t flags;
  bool operator==(const Standing&) const = default;
};
std::vector<Standing> HouseStands() {
  std::vector<Standing> pieces;
  const Item* house = FindItemBySerial(kHouse);
  if (house == nullptr || house->multiComponents == nullptr) return pieces;
  for (const MultiComponentNode& node : house->multiComponents->components) {
    const StaticItem* p = node.object;
    if (p == nullptr) continue;
    pieces.push_back({p->graphic, p->hue, p->displayGraphic, p->displayHue, p->x, p->y, p->z, p->inCell != 0,
                      p->outOfWorld != 0, p->extraDrawFlags});
  }
  return pieces;
}

// The house's pieces and the designer's placeholders as the house's cells list them, cell by cell in the
// order they are drawn.
std::vector<std::vector<uint16_t>> HouseCells() {
  std::vector<std::vector<uint16_t>> cells;
  const Item* house = FindItemBySerial(kHouse);
  if (house == nullptr) return cells;
  for (int x = house->x - 1; x <= house->x + 8; ++x)
    for (int y = house->y - 1; y <= house->y + 8; ++y) {
      std::vector<uint16_t>& cell = cells.emplace_back();
      for (const WorldObject* o = g_worldGrid.head(x, y); o != nullptr; o = o->cellNext) {
        const auto* piece = dynamic_cast<const StaticItem*>(o);
        const bool placeholder = dynamic_cast<const DesignPreviewObject*>(o) != nullptr;
        if (piece != nullptr && (piece->isMultiComponent() || placeholder) && piece->x == x && piece->y == y) {
          cell.push_back(piece->graphic);
          cell.push_back(static_cast<uint16_t>(piece->z));
          cell.push_back(piece->displayHue);
        }
      }
    }
  return cells;
}

// The designer's placeholders of the house's empty cells, in the designer's order: place, hue, in the world.
std::vector<std::vector<int>> Placeholders() {
  std::vector<std::vector<int>> all;
  for (const DesignPreviewObject* p : HouseDesigner::placeholders())
    all.push_back({p->x, p->y, p->z, p->hue, p->displayHue, p->outOfWorld, p->inCell});
  return all;
}

class WorldFramesTest : public ::testing::Test {
 protected:
  // The world built again, then `mobiles` more in the cells around the player's (his own, the chest's
  // and the first crowd's left out) and `groundItems` items everywhere there, a few to a cell. The
  // mobiles come a second after the first crowd, so that they stand a second after it.
  void crowd(int mobiles, int groundItems) {
    fullworld::FullWorld& world = World();
    world.build();
    const std::vector<std::pair<int, int>> taken = fullworld::CrowdCells();
    std::vector<std::pair<int, int>> cells;
    for (int dy = -12; dy <= 12; ++dy)
      for (int dx = -12; dx <= 12; ++dx)
        if (!(dx == 0 && dy == 0) && !(dx == 1 && dy == 1) && std::find(taken.begin(), taken.end(), std::pair{dx, dy}) == taken.end())
          cells.push_back({dx, dy});
    static const uint16_t kGraphics[] = {G::kPile, G::kWeapon, G::kFoldedShirt, G::kSpellScroll, G::kMap};
    for (int i = 0; i < groundItems; ++i) {
      const auto& c = cells[static_cast<size_t>(i * 7) % cells.size()];
      world.handle(fullworld::WorldItem(kGroundItem + static_cast<uint32_t>(i), kGraphics[i % 5], fullworld::kX + c.first,
                                        fullworld::kY + c.second, fullworld::kZ));
    }
    for (int i = 0; i < 10; ++i) world.step();
    for (int i = 0; i < mobiles; ++i) {
      const auto& c = cells[static_cast<size_t>(i) % cells.size()];
      world.handle(fullworld::CrowdMobile(fullworld::kCrowdCount + i, c.first, c.second));
      arrived.push_back(static_cast<const Mobile*>(FindItemBySerial(fullworld::CrowdSerial(fullworld::kCrowdCount + i))));
    }
    world.step();
  }

  // The frame as drawn, place by place (not the whole window), then the same world drawn whole: the
  // two show the same pixels.
  static void ShowsWhatTheWorldDrawnWholeShows() {
    ASSERT_GT(RedrawnWorldRects().size(), 1u) << "the frame was drawn whole";
    const std::vector<uint16_t> drawn = Shown();
    InvalidateScreen();
    RenderFrame();
    EXPECT_EQ(Differing(drawn, Shown()), 0u);
  }

  std::vector<const Mobile*> arrived;
};

// The mobiles stand once 2 s have passed without a move: in one frame every one of them leaves its
// cell and comes back, each its rectangle (hundreds listed), over the ground items. As many as the
// largest world holds (bench/held_state.cpp's).
TEST_F(WorldFramesTest, TheFrameInWhichHundredsOfMobilesStandAmongTheGroundItemsShowsWhatTheWorldDrawnWholeShows) {
  crowd(800, 10000);
  const Mobile* last = arrived.back();
  ASSERT_NE(last, nullptr);
  ASSERT_FALSE(last->standing);
  while (!last->standing) World().step();
  ShowsWhatTheWorldDrawnWholeShows();
}

// The player walks eight cells north: the picture's ring then starts inside the game window, its seam
// across the middle of the view. Then 150 mobiles step a cell east, sent in one read: the first frame
// of their steps lists their rectangles (two hundred) on both sides of the seam.
TEST_F(WorldFramesTest, TheFirstFrameOfManyStepsAcrossTheRingsSeamShowsWhatTheWorldDrawnWholeShows) {
  crowd(150, 4000);
  fullworld::FullWorld& world = World();
  while (!arrived.back()->standing) world.step();
  for (int cell = 0; cell < 8; ++cell) {
    // Whoever stands where the step goes leaves first.
    const int y = g_player->y;
    std::vector<uint32_t> there;
    for (Item* i = g_serverObjectList.head; i != nullptr; i = i->serverNext)
      if (i->isMobile() && i != g_player && i->x == g_player->x && i->y == y - 1) there.push_back(i->serial);
    for (uint32_t serial : there) world.handle(Deleted(serial));
    // The first turns him north, the next steps.
    for (int tries = 0; g_player->y == y && tries < 2; ++tries) {
      world.handle(Bytes{0x97, 0});
      for (int frame = 0; g_player->y == y && frame < 15; ++frame) world.step();
    }
    ASSERT_NE(g_player->y, y) << "step " << cell;
  }
  for (const Mobile* m : arrived)
    if (KZ_IS_VALID(m)) world.handle(SteppedEast(*m));
  world.step();
  const int seamRow = (RingSize() - g_backBufferScroll) / g_backBufferSize.width;
  ASSERT_GT(seamRow, 100) << "the seam crosses the middle of the view";
  ASSERT_LT(seamRow, g_gameWindowSize.height - 100) << "the seam crosses the middle of the view";
  ShowsWhatTheWorldDrawnWholeShows();
}

// The designer open on a house beside the player, then the largest design one message carries: the
// house's thousands of pieces, each its rectangle, over the crowd and the ground items.
TEST_F(WorldFramesTest, TheFrameAfterTheLargestDesignWithTheDesignerOpenShowsWhatTheWorldDrawnWholeShows) {
  crowd(800, 10000);
  fullworld::FullWorld& world = World();
  world.handle(fullworld::WorldItem(kHouse, static_cast<uint16_t>(0x4000 | datagen::kHouseFoundationMulti), fullworld::kX - 2,
                                    fullworld::kY, fullworld::kZ - 7));
  world.handle(DesignerNotice(4));
  world.step();
  ASSERT_TRUE(HouseDesigner::isActive());
  world.handle(LargestDesign());
  world.step();
  ShowsWhatTheWorldDrawnWholeShows();
}

// The designer open on a house beside the player, two of its floors in views, then revisions of its design
// in one read, each keeping some pieces of the one before (in another order), changing and dropping others:
// the house then stands, its pieces and the placeholders of its empty cells filed in its cells in the order
// they are drawn, exactly as after the last revision alone, and the frame after the read shows what the world
// drawn whole shows.
TEST_F(WorldFramesTest, RevisionsOfADesignInOneReadLeaveTheHouseAsTheLastAloneDoes) {
  using HP = datagen::HousePieces;
  std::vector<Piece> first, second, last;
  for (int8_t x = 0; x < 6; ++x)
    for (int8_t y = 0; y < 6; ++y) {
      first.push_back({uint16_t(HP::kFloor), x, y, 7});
      if ((x + y) % 2 == 0) first.push_back({uint16_t(HP::kWall), x, y, 7});
    }
  // The second: most of the first backwards, every third floor another, the walls of one row gone, a
  // few more.
  for (size_t i = first.size(); i-- > 0;) {
    Piece p = first[i];
    if (p.graphic == HP::kWall && p.y == 2) continue;
    if (p.graphic == HP::kFloor && i % 3 == 0) p.graphic = uint16_t(HP::kFloor2);
    second.push_back(p);
  }
  for (int8_t x = 0; x < 6; ++x) second.push_back({uint16_t(HP::kLowWall), x, 5, 27});
  // The last: the second's first half as it stands, the rest in another order, some twice, doors where
  // walls stood and a roof.
  const size_t half = second.size() / 2;
  last.assign(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(half));
  for (size_t i = half; i < second.size(); i += 2) last.push_back(second[i]);
  for (size_t i = half + 1; i < second.size(); i += 2) last.push_back(second[i]);
  for (size_t i = 0; i < 6; ++i) last.push_back(second[i]);
  for (Piece& p : last)
    if (p.graphic == HP::kWall && p.x == 4) p.graphic = uint16_t(HP::kDoor);
  last.push_back({uint16_t(HP::kRoof), 2, 2, 47});

  fullworld::FullWorld& world = World();
  const auto designing = [&](const std::vector<Bytes>& designs) {
    world.build();
    world.handle(fullworld::WorldItem(kHouse, static_cast<uint16_t>(0x4000 | datagen::kHouseFoundationMulti), fullworld::kX - 2,
                                      fullworld::kY, fullworld::kZ - 7));
    world.handle(DesignerNotice(4));
    world.step();
    ASSERT_TRUE(HouseDesigner::isActive());
    // The first floor's flat pieces and the second's tall ones shown in views of their own.
    for (int i = 0; i < 3; ++i) HouseDesigner::cycleFloorView(1);
    HouseDesigner::cycleFloorView(2);
    for (const Bytes& design : designs) world.handle(design);
    world.step();
  };
  designing({PlainDesign(2, first)});
  // The first drawn, then the two after it in one read.
  for (const Bytes& design : {PlainDesign(3, second), PlainDesign(4, last)}) world.handle(design);
  world.step();
  ShowsWhatTheWorldDrawnWholeShows();
  const std::vector<Standing> revised = HouseStands();
  const std::vector<std::vector<uint16_t>> revisedCells = HouseCells();
  ASSERT_EQ(revised.size(), last.size());
  ASSERT_TRUE(std::any_of(revised.begin(), revised.end(), [](const Standing& p) { return p.flags != 0; }));

  const std::vector<std::vector<int>> placeholders = Placeholders();
  ASSERT_FALSE(placeholders.empty());

  designing({PlainDesign(4, last)});
  EXPECT_TRUE(HouseStands() == revised);
  EXPECT_EQ(HouseCells(), revisedCells);
  EXPECT_EQ(Placeholders(), placeholders);
}

}  // namespace
