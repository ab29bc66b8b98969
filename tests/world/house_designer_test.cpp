// The house designer: budgets and floors, the placement rule, and what the tool sends (0xD7) and
// shows while a house is designed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datagen/house_tables.h"
#include "graphics/system_text.h"
#include "support/multi_data.h"
#include "world/house/design_grid.h"
#include "world/house/house_rules.h"
#include "world/house/house_tables.h"
#include "world/house_designer.h"
#include "world/multi_components.h"
#include "world/tile_data.h"
#include "world/walkability.h"
#include "world_fixture.h"

namespace {

using P = datagen::HousePieces;
using testsupport::Bytes;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

// A house has four floors as soon as one side reaches 14, and three at 13 x 13. The fixture budget
// follows from the component budget: 302 gives 15 and 1118 gives 55, a twentieth with the fraction
// dropped.
TEST(HouseBudgets, FloorsAndBudgetsBySize) {
  struct Case {
    int w, h, floors, components, fixtures;
  };
  const Case cases[] = {
      {8, 8, 3, 302, 15}, {14, 14, 4, 1118, 55}, {13, 13, 3, -1, -1}, {14, 13, 4, -1, -1}, {13, 14, 4, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HouseFloorCount(c.w, c.h), c.floors) << c.w << "x" << c.h;
    // A case with -1 for its budgets checks the floor count alone.
    if (c.components < 0) continue;
    EXPECT_EQ(HouseMaxComponents(c.w, c.h, c.floors), c.components);
    EXPECT_EQ(HouseMaxFixtures(HouseMaxComponents(c.w, c.h, c.floors)), c.fixtures);
  }
  // Bounds straight from multi data are not checked: the budget must not wrap.
  EXPECT_EQ(HouseMaxComponents(70000, 70000, 4), INT32_MAX);
}

// Heights here are relative to the floor base. Floor 1 starts at 7 and each further floor 20
// higher, so 26 is still floor 1 and 27 is floor 2; heights past the fourth floor's start stay on
// 4.
TEST(HouseBudgets, FloorsByHeightAndTheirRanges) {
  const int heights[][2] = {{0, 0}, {6, 0}, {7, 1}, {26, 1}, {27, 2}, {47, 3}, {66, 3}, {67, 4}, {200, 4}};
  for (const auto& h : heights) EXPECT_EQ(FloorOfHeight(h[0]), h[1]) << h[0];
  // Floor, base, then the expected lowest and highest z. With base 10, floor 2 starts at 10 + 7 +
  // 20 = 37 and ends at 56, while floor 0 is just the seven levels 10 to 16. An unknown base gives
  // 0 for both ends.
  const int ranges[][4] = {{0, 10, 10, 16}, {1, 10, 17, 36}, {2, 10, 37, 56}, {4, 10, 77, 96}, {2, kUnknownFloorBase, 0, 0}};
  for (const auto& r : ranges) {
    // Left unset on purpose: FloorZRange has to write both ends, for the unknown base too.
    int low, high;
    FloorZRange(r[0], r[1], low, high);
    EXPECT_EQ(low, r[2]) << r[0];
    EXPECT_EQ(high, r[3]) << r[0];
  }
}

// Each row is the current offset, the step and the result. The offset stays within -3..12, so 12 +
// 3 gives 12 and not 15. The number shown to the player runs from 1 at the lowest offset to 6 at
// the highest.
TEST(HouseBudgets, RoofHeightStopsAtItsEnds) {
  const int steps[][3] = {{0, 3, 3}, {12, 3, 12}, {0, -3, -3}, {-3, -3, -3}, {9, 3, 12}};
  for (const auto& s : steps) EXPECT_EQ(ClampRoofOffset(s[0] + s[1]), s[2]);
  EXPECT_EQ(RoofHeightShown(-3), 1);
  EXPECT_EQ(RoofHeightShown(12), 6);
}

// Feeds CanPlace with hand-made queries against generated tables, with no house and no running
// designer. The tile data and support info are globals, so each test loads them and gives them
// back.
class HousePlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::LoadSceneTileData(m_dir.path());
    // The table files have to be written before the two loads below; if writing fails, the
    // assertion ends the setup here.
    ASSERT_TRUE(datagen::WriteHouseTables(m_dir.path()));
    LoadSupportInfo();
    tables.read();
  }
  void TearDown() override {
    g_supportInfo.clear();
    FreeTileData();
  }
  // An 8 x 8 house at (100, 200): columns 100..107, rows 200..207, the step row 208.
  static PlacementQuery query(int tool, int x, int y, int selected) {
    // The used counts, the pieces in the cell and the stair records keep their defaults, so a case
    // sets just what it is about.
    PlacementQuery q;
    q.tool = tool;
    q.x = x;
    q.y = y;
    q.minX = 100;
    q.minY = 200;
    q.maxX = 107;
    // The bounds include the step row, one past the last house row 207.
    q.maxY = 208;
    q.selected = selected;
    q.currentFloor = 1;
    q.floorCount = 3;
    // With base 0, floor 1 spans z 7 to 26, which is why the cases put their existing pieces at z
    // 7.
    q.floorBase = 0;
    q.playerZ = 7;
    q.maxComponents = 302;
    q.maxFixtures = 15;
    return q;
  }
  testsupport::TempDir m_dir;
  HouseComponentTables tables;
};

TEST_F(HousePlacementTest, CellsPiecesAndBudgets) {
  struct Case {
    const char* name;
    PlacementQuery q;
    bool allowed;
  };
  // Takes the query by value and hands back the changed copy, so no case affects another.
  auto with = [](PlacementQuery q, auto change) {
    change(q);
    return q;
  };
  // The edge cases tie a wall piece to its place: the min-x piece fits column 100 but not the
  // corner, which takes the corner piece. With 302 of 302 components used, a piece still fits
  // where it replaces one of its kind, because the total does not grow. The fixture budget is
  // separate: at 15 of 15 a door is refused while a wall still goes in.
  const std::vector<Case> cases = {
      {"inner wall", query(2, 103, 203, P::kWall), true},
      {"corner piece in the corner", query(2, 100, 200, P::kCorner), true},
      {"min-x wall in the corner", query(2, 100, 200, P::kWallX), false},
      {"min-x wall on the min-x edge", query(2, 100, 203, P::kWallX), true},
      {"min-y wall on the min-x edge", query(2, 100, 203, P::kWallY), false},
      {"min-y wall on the min-y edge", query(2, 103, 200, P::kWallY), true},
      {"plain wall on the min-y edge", query(2, 103, 200, P::kWall), false},
      {"outside the bounds", query(2, 108, 203, P::kWall), false},
      {"piece on the step row", query(0, 103, 208, P::kFloor), false},
      {"stair piece on the step row", query(4, 103, 208, P::kStairNorth), true},
      {"stair piece off the step row", query(4, 103, 207, P::kStairNorth), false},
      {"stair piece at the min-x end of the step row", query(4, 100, 208, P::kStairNorth), false},
      {"stair piece from floor 2", with(query(4, 103, 208, P::kStairNorth), [](auto& q) { q.currentFloor = 2; }), false},
      {"stair piece from the ground", with(query(4, 103, 208, P::kStairNorth), [](auto& q) { q.currentFloor = 0; }), true},
      {"budget used up", with(query(0, 103, 203, P::kFloor), [](auto& q) { q.componentCount = 302; }), false},
      {"floor over floor, budget used up",
       with(query(0, 103, 203, P::kFloor2), [](auto& q) { q.componentCount = 302; q.components = {{P::kFloor, 103, 203, 7}}; }), true},
      {"wall over door, budget used up",
       with(query(2, 103, 203, P::kWall), [](auto& q) { q.componentCount = 302; q.components = {{P::kDoor, 103, 203, 7}}; }), false},
      {"wall over wall, budget used up",
       with(query(2, 103, 203, P::kLowWall), [](auto& q) { q.componentCount = 302; q.components = {{P::kWall, 103, 203, 7}}; }), true},
      {"fixtures used up, a wall still fits", with(query(2, 103, 203, P::kWall), [](auto& q) { q.fixtureCount = 15; q.componentCount = 20; }), true},
      {"fixtures used up, no door", with(query(0, 103, 203, P::kDoor), [](auto& q) { q.fixtureCount = 15; q.componentCount = 20; }), false},
      {"a stair piece in the cell",
       with(query(0, 103, 203, P::kFloor), [](auto& q) { q.components = {{P::kStairBlock, 103, 203, 7}}; }), false},
      {"unknown bounds", with(query(2, 103, 203, P::kWall), [](auto& q) { q.boundsKnown = false; }), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanPlace(c.q, tables), c.allowed) << c.name;
}

TEST_F(HousePlacementTest, Staircases) {
  // A staircase of four cells running north: offsets (0, 0) .. (0, -3).
  std::vector<StairRecord> run = {{P::kStairBlock, 0, 0, 0}, {P::kStairNorth, 0, -1, 5}, {P::kStairNorth, 0, -2, 10}, {P::kStairNorth, 0, -3, 15}};
  // The query's cell is where offset (0, 0) goes, and the other pieces follow from the records: at
  // (103, 206) the run fills rows 206 down to 203.
  auto stairs = [&](int x, int y) {
    PlacementQuery q = query(3, x, y, 16);
    q.stairRecords = run;
    return q;
  };
  EXPECT_TRUE(CanPlace(stairs(103, 206), tables));
  EXPECT_FALSE(CanPlace(stairs(100, 206), tables));  // touches the min-x edge
  // The fourth piece would stand at 203 - 3 = 200, the first row of the house.
  EXPECT_FALSE(CanPlace(stairs(103, 203), tables));  // reaches the min-y edge
  EXPECT_FALSE(CanPlace(stairs(103, 208), tables));  // on the step row
  PlacementQuery top = stairs(103, 206);
  // Floor 3 is the last of the three, and a staircase is refused there.
  top.currentFloor = 3;
  EXPECT_FALSE(CanPlace(top, tables));
  // Row 204 is where the third piece of the run goes. From floor 1 the check reaches through floor
  // 2, z 7 to 46, so a wall at 27 blocks it and one at 47 does not.
  PlacementQuery tall = stairs(103, 206);
  tall.components = {{P::kWall, 103, 204, 27}};  // a wall in the way, within the floor and the next
  EXPECT_FALSE(CanPlace(tall, tables));
  tall.components = {{P::kWall, 103, 204, 47}};  // above the staircase's reach
  EXPECT_TRUE(CanPlace(tall, tables));
}

// The first argument is the new piece and the second the one already there; keep that order when
// adding cases. Floors, walls and roofs replace their own kind and leave the others standing,
// while a door also replaces a wall.
TEST_F(HousePlacementTest, SameKindReplacement) {
  struct Case {
    int added, old;
    bool replaces;
  };
  const Case cases[] = {
      {P::kWall, P::kLowWall, true},   {P::kFloor, P::kFloor2, true}, {P::kWall, P::kFloor, false},
      {P::kFloor, P::kWall, false},    {P::kRoof, P::kWall, false},   {P::kWall, P::kRoof, false},
      {P::kRoof, P::kDeepRoof, true},  {P::kDoor, P::kWall, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSameKind(c.added, c.old), c.replaces) << c.added << " over " << c.old;
}

// A designed 8 x 8 house around the player: the multi's base records span -3..4 in x and y.
constexpr uint32_t kDesignedHouse = 0x40000200;
// The multi's position in the list HouseMultis() returns. house() adds it to 0x4000 to form the
// house's graphic.
constexpr int kHouseMulti = 0;

// Builds the house and one staircase. The two corner records set the size: they run from -half + 1
// to half, so 4 gives -3..4, eight cells a side, and 20 gives -19..20, forty cells.
std::vector<datagen::MultiEntry> HouseMultis(int half) {
  std::vector<datagen::MultiRecordEntry> records = {{0x0001, 0, 0, 0, 0}};
  // Multi 1: a staircase climbing north from its block piece.
  std::vector<datagen::MultiRecordEntry> stairs = {{P::kStairBlock, 0, 0, 0, 1},
                                                   {P::kStairNorth, 0, -1, 5, 1},
                                                   {P::kStairNorth, 0, -2, 10, 1},
                                                   {P::kStairNorth, 0, -3, 15, 1}};
  // The far corner only marks the bounds (not a visible component).
  records.push_back({P::kFloor, static_cast<int16_t>(-half + 1), static_cast<int16_t>(-half + 1), 7, 0});
  // The last field is 1 here, which makes this tile the house's one visible component. The
  // component counts in the tests below start from it.
  records.push_back({P::kFloor, static_cast<int16_t>(half), static_cast<int16_t>(half), 7, 1});
  // The order matters: the house has to be multi 0, and the staircase multi 1, the number
  // AStaircaseGoesInAndOutWhole selects.
  return {records, stairs};
}

// Kept outside the fixture because KeepShown is a free function with no access to it. SetUp
// empties it, so a test sees just its own lines.
std::vector<std::string> g_shown;
void KeepShown(int, int, const char* text) { g_shown.emplace_back(text); }

// Runs the real designer on a house in the test world. A test creates the object with house(),
// opens the designer with open(), and then compares the packets in `sent` with what command()
// builds. The designer's state is static and outlives a test, so TearDown has to end it.
class HouseDesignerTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    // The base setup comes first, as the steps below write into its directory.
    WorldTest::SetUp();
    data = std::make_unique<testsupport::OpenedMultiData>(m_dir.path(), HouseMultis(4));
    ASSERT_TRUE(data->ok);
    ASSERT_TRUE(datagen::WriteHouseTables(m_dir.path()));
    g_shown.clear();
    g_showSystemMessageHook = KeepShown;
  }
  void TearDown() override {
    // The designer ends while the house and the multi data still exist; the data goes next and the
    // world last, the reverse of the setup.
    HouseDesigner::end();
    g_showSystemMessageHook = nullptr;
    g_supportInfo.clear();
    data.reset();
    WorldTest::TearDown();
  }
  // The house stands on the player's cell at z 0, so a cell's offset from the player is also its
  // offset within the design. Tests that drop the result just need the object to exist.
  Item* house() {
    CreateOrUpdateObject(kDesignedHouse, 0x4000 + kHouseMulti, 0, 1, kPlayerX, kPlayerY, 0, 0, 0, 0);
    return find(kDesignedHouse);
  }
  // The model's half of an opening; the window's construction sets the idle tool.
  static void open() {
    HouseDesigner::start(kDesignedHouse);
    HouseDesigner::setMode(6);
  }
  // Builds the expected 0xD7 packet: id, length, the player's serial (not the house's), the
  // sub-command, the arguments and a closing 0x0A, with numbers high byte first. Each argument
  // takes five bytes, a zero and then its value, so the size is 10 + 5 per argument.
  static Bytes command(uint16_t sub, std::vector<int32_t> args = {}) {
    uint32_t serial = g_player->serial;
    Bytes b = {0xD7, 0, 0, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial),
               uint8_t(sub >> 8), uint8_t(sub)};
    for (int32_t a : args) {
      b.push_back(0);
      // The cast to unsigned comes before the shift, so a negative offset gives its two's
      // complement bytes.
      for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(uint32_t(a) >> shift));
    }
    b.push_back(0x0A);
    // The length covers the whole packet, so it is filled in after the last byte is in place.
    b[1] = uint8_t(b.size() >> 8);
    b[2] = uint8_t(b.size());
    return b;
  }
  std::unique_ptr<testsupport::OpenedMultiData> data;
};

TEST_F(HouseDesignerTest, OpeningMakesTheGridAndCommitSendsALegalDesign) {
  ASSERT_NE(house(), nullptr);
  open();
  ASSERT_TRUE(HouseDesigner::hasGrid());
  EXPECT_TRUE(HouseDesigner::isActive());
  EXPECT_EQ(HouseDesigner::floorCount(), 3);
  EXPECT_EQ(HouseDesigner::maxComponents(), 302);
  // Just the visible corner tile counts; the records with a 0 flag take no part.
  EXPECT_EQ(HouseDesigner::componentCount(), 1);
  EXPECT_EQ(HouseDesigner::tables().pageCount(kHouseWalls, 0), 2);
  // Drops whatever the opening sent, so that the checks below see the commit alone.
  sent.clear();
  HouseDesigner::commit();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], command(4));
  EXPECT_EQ(sent[0].size(), 10u);
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(HouseDesignerTest, AnIllegalCommitShowsTwoLinesAndSendsNothing) {
  house();
  open();
  // A floor tile on floor 2 with nothing below it.
  ASSERT_TRUE(HouseDesigner::addComponent(kDesignedHouse, DesignComponent{P::kFloor, 0, 1, 1, 27}));
  // Adding does not test for support: the floating tile is accepted and counted, and the design is
  // judged at the commit.
  EXPECT_EQ(HouseDesigner::componentCount(), 2);
  // The window's cost line follows the counts: changed once, then not until the next edit.
  EXPECT_TRUE(HouseDesigner::countsChanged());
  EXPECT_FALSE(HouseDesigner::countsChanged());
  sent.clear();
  HouseDesigner::commit();
  EXPECT_TRUE(sent.empty());
  // The broken rule is named first, then the refusal.
  EXPECT_EQ(g_shown, (std::vector<std::string>{"Illegal Floor!", "House not legal, not committing!"}));
  // Its removal makes the design legal again.
  ASSERT_TRUE(HouseDesigner::removeComponent(kDesignedHouse, DesignComponent{P::kFloor, 0, 1, 1, 27}));
  // A removal counts as an edit as well, so the cost line is due again.
  EXPECT_TRUE(HouseDesigner::countsChanged());
  HouseDesigner::commit();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], command(4));
}

TEST_F(HouseDesignerTest, UnsupportedComponentsTakeHue43AndHighObjectsHide) {
  Item* h = house();
  open();
  ASSERT_TRUE(HouseDesigner::addComponent(kDesignedHouse, DesignComponent{P::kFloor, 0, 1, 1, 27}));
  const StaticItem* floating = nullptr;
  const StaticItem* ground = nullptr;
  for (const MultiComponentNode& n : h->multiComponents->components) {
    // Height tells the two tiles apart: the base's corner tile lies at 7 and the added one at 27.
    if (n.z == 27) floating = n.object;
    if (n.z == 7) ground = n.object;
  }
  ASSERT_NE(floating, nullptr);
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(HouseDesigner::getHueOverride(floating), 43);
  // -1 means no override, so a supported piece keeps its own hue.
  EXPECT_EQ(HouseDesigner::getHueOverride(ground), -1);
  // A mark's hue wins over the support colour; taking the mark off gives 43 back.
  const DesignComponent floatingAt{floating->graphic, 0, floating->x, floating->y, floating->z};
  // A mark is tied to graphic, position and height, not to the object's pointer.
  HouseDesigner::setMark(floatingAt, 52);
  EXPECT_EQ(HouseDesigner::getHueOverride(floating), 52);
  HouseDesigner::setMark(floatingAt, 38);
  EXPECT_EQ(HouseDesigner::getHueOverride(floating), 38);
  // The second mark on the same piece replaced the first one.
  EXPECT_EQ(HouseDesigner::markCount(), 1);
  HouseDesigner::removeMark(floatingAt);
  EXPECT_EQ(HouseDesigner::getHueOverride(floating), 43);
  // A supported piece can be marked too. With no support colour beneath, clearing the marks brings
  // it back to -1.
  HouseDesigner::setMark(DesignComponent{ground->graphic, 0, ground->x, ground->y, ground->z}, 52);
  EXPECT_EQ(HouseDesigner::getHueOverride(ground), 52);
  HouseDesigner::clearMarks();
  EXPECT_EQ(HouseDesigner::getHueOverride(ground), -1);
  EXPECT_FALSE(HouseDesigner::hidesObject(floating));  // the house's own pieces stay
  // An object that is not part of the house but stands within it. It is hidden from z 6 up and
  // still shown at 5.
  Item* lamp = groundItem(0x40000300, 0x0A0F, 1, 0);
  lamp->z = 6;
  EXPECT_TRUE(HouseDesigner::hidesObject(lamp));
  lamp->z = 5;
  EXPECT_FALSE(HouseDesigner::hidesObject(lamp));
  HouseDesigner::end();
  // Far above the limit, so a false answer here can come only from the designer having ended.
  lamp->z = 60;
  EXPECT_FALSE(HouseDesigner::hidesObject(lamp));
}

TEST_F(HouseDesignerTest, FloorsAndDesignWideCommands) {
  house();
  open();
  sent.clear();
  HouseDesigner::selectFloor(2);
  // The house has floors 1 to 3, so neither this call nor the next may send anything.
  HouseDesigner::selectFloor(5);
  HouseDesigner::selectFloor(0);
  HouseDesigner::backup();
  HouseDesigner::restore();
  HouseDesigner::revert();
  HouseDesigner::clearDesign();
  HouseDesigner::synch();
  // Comparing the whole list also fixes the order and proves that the two invalid floors sent
  // nothing.
  EXPECT_EQ(sent, (std::vector<Bytes>{command(18, {2}), command(2), command(3), command(26), command(16), command(14)}));
}

TEST_F(HouseDesignerTest, ASecondOpeningClosesTheFirstAndClosingResets) {
  house();
  open();
  sent.clear();
  open();
  // Command 12 for the design being closed is the one packet; the new opening sends none of its
  // own.
  EXPECT_EQ(sent, (std::vector<Bytes>{command(12)}));
  EXPECT_TRUE(HouseDesigner::hasGrid());
  EXPECT_EQ(HouseDesigner::designedHouse(), kDesignedHouse);
  // Closing on the server's word resets the model; the server hears command 12 from the window's
  // destruction, not from here.
  sent.clear();
  HouseDesigner::end();
  // Ending twice must do no harm, since a close can arrive when nothing is open any more.
  HouseDesigner::end();
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(HouseDesigner::hasGrid());
  EXPECT_EQ(HouseDesigner::getMode(), -1);
  EXPECT_EQ(HouseDesigner::designedHouse(), 0u);
}

TEST_F(HouseDesignerTest, AHouseWiderThanTheGridGetsNone) {
  // Released by hand first: the assignment below builds the new data before it would destroy the
  // old, and both use the same directory.
  data.reset();
  data = std::make_unique<testsupport::OpenedMultiData>(m_dir.path(), HouseMultis(20));
  house();
  open();
  // The house is now forty cells wide. Opening still goes through, but with no grid to check the
  // design against.
  EXPECT_FALSE(HouseDesigner::hasGrid());
  sent.clear();
  HouseDesigner::commit();
  EXPECT_TRUE(sent.empty());
  // Without a grid no rule is checked, so the refusal comes without a line naming a broken one.
  EXPECT_EQ(g_shown, (std::vector<std::string>{"House not legal, not committing!"}));
}

TEST_F(HouseDesignerTest, PlacingSendsThePieceAndChangesTheHouse) {
  Item* h = house();
  open();
  HouseDesigner::setMode(2);
  HouseDesigner::select(P::kWall);
  sent.clear();
  // The cell east of the player, on the ground floor (the player stands at the floor base).
  ASSERT_TRUE(HouseDesigner::placeAt(kPlayerX + 1, kPlayerY));
  ASSERT_EQ(sent.size(), 1u);
  // The cell goes out as an offset from the house, not as a world position, and without a height.
  EXPECT_EQ(sent[0], command(6, {P::kWall, 1, 0}));
  // Ten bytes plus three arguments of five.
  EXPECT_EQ(sent[0].size(), 25u);
  EXPECT_NE(h->multiComponents->find(1, 0, 0, P::kWall), nullptr);
  EXPECT_EQ(HouseDesigner::componentCount(), 2);
  // The same piece again: nothing; the front step row: refused, nothing.
  sent.clear();
  // A piece that is already there counts as placed, so the result is true although no packet goes
  // out.
  EXPECT_TRUE(HouseDesigner::placeAt(kPlayerX + 1, kPlayerY));
  // The base ends at offset 4, so 5 is the step row, where an ordinary piece is refused.
  EXPECT_FALSE(HouseDesigner::placeAt(kPlayerX + 1, kPlayerY + 5));
  EXPECT_TRUE(sent.empty());
  // Another wall piece replaces it; a floor tile stands beside it.
  HouseDesigner::select(P::kLowWall);
  ASSERT_TRUE(HouseDesigner::placeAt(kPlayerX + 1, kPlayerY));
  HouseDesigner::setMode(0);
  HouseDesigner::select(P::kFloor);
  // A floor and a wall are different kinds and share the cell, so the low wall stays.
  ASSERT_TRUE(HouseDesigner::placeAt(kPlayerX + 1, kPlayerY));
  EXPECT_EQ(h->multiComponents->find(1, 0, 0, P::kWall), nullptr);
  EXPECT_NE(h->multiComponents->find(1, 0, 0, P::kLowWall), nullptr);
  EXPECT_NE(h->multiComponents->find(1, 0, 0, P::kFloor), nullptr);
  // The base's corner tile, the low wall and the floor; the replaced wall no longer counts.
  EXPECT_EQ(HouseDesigner::componentCount(), 3);
}

TEST_F(HouseDesignerTest, RoofPiecesGoAtTheRoofHeight) {
  Item* h = house();
  open();
  HouseDesigner::setMode(0);
  HouseDesigner::setRoofMode(true);
  struct Case {
    int steps;  // of +3
    int graphic;
    int sentHeight;
  };
  // The deep roof goes in three below the chosen height, so offset 3 is sent as 0. Six steps would
  // reach 18, but the offset stops at 12.
  const Case cases[] = {{1, P::kDeepRoof, 0}, {2, P::kRoof, 6}, {6, P::kRoof, 12}};
  // A new column for each case, because a roof piece would replace the one placed before it.
  int x = 1;
  for (const Case& c : cases) {
    while (HouseDesigner::roofOffset() > -3) HouseDesigner::adjustRoofHeight(-3);
    // One step more than the case names, because the loop above leaves the offset at -3: two steps
    // give -3 + 3 * 3 = 6.
    for (int i = 0; i < c.steps + 1; ++i) HouseDesigner::adjustRoofHeight(3);
    HouseDesigner::select(c.graphic);
    sent.clear();
    ASSERT_TRUE(HouseDesigner::placeAt(kPlayerX + x, kPlayerY));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], command(19, {c.graphic, x, 0, c.sentHeight}));
    // The height sent and the height in the house have to agree, or client and server would hold
    // different designs.
    EXPECT_NE(h->multiComponents->find(x, 0, c.sentHeight, static_cast<uint16_t>(c.graphic)), nullptr);
    ++x;
  }
  HouseDesigner::setRoofMode(false);
}

TEST_F(HouseDesignerTest, DeletingOnFloorOneLeavesTheBlankTile) {
  Item* h = house();
  // Standing at 7 puts the player on floor 1, the floor whose pieces this test deletes.
  g_player->z = 7;
  open();
  ASSERT_TRUE(HouseDesigner::addComponent(kDesignedHouse, DesignComponent{P::kFloor2, 0, 2, 2, 7}));
  ASSERT_TRUE(HouseDesigner::addComponent(kDesignedHouse, DesignComponent{P::kFloor2, 0, 2, 3, 47}));
  // Searches the list anew on each call, because a deletion swaps the piece in the cell: after it,
  // the same call finds the blank tile.
  auto at = [&](int x, int y, int z) -> const StaticItem* {
    for (const MultiComponentNode& n : h->multiComponents->components)
      if (n.x == x && n.y == y && n.z == z) return n.object;
    return nullptr;
  };
  HouseDesigner::setMode(1);
  sent.clear();
  ASSERT_TRUE(HouseDesigner::deleteComponent(at(2, 2, 7)));
  // Unlike placing, deleting sends the height too, which tells apart pieces of one graphic stacked
  // in a cell.
  EXPECT_EQ(sent, (std::vector<Bytes>{command(5, {P::kFloor2, 2, 2, 7})}));
  EXPECT_EQ(h->multiComponents->find(2, 2, 7, P::kFloor2), nullptr);
  ASSERT_NE(h->multiComponents->find(2, 2, 7, P::kFloorEraser), nullptr);
  // The blank tile cannot be deleted; a piece of floor 3 is out of this floor's reach.
  sent.clear();
  EXPECT_FALSE(HouseDesigner::deleteComponent(at(2, 2, 7)));
  EXPECT_FALSE(HouseDesigner::deleteComponent(at(2, 3, 47)));
  EXPECT_TRUE(sent.empty());
}

TEST_F(HouseDesignerTest, FloorViewsHideOrFadeTheirPieces) {
  Item* h = house();
  open();
  ASSERT_TRUE(HouseDesigner::addComponent(kDesignedHouse, DesignComponent{P::kWall, 0, 1, 1, 7}));
  ASSERT_TRUE(HouseDesigner::addComponent(kDesignedHouse, DesignComponent{P::kFloor2, 0, 2, 1, 7}));
  ASSERT_TRUE(HouseDesigner::addComponent(kDesignedHouse, DesignComponent{P::kWall, 0, 1, 1, 27}));
  // Looks in row 1 alone, where the test puts its three pieces. A missing piece gives 99, which
  // matches no expected flag and so fails the check.
  auto flagsAt = [&](int x, int z) -> uint32_t {
    for (const MultiComponentNode& n : h->multiComponents->components)
      if (n.x == x && n.y == 1 && n.z == z) return n.object->extraDrawFlags;
    return 99;
  };
  // mode: tall piece, flat piece
  const uint32_t expected[7][2] = {{0, 0}, {8, 0}, {4, 0}, {0, 8}, {0, 4}, {8, 8}, {4, 4}};
  // Seven presses go through views 1 to 6 and back to 0, so the wrap is covered too.
  for (int mode = 1; mode <= 7; ++mode) {
    HouseDesigner::cycleFloorView(1);
    int m = mode % 7;
    EXPECT_EQ(HouseDesigner::floorView(1), m);
    EXPECT_EQ(flagsAt(1, 7), expected[m][0]) << m;
    EXPECT_EQ(flagsAt(2, 7), expected[m][1]) << m;
    EXPECT_EQ(flagsAt(1, 27), 0u) << m;  // floor 2 keeps its own view
  }
  // From view 0, two presses lead to view 2, which puts flag 4 on the tall piece.
  HouseDesigner::cycleFloorView(1);
  HouseDesigner::cycleFloorView(1);
  EXPECT_EQ(flagsAt(1, 7), 4u);
  // Switching floors shows every piece again.
  HouseDesigner::selectFloor(2);
  EXPECT_EQ(flagsAt(1, 7), 0u);
  // The view itself is reset as well, so the next press on floor 1 starts from 0.
  EXPECT_EQ(HouseDesigner::floorView(1), 0);
}

TEST_F(HouseDesignerTest, WallsStopThePlayerOnlyOutsideTheDesignedHouse) {
  house();
  // Inside the house the designer walks through its walls; outside them the tool changes nothing.
  groundItem(0x40000301, P::kWall, 1, 0);
  groundItem(0x40000302, P::kWall, 11, 0);
  int z = -1;
  // The baseline: with the designer closed, the wall beside the player blocks the step.
  EXPECT_FALSE(CanStepTo(kPlayerX + 1, kPlayerY, 0, 2, &z));
  open();
  EXPECT_TRUE(CanStepTo(kPlayerX + 1, kPlayerY, 0, 2, &z));
  // Outside the house, next to the second wall. The design is still open, yet isActive() turns
  // false with the player's position, and walls block again.
  g_player->x = kPlayerX + 10;
  EXPECT_FALSE(HouseDesigner::isActive());
  EXPECT_FALSE(CanStepTo(kPlayerX + 11, kPlayerY, 0, 2, &z));
}

TEST_F(HouseDesignerTest, AStaircaseGoesInAndOutWhole) {
  Item* h = house();
  g_player->z = 7;
  open();
  HouseDesigner::setMode(3);
  // Here the selection is a multi number, 1 for the staircase from HouseMultis(), not a graphic.
  HouseDesigner::select(1);
  sent.clear();
  EXPECT_FALSE(HouseDesigner::placeStairsAt(kPlayerX + 1, kPlayerY - 1));  // would reach the min-y edge
  // The run takes rows 2 down to -1, clear of the edge at -3. The refused try above sent nothing,
  // so one packet is expected in all.
  ASSERT_TRUE(HouseDesigner::placeStairsAt(kPlayerX + 1, kPlayerY + 2));
  ASSERT_EQ(sent.size(), 1u);
  // One command stands for the whole staircase: its multi number and the cell of its first piece.
  EXPECT_EQ(sent[0], command(13, {1, 1, 2}));
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(h->multiComponents->find(1, 2 - i, 7 + 5 * i, i == 0 ? P::kStairBlock : P::kStairNorth), nullptr) << i;
  // The base's corner tile and the four stair pieces.
  EXPECT_EQ(HouseDesigner::componentCount(), 5);
  // Deleting one step takes the whole run and leaves blank tiles on floor 1.
  const StaticItem* step = nullptr;
  // Picks the second piece, in the middle of the run, to show that deletion does not depend on
  // clicking the first one.
  for (const MultiComponentNode& n : h->multiComponents->components)
    if (n.x == 1 && n.y == 1 && n.z == 12) step = n.object;
  ASSERT_NE(step, nullptr);
  HouseDesigner::setMode(1);
  sent.clear();
  ASSERT_TRUE(HouseDesigner::deleteComponent(step));
  // The packet names just the clicked piece, although all four leave the house.
  EXPECT_EQ(sent, (std::vector<Bytes>{command(5, {P::kStairNorth, 1, 1, 12})}));
  // Each of the four cells gets its blank tile at z 7, also under the upper steps. The inner loop
  // tries the heights 7, 12, 17 and 22 in each cell, so a leftover step would be found.
  for (int y = -1; y <= 2; ++y) {
    EXPECT_NE(h->multiComponents->find(1, y, 7, P::kFloorEraser), nullptr) << y;
    for (int z = 7; z <= 22; z += 5) {
      EXPECT_EQ(h->multiComponents->find(1, y, z, P::kStairNorth), nullptr) << y << "," << z;
      EXPECT_EQ(h->multiComponents->find(1, y, z, P::kStairBlock), nullptr) << y << "," << z;
    }
  }
}

}  // namespace
