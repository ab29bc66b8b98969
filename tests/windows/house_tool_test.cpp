// The house designer's tool on the game floor: the server opens and closes it (0xBF 0x20 kinds 4 and
// 5), the pointer's cell on the floor plane takes a click (the 0xD7 sent), the ghost's hue says
// whether a cell takes the piece, Escape drops the tool, and the placeholders of the upper floors
// live and die with the tool.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "datagen/house_tables.h"
#include "graphics/back_buffer.h"
#include "gump/gump_manager.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "support/multi_data.h"
#include "support/user_hand.h"
#include "view/cursor.h"
#include "windows/house/house_tool.h"
#include "windows/house_customization.h"
#include "windows/object_actions.h"
#include "windows/world_view_gump.h"
#include "world/house/house_tables.h"
#include "world/house_designer.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_fixture.h"
#include "world/world_grid.h"

namespace {

using P = datagen::HousePieces;
using testsupport::Bytes;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

constexpr uint32_t kOwnHouse = 0x40000500;

// An 8 x 8 house on the player's cell: offsets -3..4 in x and y, the step row at +5.
std::vector<datagen::MultiEntry> HouseMultis() {
  std::vector<datagen::MultiRecordEntry> records = {{0x0001, 0, 0, 0, 0}, {P::kFloor, -3, -3, 7, 0}, {P::kFloor, 4, 4, 7, 1}};
  return {records};
}

// Each land cell the tests point at stands at its own 44 x 44 square of the game window.
struct Spot {
  int dx, dy;
  int left, top;
};
constexpr Spot kEast = {1, 0, 300, 200};    // inside the house
constexpr Spot kStep = {1, 5, 400, 200};    // the front step row
constexpr Spot kCorner = {-3, -3, 500, 200};  // the min x, min y corner

class HouseToolTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    data = std::make_unique<testsupport::OpenedMultiData>(m_dir.path(), HouseMultis());
    ASSERT_TRUE(data->ok);
    ASSERT_TRUE(datagen::WriteHouseTables(m_dir.path()));
    LoadSupportInfo();
    savedPreview = g_multiPreview;
    g_multiPreview = &preview;
    g_viewOffset = {0, 0};
    g_gameAreaPosition = {0, 0};
    for (const Spot& s : {kEast, kStep, kCorner}) {
      auto* land = new LandTile();
      land->init(3, kPlayerX + s.dx, kPlayerY + s.dy, 0);
      land->addToCell();
      land->screenRect = {s.left, s.top, s.left + 44, s.top + 44};
    }
    CreateOrUpdateObject(kOwnHouse, 0x4000, 0, 1, kPlayerX, kPlayerY, 0, 0, 0, 0);
    ASSERT_NE(find(kOwnHouse), nullptr);
    sent.clear();
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    HouseDesigner::end();
    g_multiPreview = savedPreview;
    g_targeting = false;
    g_targetCallback = nullptr;
    g_supportInfo.clear();
    data.reset();
    WorldTest::TearDown();
  }
  void receive(uint8_t kind) {
    handle(testsupport::GeneralInfoMessage(
        0x20, {uint8_t(kOwnHouse >> 24), uint8_t(kOwnHouse >> 16), uint8_t(kOwnHouse >> 8), uint8_t(kOwnHouse), kind, 0,
               0, 0, 0, 0, 0, 0}));
  }
  // The pointer over a spot; the floor plane lies 4 rows per unit of height below what it shows.
  static void pointAt(const Spot& s) {
    UpdateCursorPosition(s.left + 22, s.top + 22 - HouseDesigner::getFloorPixelOffset());
  }
  static void choose(int tool, int graphic) {
    HouseDesigner::setMode(tool);
    HouseDesigner::select(graphic);
    HouseDesignTool::armTool();
  }
  // On the second floor, a floor tile chosen and the pointer over the east cell: its placeholder is
  // highlighted.
  void highlightEastPlaceholder() {
    g_player->z = 27;
    receive(4);
    choose(0, P::kFloor);
    pointAt(kEast);
    HouseDesignTool::updateHover(true);
    ASSERT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), 52);
  }
  // A click of the target cursor, as the world view hands it over.
  static void click(WorldObject* object = nullptr) { TargetObject(object); }
  static Bytes command(uint16_t sub, std::vector<int32_t> args = {}) {
    uint32_t serial = g_player->serial;
    Bytes b = {0xD7, 0, 0, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
               uint8_t(sub >> 8), uint8_t(sub)};
    for (int32_t a : args) {
      b.push_back(0);
      for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(uint32_t(a) >> shift));
    }
    b.push_back(0x0A);
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
  }
  static int ghostHue() {
    const auto* c = g_multiPreview->components();
    return c != nullptr && !c->empty() ? c->front().hue : -1;
  }
  static int placeholdersInWorld() {
    int n = 0;
    for (StaticItem* s = g_worldList.head; s != nullptr; s = s->worldNext)
      if (s->graphic == DesignPreviewObject::kGraphic) ++n;
    return n;
  }

  std::unique_ptr<testsupport::OpenedMultiData> data;
  MultiPreview preview;
  MultiPreview* savedPreview = nullptr;
};

TEST_F(HouseToolTest, TheServerOpensTheWindowAndAClickPlacesTheWall) {
  receive(4);
  ASSERT_NE(g_houseCustomizationGump, nullptr);
  EXPECT_EQ(HouseDesigner::getMode(), 6);
  EXPECT_TRUE(HouseDesigner::isActive());
  EXPECT_TRUE(sent.empty());

  choose(2, P::kWall);
  EXPECT_TRUE(g_targeting);
  ASSERT_NE(g_multiPreview->components(), nullptr);
  EXPECT_EQ(g_multiPreview->components()->front().graphic, P::kWall);
  pointAt(kEast);
  HouseDesignTool::updateHover(false);
  EXPECT_EQ(ghostHue(), 0);
  click();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], command(6, {P::kWall, 1, 0}));
  EXPECT_EQ(sent[0].size(), 25u);
  EXPECT_NE(find(kOwnHouse)->multiComponents->find(1, 0, 0, P::kWall), nullptr);
  // The tool stays armed for the next click.
  EXPECT_TRUE(g_targeting);
  EXPECT_EQ(g_multiPreview->components()->front().graphic, P::kWall);
}

TEST_F(HouseToolTest, ARefusedCellSendsNothingAndTurnsTheGhost38) {
  receive(4);
  choose(2, P::kWall);
  struct Case {
    const char* name;
    Spot spot;
    int graphic;
    int hue;
  };
  const Case cases[] = {
      {"a plain wall on the front step row", kStep, P::kWall, 38},
      {"a plain wall in the corner", kCorner, P::kWall, 38},
      {"the corner piece in the corner", kCorner, P::kCorner, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose(2, c.graphic);
    pointAt(c.spot);
    sent.clear();
    click();
    if (c.hue == 38) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(ghostHue(), 38);
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], command(6, {c.graphic, c.spot.dx, c.spot.dy}));
    }
  }
}

TEST_F(HouseToolTest, AWallUnderThePointerIsMarkedForReplacement) {
  receive(4);
  choose(2, P::kWall);
  pointAt(kEast);
  click();
  const StaticItem* wall = nullptr;
  for (const MultiComponentNode& n : find(kOwnHouse)->multiComponents->components)
    if (n.object != nullptr && n.object->graphic == P::kWall) wall = n.object;
  ASSERT_NE(wall, nullptr);
  // Another wall piece over it: the standing one shows 52; the same piece again marks nothing.
  choose(2, P::kLowWall);
  HouseDesignTool::updateHover(true);
  EXPECT_EQ(HouseDesigner::getHueOverride(wall), 52);
  choose(2, P::kWall);
  HouseDesignTool::updateHover(true);
  EXPECT_EQ(HouseDesigner::getHueOverride(wall), -1);
  // The erase tool marks it 38 under the pointer.
  choose(2, P::kLowWall);
  HouseDesignTool::updateHover(true);
  HouseDesigner::setMode(1);
  HouseDesignTool::armTool();
  EXPECT_EQ(HouseDesigner::getHueOverride(wall), -1);  // re-arming takes the marks off
}

TEST_F(HouseToolTest, EscapeDropsTheToolAndTheWindowStays) {
  receive(4);
  choose(2, P::kWall);
  ASSERT_TRUE(g_targeting);
  g_houseCustomizationGump->cancelTool();
  EXPECT_EQ(HouseDesigner::getMode(), 6);
  EXPECT_EQ(HouseDesigner::selected(), -1);
  EXPECT_FALSE(g_targeting);
  EXPECT_FALSE(g_multiPreview->loaded());
  ASSERT_NE(g_houseCustomizationGump, nullptr);
  pointAt(kEast);
  click();
  EXPECT_TRUE(sent.empty());
}

TEST_F(HouseToolTest, KindFiveSendsTwelveOnceAndKindFourTwiceReopens) {
  receive(4);
  choose(2, P::kWall);
  receive(4);
  EXPECT_EQ(sent, (std::vector<Bytes>{command(12)}));
  ASSERT_NE(g_houseCustomizationGump, nullptr);
  EXPECT_EQ(HouseDesigner::getMode(), 6);
  EXPECT_TRUE(HouseDesigner::hasGrid());
  EXPECT_EQ(HouseDesigner::designedHouse(), kOwnHouse);
  EXPECT_FALSE(g_targeting);
  sent.clear();
  receive(5);
  receive(5);
  EXPECT_EQ(sent, (std::vector<Bytes>{command(12)}));
  EXPECT_EQ(g_houseCustomizationGump, nullptr);
  EXPECT_EQ(HouseDesigner::getMode(), -1);
  EXPECT_FALSE(HouseDesigner::hasGrid());
}

TEST_F(HouseToolTest, PlaceholdersCoverTheUpperFloorsAndShowAboveThePlayerOnlyOnceReached) {
  receive(4);
  // Floors 2 and 3 (3-floor house), interior cells -2..4 x -2..4: 49 each; none on floor 1.
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), -2);  // above the player
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 7), -1);
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX - 3, kPlayerY, 27), -1);  // the min-x column
  EXPECT_EQ(placeholdersInWorld(), 0);
  g_player->z = 27;
  HouseDesigner::syncPlaceholdersToPlayer();
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), 81);
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 47), -2);
  EXPECT_EQ(placeholdersInWorld(), 49);
  g_player->z = 47;
  HouseDesigner::syncPlaceholdersToPlayer();
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 47), 86);
  EXPECT_EQ(placeholdersInWorld(), 98);
}

TEST_F(HouseToolTest, APieceOnTheHighlightedPlaceholderThenAHover) {
  highlightEastPlaceholder();
  click();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], command(6, {P::kFloor, 1, 0}));
  // The tile took the placeholder's cell: it is gone, and the next hover touches no freed object.
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), -1);
  HouseDesignTool::updateHover(true);
  pointAt(kCorner);
  HouseDesignTool::updateHover(false);
  // Deleting the tile brings the placeholder back in its floor's hue.
  HouseDesigner::setMode(1);
  for (const MultiComponentNode& n : find(kOwnHouse)->multiComponents->components)
    if (n.object != nullptr && n.object->graphic == P::kFloor && n.z == 27) {
      ASSERT_TRUE(HouseDesigner::deleteComponent(n.object));
      break;
    }
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), 81);
}

// A revision notice of the designed house keeps the placeholders: the one under the pointer stays
// highlighted.
TEST_F(HouseToolTest, ARevisionNoticeKeepsTheHighlightedPlaceholder) {
  highlightEastPlaceholder();
  handle(testsupport::GeneralInfoMessage(0x1D, {uint8_t(kOwnHouse >> 24), uint8_t(kOwnHouse >> 16),
                                                uint8_t(kOwnHouse >> 8), uint8_t(kOwnHouse), 0, 0, 0, 3}));
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), 52);
  HouseDesigner::unhighlightPlaceholder();
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), 81);
}

// A flat piece the server adds while roof pieces are being placed at a raised roof height takes the
// placeholder at its own offsets away.
TEST_F(HouseToolTest, APieceAddedInRoofModeTakesThePlaceholderAtItsOwnOffsets) {
  g_player->z = 27;
  receive(4);
  HouseDesigner::setRoofMode(true);
  HouseDesigner::adjustRoofHeight(6);
  ASSERT_NE(HouseDesigner::roofOffset(), 0);
  ASSERT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), 81);
  handle(testsupport::GeneralInfoMessage(
      0x20, {uint8_t(kOwnHouse >> 24), uint8_t(kOwnHouse >> 16), uint8_t(kOwnHouse >> 8), uint8_t(kOwnHouse), 1,
             uint8_t(P::kFloor >> 8), uint8_t(P::kFloor), 0, 1, 0, 0, 27}));
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), -1);
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY + 1, 27), 81) << "its neighbour stays";
}

TEST_F(HouseToolTest, LoggingOutWhileDesigningLeavesNoPlaceholder) {
  g_player->z = 27;
  receive(4);
  EXPECT_GT(placeholdersInWorld(), 0);
  g_suppressConnectionLost = true;
  DestroyAllGumps();
  g_suppressConnectionLost = false;
  EXPECT_EQ(g_houseCustomizationGump, nullptr);
  EXPECT_EQ(placeholdersInWorld(), 0);
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), -1);
}

TEST_F(HouseToolTest, AWorldWideReleaseTakesThePlaceholdersFirst) {
  highlightEastPlaceholder();
  // A facet change or a new world entry releases the world; no placeholder outlives it.
  ReleaseAllWorldObjects();
  EXPECT_EQ(placeholdersInWorld(), 0);
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), -1);
  HouseDesignTool::updateHover(true);
  HouseDesigner::unhighlightPlaceholder();
}

// Painting: with a piece tool the press in the world places the piece at once, and a drag places it
// on every cell the pointer crosses, before any release.
TEST_F(HouseToolTest, APressAndADragInTheWorldPaintThePiece) {
  receive(4);
  if (g_houseCustomizationGump != nullptr) g_houseCustomizationGump->active = false;  // out of the way
  auto* view = new WorldViewGump();
  AddGump(view, nullptr);
  g_worldViewGump = view;
  constexpr Spot kInside = {2, 1, 200, 300};
  auto* land = new LandTile();
  land->init(3, kPlayerX + kInside.dx, kPlayerY + kInside.dy, 0);
  land->addToCell();
  land->screenRect = {kInside.left, kInside.top, kInside.left + 44, kInside.top + 44};
  choose(2, P::kWall);
  testsupport::UserHand hand{worldtest::g_now};
  const auto point = [](const Spot& s) { return std::pair{s.left + 22, s.top + 22 - HouseDesigner::getFloorPixelOffset()}; };
  const auto [ex, ey] = point(kEast);
  hand.press(ex, ey);
  EXPECT_EQ(sent, std::vector<Bytes>{command(6, {P::kWall, 1, 0})}) << "placed at the press";
  const auto [cx, cy] = point(kInside);
  hand.moveTo(cx, cy);
  hand.moveTo(cx, cy);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], command(6, {P::kWall, 2, 1})) << "placed where the drag went";
  hand.release(cx, cy);
  EXPECT_EQ(sent.size(), 2u) << "the release of a drag clicks nothing";
  g_worldViewGump = nullptr;
}

}  // namespace
