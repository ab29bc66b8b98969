// The house customization window: its pages and their thumbnails' pixels, the choices a click on a
// slot makes (seen as the 0xD7 a click on the world then sends), the design-wide buttons and Commit's
// legality test, and the floor buttons of a 3-floor house.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datagen/art.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "datagen/house_tables.h"
#include "datagen/multi_data.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/system_text.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "gump/thumb_gump.h"
#include "settings/client_core.h"
#include "support/multi_data.h"
#include "view/cursor.h"
#include "windows/house/house_tool.h"
#include "windows/house_customization.h"
#include "windows/object_actions.h"
#include "world/house/house_tables.h"
#include "world/house_designer.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/terrain.h"
#include "world/world_fixture.h"

namespace {

using Customization = HouseCustomizationGump;
using P = datagen::HousePieces;
using testsupport::Bytes;
using worldtest::kPlayerX;
using worldtest::kPlayerY;

constexpr uint32_t kHouse = 0x40000600;
constexpr uint16_t kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F;

std::vector<std::string> g_shown;
void KeepShown(int, int, const char* text) { g_shown.emplace_back(text); }

// A picture of `width` x `height` opaque pixels inside a transparent margin of 5; its leftmost column
// is green and its rightmost blue when asked.
datagen::AsciiArt Piece(int width, int height, bool markedEdges = false) {
  datagen::AsciiArt art;
  art.legend = {{'#', kRed}, {'g', kGreen}, {'b', kBlue}};
  for (int y = 0; y < height + 10; ++y) {
    std::string row(static_cast<size_t>(width + 10), '.');
    if (y >= 5 && y < height + 5)
      for (int x = 5; x < width + 5; ++x) row[static_cast<size_t>(x)] = markedEdges && x == 5 ? 'g' : markedEdges && x == width + 4 ? 'b' : '#';
    art.rows.push_back(row);
  }
  return art;
}

class HouseWindowTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    data = std::make_unique<testsupport::OpenedMultiData>(m_dir.path(), datagen::SampleMultis());
    ASSERT_TRUE(data->ok);
    ASSERT_TRUE(datagen::WriteHouseTables(m_dir.path()));
    LoadSupportInfo();
    m_art[0x4000 + P::kFloor] = datagen::EncodeRleArt(Piece(10, 6));
    m_art[0x4000 + P::kFloor2] = datagen::EncodeRleArt(Piece(60, 8, true));
    m_art[0x4000 + 429] = datagen::EncodeRleArt(Piece(60, 8, true));
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      auto found = m_art.find(entry);
      if (file != ArtFile::Art || found == m_art.end()) return nullptr;
      length = static_cast<uint32_t>(found->second.size());
      extra = 0;
      return found->second.data();
    });
    GetArtCache().clear();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    // The counters' white (1153) and red (38), the roof height's green (1257).
    std::vector<datagen::HueRecord> hues(3000, datagen::RampHue(0x4210, "grey"));
    hues[1152] = datagen::RampHue(0x7FFF, "white");
    hues[37] = datagen::RampHue(0x7C00, "red");
    hues[1256] = datagen::RampHue(0x03E0, "green");
    LoadHuesFrom(datagen::EncodeHues(hues));
    savedPreview = g_multiPreview;
    g_multiPreview = &preview;
    g_viewOffset = {0, 0};
    g_gameAreaPosition = {0, 0};
    g_shown.clear();
    g_showSystemMessageHook = KeepShown;
    // The player on the ground floor of the foundation (its tiles at 7).
    g_player->z = 7;
    CreateOrUpdateObject(kHouse, 0x4000 + datagen::kHouseFoundationMulti, 0, 1, kPlayerX, kPlayerY, 0, 0, 0, 0);
    ASSERT_NE(find(kHouse), nullptr);
    receive(4);
    ASSERT_NE(g_houseCustomizationGump, nullptr);
    window = g_houseCustomizationGump;
    sent.clear();
  }
  void TearDown() override {
    DestroyAllGumps();
    FreeDeadGumps();
    HouseDesigner::end();
    g_showSystemMessageHook = nullptr;
    g_multiPreview = savedPreview;
    g_targeting = false;
    g_targetCallback = nullptr;
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
    FreeFonts();
    LoadHuesFrom({});
    g_supportInfo.clear();
    data.reset();
    WorldTest::TearDown();
  }
  void receive(uint8_t kind, uint32_t house = kHouse) {
    handle(testsupport::GeneralInfoMessage(
        0x20, {uint8_t(house >> 24), uint8_t(house >> 16), uint8_t(house >> 8), uint8_t(house), kind, 0, 0, 0, 0, 0, 0, 0}));
  }
  static void press(ButtonGump* b) {
    b->onMouseDown(1, 1);
    b->onMouseUp(1, 1);
  }
  // A press on a thumbnail slot.
  void slot(int k) {
    const int x = 132 + 47 * (k % 8) + 20, y = k < 8 ? 50 : 110;
    window->onMouseDown(x, y);
    window->onMouseUp(x, y);
  }
  // A click on the world with the pointer over a land cell laid at a known square.
  void clickCell(int dx, int dy) {
    auto* land = new LandTile();
    land->init(3, kPlayerX + dx, kPlayerY + dy, 0);
    land->addToCell();
    land->screenRect = {600, 400, 644, 444};
    UpdateCursorPosition(622, 422 - HouseDesigner::getFloorPixelOffset());
    TargetObject(nullptr);
  }
  uint16_t pixel(int x, int y) const {
    const Bitmap16* b = window->currentBitmap();
    return b->pixels[static_cast<size_t>(y) * b->width + x];
  }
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

  std::unique_ptr<testsupport::OpenedMultiData> data;
  std::map<uint32_t, std::vector<uint8_t>> m_art;
  MultiPreview preview;
  MultiPreview* savedPreview = nullptr;
  Customization* window = nullptr;
};

TEST_F(HouseWindowTest, OpensAt50ByTheServersWordOnTheWallStyles) {
  EXPECT_EQ(window->x, 50);
  EXPECT_EQ(window->y, 50);
  EXPECT_EQ(window->width, 640);
  EXPECT_EQ(window->height, 172);
  EXPECT_EQ(window->page(), Customization::kWallStyles);
  EXPECT_EQ(HouseDesigner::getMode(), 6);
  // The foundation: 49 floor tiles.
  EXPECT_EQ(HouseDesigner::componentCount(), 49);
}

TEST_F(HouseWindowTest, OpenedForAnotherHouseTheWindowDesignsTheOneUnderThePlayer) {
  // The server names a house the player is not standing in: the window takes the foundation under
  // him, counted and judged as its own, so that its legal design commits.
  DestroyAllGumps();
  FreeDeadGumps();
  receive(4, 0x40000999);
  ASSERT_NE(g_houseCustomizationGump, nullptr);
  window = g_houseCustomizationGump;
  EXPECT_EQ(HouseDesigner::designedHouse(), kHouse);
  EXPECT_EQ(HouseDesigner::componentCount(), 49);
  window->commandHook(49);
  sent.clear();
  press(window->captionedButton(4));
  EXPECT_EQ(sent, (std::vector<Bytes>{command(4)})) << ::testing::PrintToString(g_shown);
  // A floor tile over nothing on the second floor is judged there too.
  ASSERT_TRUE(HouseDesigner::addComponent(kHouse, DesignComponent{P::kFloor, 0, 1, 1, 27}));
  EXPECT_EQ(HouseDesigner::componentCount(), 50);
  sent.clear();
  g_shown.clear();
  press(window->captionedButton(4));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_shown, (std::vector<std::string>{"Illegal Floor!", "House not legal, not committing!"}));
}

TEST_F(HouseWindowTest, ADesignFromTheServerWhileDesigningIsCountedAndJudged) {
  using testsupport::DesignRecords;
  window->commandHook(49);
  const auto commitRefusedForTheFloor = [&] {
    sent.clear();
    g_shown.clear();
    press(window->captionedButton(4));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(g_shown, (std::vector<std::string>{"Illegal Floor!", "House not legal, not committing!"}));
  };
  // A design of one floor tile over nothing on the second floor.
  handle(testsupport::HouseDesignMessage(0, 0, kHouse, 7, 1, DesignRecords({{uint16_t(P::kFloor), 1, 1, 27}})));
  EXPECT_EQ(HouseDesigner::componentCount(), 1);
  commitRefusedForTheFloor();
  // The house is sent again as built, then its revision: the cached design stands again, counted
  // and judged.
  CreateOrUpdateObject(kHouse, 0x4000 + datagen::kHouseFoundationMulti - 1, 0, 1, kPlayerX, kPlayerY, 0, 0, 0, 0);
  CreateOrUpdateObject(kHouse, 0x4000 + datagen::kHouseFoundationMulti, 0, 1, kPlayerX, kPlayerY, 0, 0, 0, 0);
  // One of its tiles is taken away: what stands is judged legal.
  handle(testsupport::GeneralInfoMessage(0x20, {uint8_t(kHouse >> 24), uint8_t(kHouse >> 16), uint8_t(kHouse >> 8),
                                                uint8_t(kHouse), 2, uint8_t(P::kFloor >> 8), uint8_t(P::kFloor), 0, 1, 0, 0, 7}));
  handle(testsupport::GeneralInfoMessage(0x1D, {uint8_t(kHouse >> 24), uint8_t(kHouse >> 16), uint8_t(kHouse >> 8), uint8_t(kHouse), 0, 0, 0, 7}));
  EXPECT_EQ(HouseDesigner::componentCount(), 1);
  commitRefusedForTheFloor();
}

TEST_F(HouseWindowTest, PiecesThatShowNothingAreNotCounted) {
  // The server adds and removes graphics 0 and 1 at a cell: the counter stays at the foundation's 49.
  for (uint8_t graphic : {0, 1}) {
    SCOPED_TRACE(graphic);
    for (uint8_t kind : {1, 2}) {
      handle(testsupport::GeneralInfoMessage(0x20, {uint8_t(kHouse >> 24), uint8_t(kHouse >> 16), uint8_t(kHouse >> 8),
                                                    uint8_t(kHouse), kind, 0, graphic, 0, 2, 0, 2, 27}));
      EXPECT_EQ(HouseDesigner::componentCount(), 49);
    }
  }
  handle(testsupport::GeneralInfoMessage(0x20, {uint8_t(kHouse >> 24), uint8_t(kHouse >> 16), uint8_t(kHouse >> 8),
                                                uint8_t(kHouse), 1, 0, 0, 0, 2, 0, 2, 27}));
  EXPECT_EQ(HouseDesigner::componentCount(), 49);
  // A real piece still counts.
  ASSERT_TRUE(HouseDesigner::addComponent(kHouse, DesignComponent{P::kFloor, 0, 1, 1, 27}));
  EXPECT_EQ(HouseDesigner::componentCount(), 50);
}

TEST_F(HouseWindowTest, ACellClearedByTheServerIsCountedAndJudged) {
  ASSERT_TRUE(HouseDesigner::addComponent(kHouse, DesignComponent{P::kFloor, 0, 1, 1, 27}));
  ASSERT_EQ(HouseDesigner::componentCount(), 50);
  // Kind 3 clears the cell of the floating tile: 49 again, and the design commits.
  handle(testsupport::GeneralInfoMessage(0x20, {uint8_t(kHouse >> 24), uint8_t(kHouse >> 16), uint8_t(kHouse >> 8),
                                                uint8_t(kHouse), 3, 0, 0, 0, 1, 0, 1, 27}));
  EXPECT_EQ(HouseDesigner::componentCount(), 49);
  window->commandHook(49);
  sent.clear();
  press(window->captionedButton(4));
  EXPECT_EQ(sent, (std::vector<Bytes>{command(4)})) << ::testing::PrintToString(g_shown);
}

TEST_F(HouseWindowTest, TheDesignWideButtonsWorkOnlyOnTheDesignPage) {
  // Backup, Restore, Synch, Clear, Commit, Revert in the window's order.
  for (int i = 0; i < 6; ++i) press(window->captionedButton(i));
  EXPECT_TRUE(sent.empty());
  window->commandHook(49);
  for (int i = 0; i < 6; ++i) press(window->captionedButton(i));
  EXPECT_EQ(sent, (std::vector<Bytes>{command(2), command(3), command(14), command(16), command(4), command(26)}))
      << ::testing::PrintToString(g_shown);
  EXPECT_EQ(sent[4].size(), 10u);
  window->commandHook(42);  // the floors page
  sent.clear();
  press(window->captionedButton(4));
  EXPECT_TRUE(sent.empty());
}

TEST_F(HouseWindowTest, CommitOfAnIllegalDesignShowsWhyAndSendsNothing) {
  ASSERT_TRUE(HouseDesigner::addComponent(kHouse, DesignComponent{P::kFloor, 0, 1, 1, 27}));
  window->commandHook(49);
  sent.clear();
  press(window->captionedButton(4));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_shown, (std::vector<std::string>{"Illegal Floor!", "House not legal, not committing!"}));
}

TEST_F(HouseWindowTest, AWallStyleThenAPieceThenACellSendsTheWall) {
  slot(0);  // the first wall style
  EXPECT_EQ(window->page(), Customization::kWallPieces);
  slot(3);  // its plain inner wall
  EXPECT_EQ(HouseDesigner::getMode(), 2);
  EXPECT_TRUE(g_targeting);
  clickCell(1, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], command(6, {P::kWall, 1, 0}));
  EXPECT_EQ(sent[0].size(), 25u);
  // The design with its new wall is legal: Commit on the design page sends it.
  window->commandHook(49);
  sent.clear();
  press(window->captionedButton(4));
  EXPECT_EQ(sent, (std::vector<Bytes>{command(4)}));
}

// The wall styles are listed by their label rows' fifth graphics, and a style is chosen by its place in
// the list (page x 16 + slot), whatever style id its label row carries.
TEST_F(HouseWindowTest, TheStyleListShowsFifthGraphicsAndChoosesByPlace) {
  std::vector<ComponentRow*> labels;
  for (const auto& row : HouseDesigner::tables().mutableTable(kHouseWalls))
    if (row->styleLabel != 0) labels.push_back(row.get());
  ASSERT_GE(labels.size(), 2u);
  labels[0]->graphics[4] = P::kFloor;
  // The first label row names style 1's first page, the second style 0's.
  std::swap(labels[0]->styleId, labels[1]->styleId);
  window->commandHook(41);
  ASSERT_EQ(window->page(), Customization::kWallStyles);
  // The 10 x 6 picture centred in slot 0.
  EXPECT_EQ(pixel(150, 62), kRed);
  EXPECT_EQ(pixel(159, 67), kRed);
  slot(0);
  ASSERT_EQ(window->page(), Customization::kWallPieces);
  EXPECT_EQ(window->slotGraphic(0), labels[1]->graphics[0]) << "style 0's first page";
  EXPECT_NE(labels[1]->graphics[0], labels[0]->graphics[0]);
}

TEST_F(HouseWindowTest, PagesWrapBothWays) {
  slot(0);
  ASSERT_EQ(window->pageCount(), 2);
  const int first = window->slotGraphic(0);
  window->commandHook(35);
  EXPECT_EQ(window->pageNumber(), 1);
  EXPECT_NE(window->slotGraphic(0), first);
  window->commandHook(35);
  EXPECT_EQ(window->pageNumber(), 0);
  EXPECT_EQ(window->slotGraphic(0), first);
  window->commandHook(36);
  EXPECT_EQ(window->pageNumber(), 1);
  // Back to the styles.
  window->commandHook(50);
  EXPECT_EQ(window->page(), Customization::kWallStyles);
}

TEST_F(HouseWindowTest, TheStairsPageChoosesAStaircaseOrASinglePiece) {
  window->commandHook(44);
  ASSERT_EQ(window->page(), Customization::kStairs);
  // Slot 5: the staircase of column 12 (the east one, multi 17), placed from its foot.
  slot(5);
  EXPECT_EQ(HouseDesigner::getMode(), 3);
  clickCell(-1, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], command(13, {datagen::kHouseStairMulti + 1, -1, 0}));
  EXPECT_NE(find(kHouse)->multiComponents->find(2, 0, 22, P::kStairNorth + 1), nullptr);
  // Slot 14: the block piece, set on the front step row.
  slot(14);
  EXPECT_EQ(HouseDesigner::getMode(), 4);
  EXPECT_EQ(HouseDesigner::selected(), P::kStairBlock);
  sent.clear();
  clickCell(2, 5);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], command(6, {P::kStairBlock, 2, 5}));
}

TEST_F(HouseWindowTest, ThumbnailsAreCutAndCentredInTheirSlots) {
  window->commandHook(42);  // floors: 16 slots of 47 x 58
  ASSERT_EQ(window->slotGraphic(0), P::kFloor);
  // A 10 x 6 piece: centred at 132 + 18, 36 + 26.
  EXPECT_EQ(pixel(150, 62), kRed);
  EXPECT_EQ(pixel(159, 67), kRed);
  EXPECT_NE(pixel(149, 62), kRed);
  EXPECT_NE(pixel(160, 62), kRed);
  // A 60-wide piece keeps its left part, cut to the slot's 47 columns.
  EXPECT_EQ(pixel(179, 36 + 25), kGreen);
  EXPECT_EQ(pixel(179 + 46, 36 + 25), kRed);
  for (int x = 179; x < 179 + 47; ++x) EXPECT_NE(pixel(x, 36 + 25), kBlue) << x;
  // On an 8-slot page graphic 429 keeps its right part.
  HouseDesigner::tables().mutableTable(kHouseDoors)[0]->graphics[2] = 429;
  window->commandHook(43);
  ASSERT_EQ(window->slotGraphic(2), 429);
  const int y = 36 + (120 - 8) / 2;
  EXPECT_EQ(pixel(132 + 2 * 47 + 46, y), kBlue);
  for (int x = 132 + 2 * 47; x < 132 + 3 * 47; ++x) EXPECT_NE(pixel(x, y), kGreen) << x;
}

TEST_F(HouseWindowTest, AThreeFloorHouseHasNoFourthFloorButtons) {
  EXPECT_EQ(HouseDesigner::floorCount(), 3);
  EXPECT_TRUE(window->floorButton(0, 4)->disabled);
  EXPECT_TRUE(window->floorButton(1, 4)->disabled);
  EXPECT_TRUE(window->viewButton(4)->disabled);
  // Floor 3 takes the top floor's arts.
  EXPECT_EQ(window->floorButton(0, 3)->artId, 22250);
  EXPECT_EQ(window->floorButton(1, 3)->artId, 22224);
  // Floor 1, where the player stands, shows its current pair.
  EXPECT_EQ(window->floorButton(0, 1)->artId, 22265);
  // The floor buttons send the floor.
  press(window->floorButton(0, 2));
  EXPECT_EQ(sent, (std::vector<Bytes>{command(18, {2})}));
}

TEST_F(HouseWindowTest, AStepUpToTheSecondFloorShowsItsPlaceholdersAndItsFloorButtons) {
  const Rect all{0, 0, 800, 600};
  window->draw(all);
  const auto current = [&](int floor) { return window->floorButton(0, floor)->artId; };
  ASSERT_EQ(current(1), 22265);
  ASSERT_EQ(current(2), 22256);
  // The second floor's empty cells hold placeholders, out of sight below them.
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), -2);
  // Height alone, without a step, leaves the page as drawn.
  g_player->z = 27;
  window->draw(all);
  EXPECT_EQ(current(1), 22265);
  // The step that brought the player up: the placeholders there show, the page follows at its draw.
  HouseDesigner::playerStepped();
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), 81);
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 47), -2);
  window->draw(all);
  EXPECT_EQ(current(1), 22262);
  EXPECT_EQ(current(2), 22259);
  // And back down: hidden again, the first floor current again.
  g_player->z = 7;
  HouseDesigner::playerStepped();
  EXPECT_EQ(HouseDesigner::placeholderHueAt(kPlayerX + 1, kPlayerY, 27), -2);
  window->draw(all);
  EXPECT_EQ(current(1), 22265);
  EXPECT_EQ(current(2), 22256);
}

TEST_F(HouseWindowTest, EraseDeletesAClickedPieceAndPickChoosesOne) {
  const StaticItem* tile = nullptr;
  for (const MultiComponentNode& n : find(kHouse)->multiComponents->components)
    if (n.object != nullptr && n.x == 1 && n.y == 0 && n.z == 7) tile = n.object;
  ASSERT_NE(tile, nullptr);
  // The erase toggle on: a click on the tile deletes it (5), the blank tile takes its place.
  window->eraseToggle()->onMouseDown(1, 1);
  window->eraseToggle()->onMouseUp(1, 1);
  EXPECT_EQ(HouseDesigner::getMode(), 1);
  ASSERT_TRUE(g_targeting);
  TargetObject(const_cast<StaticItem*>(tile));
  EXPECT_EQ(sent, (std::vector<Bytes>{command(5, {P::kFloor, 1, 0, 7})}));
  EXPECT_NE(find(kHouse)->multiComponents->find(1, 0, 7, P::kFloorEraser), nullptr);
  // Pick: a click on a floor tile shows the floors page with that tile chosen; a click on the blank
  // cell sets it there again.
  const StaticItem* other = nullptr;
  for (const MultiComponentNode& n : find(kHouse)->multiComponents->components)
    if (n.object != nullptr && n.x == 2 && n.y == 2 && n.z == 7) other = n.object;
  ASSERT_NE(other, nullptr);
  window->commandHook(48);
  EXPECT_FALSE(window->eraseOn());
  TargetObject(const_cast<StaticItem*>(other));
  EXPECT_EQ(window->page(), Customization::kFloors);
  EXPECT_EQ(HouseDesigner::getMode(), 0);
  sent.clear();
  clickCell(1, 0);
  EXPECT_EQ(sent, (std::vector<Bytes>{command(6, {P::kFloor, 1, 0})}));
  EXPECT_EQ(find(kHouse)->multiComponents->find(1, 0, 7, P::kFloorEraser), nullptr);
}

TEST_F(HouseWindowTest, ViewButtonsCycleHowAFloorIsDrawn) {
  const StaticItem* tile = nullptr;
  for (const MultiComponentNode& n : find(kHouse)->multiComponents->components)
    if (n.object != nullptr && n.x == 1 && n.y == 0) tile = n.object;
  ASSERT_NE(tile, nullptr);
  // Floor 1's flat tiles: modes 1, 2 leave them; 3 translucent (8), 4 hidden (4), ... 6, then back.
  const uint32_t expected[] = {0, 0, 8, 4, 8, 4, 0};
  for (uint32_t flags : expected) {
    press(window->viewButton(1));
    EXPECT_EQ(tile->extraDrawFlags, flags);
  }
  EXPECT_EQ(window->viewButton(1)->artId, 22318);
}

// Pixels of a colour family in a part of the window.
int Reds(const Bitmap16& b, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint16_t c = b.pixels[static_cast<size_t>(y) * b.width + x];
      const int r = (c >> 10) & 31, g = (c >> 5) & 31, bl = c & 31;
      if (c != 0 && r > g + 4 && r > bl + 4) ++n;
    }
  return n;
}

TEST_F(HouseWindowTest, ThePieceCounterTurnsRedAtTheBudget) {
  const Bitmap16& b = *window->currentBitmap();
  // 49 of 302: the count in white.
  window->rebuildPage();
  EXPECT_EQ(Reds(b, 0, 120, 80, 172), 0);
  int inked = 0;
  for (int y = 120; y < 172; ++y)
    for (int x = 0; x < 80; ++x) inked += b.pixels[static_cast<size_t>(y) * b.width + x] != 0;
  EXPECT_GT(inked, 0);
  // One short of the budget: still white; at it: red.
  int added = 0;
  for (int z = 27; added < 302 - 49 - 1; ++z)
    for (int x = 1; x <= 4 && added < 302 - 49 - 1; ++x)
      for (int y = 1; y <= 4 && added < 302 - 49 - 1; ++y, ++added)
        ASSERT_TRUE(HouseDesigner::addComponent(kHouse, DesignComponent{P::kFloor2, 0, int16_t(x), int16_t(y), int16_t(z)}));
  window->rebuildPage();
  EXPECT_EQ(Reds(b, 0, 120, 80, 172), 0);
  ASSERT_TRUE(HouseDesigner::addComponent(kHouse, DesignComponent{P::kFloor2, 0, 1, 1, 100}));
  EXPECT_EQ(HouseDesigner::componentCount(), 302);
  window->rebuildPage();
  EXPECT_GT(Reds(b, 0, 120, 80, 172), 0);
}

TEST_F(HouseWindowTest, TheRoofPageShowsTheRoofHeightFromOneToSix) {
  window->commandHook(47);
  slot(0);  // the first roof style
  ASSERT_EQ(window->page(), Customization::kRoofPieces);
  // The digit as font 3 draws it in hue 1257 at its place, and nothing else around it.
  auto shows = [&](const char* digit, int x) {
    std::vector<uint16_t> expected(static_cast<size_t>(Customization::kWidth) * Customization::kHeight, 0);
    DrawAsciiText(x, 31, 3, 1257, digit, expected.data(), Customization::kWidth, Rect{0, 0, Customization::kWidth, Customization::kHeight});
    int inked = 0, differing = 0;
    for (int y = 5; y < 36; ++y)
      for (int px = 395; px < 430; ++px) {
        const uint16_t want = expected[static_cast<size_t>(y) * Customization::kWidth + px];
        inked += want != 0;
        differing += pixel(px, y) != want;
      }
    return inked > 0 && differing == 0;
  };
  for (int i = 0; i < 6; ++i) window->commandHook(63);  // lower, down to -3
  EXPECT_TRUE(shows("1", 408));
  EXPECT_FALSE(shows("1", 405));
  for (int i = 0; i < 6; ++i) window->commandHook(62);  // higher, up to 12
  EXPECT_TRUE(shows("6", 405));
  EXPECT_EQ(HouseDesigner::roofOffset(), 12);
  for (int i = 0; i < 4; ++i) window->commandHook(63);
  EXPECT_TRUE(shows("2", 405));
  EXPECT_EQ(HouseDesigner::roofOffset(), 0);
}

TEST_F(HouseWindowTest, ClosingTheWindowSendsTwelveAndDropsTheTool) {
  slot(0);
  slot(3);
  window->destroy();
  EXPECT_EQ(sent, (std::vector<Bytes>{command(12)}));
  EXPECT_EQ(HouseDesigner::getMode(), -1);
  EXPECT_FALSE(g_targeting);
  EXPECT_EQ(g_houseCustomizationGump, nullptr);
}

}  // namespace
