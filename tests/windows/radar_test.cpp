// The radar seen on the screen: a map of flat land, a bump, statics, splashes and multi parts around
// the player laid into a small all-marker art, drawn by the frame and read back from the captured
// picture; its render timing, blinking dot and mouse.
#include <gtest/gtest.h>

#include <fstream>

#include "datagen/gump_art.h"
#include "datagen/radar_data.h"
#include "datagen/tiledata.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "gump/gump.h"
#include "platform/presenter.h"
#include "settings/options.h"
#include "gump/gump_layer.h"
#include "support/world_model.h"
#include "view/view_fixture.h"
#include "windows/radar_gump.h"
#include "net/dispatch.h"
#include "support/user_hand.h"
#include "support/world_messages.h"
#include "world/map_fixture.h"
#include "world/world_fixture.h"
#include "world/pools.h"
#include "world/tile_data.h"
#include "world/world_objects.h"
#include "net/message_budget.h"

namespace {

constexpr uint32_t kRadarArt = 5011;
constexpr int kArtSize = 40;  // map 20 x 20
constexpr int kPx = 1500, kPy = 1600;
constexpr int kRadarX = 100, kRadarY = 100;

constexpr uint16_t Rgb(int r, int g, int b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); }

// Land tiles and statics of the fixture, with their radar colours.
constexpr uint16_t kPlain = 5, kRedLand = 6, kBlack = 7, kWhite = 8, kWater = 168;
constexpr uint16_t kPlainColour = Rgb(10, 10, 10), kRedColour = Rgb(30, 5, 5), kWaterColour = Rgb(2, 6, 24);
constexpr uint16_t kPost = 0x100, kTower = 0x101, kRoof = 0x102, kTree = 0x103, kLow = 0x104, kHut = 0x105;
constexpr uint16_t kPostColour = Rgb(10, 10, 10), kTowerColour = Rgb(0, 20, 0), kRoofColour = Rgb(20, 0, 0);
constexpr uint16_t kTreeColour = Rgb(5, 10, 5), kLowColour = Rgb(0, 0, 20), kHutColour = Rgb(16, 16, 0);
constexpr uint16_t kHueRamp = Rgb(0, 31, 31);  // every colour of hue 3

uint16_t Shown(uint16_t c) { return static_cast<uint16_t>(c | 0x8000); }
uint16_t Grey243() { return PackColor(243, 243, 243); }

class RadarTest : public worldtest::MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    viewtest::ResetView();
    g_getTickCount = worldtest::FakeTick;
    g_globalLightLevel = 0;
    g_personalLightLevel = 0;
    // An all-marker square: every map pixel that the diamond reaches shows.
    datagen::AsciiArt square;
    square.legend = {{'m', datagen::kRadarMarker}};
    square.rows.assign(kArtSize, std::string(kArtSize, 'm'));
    m_art = datagen::GumpArtRecord(square);
    SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
      if (file != ArtFile::Gump || entry != kRadarArt || !m_art.bytes) return nullptr;
      length = static_cast<uint32_t>(m_art.bytes->size());
      extra = m_art.extra;
      return m_art.bytes->data();
    });
    GetArtCache().clear();
    std::vector<uint16_t> colours(0x10000, 0);
    colours[kPlain] = kPlainColour;
    colours[kRedLand] = kRedColour;
    colours[kWhite] = 0x7FFF;
    colours[kWater] = kWaterColour;
    for (auto [graphic, colour] : std::vector<std::pair<uint16_t, uint16_t>>{
             {kPost, kPostColour}, {kTower, kTowerColour}, {kRoof, kRoofColour}, {kTree, kTreeColour},
             {kLow, kLowColour}, {kHut, kHutColour}})
      colours[0x4000 + graphic] = colour;
    std::ofstream(dir.file("radarcol.mul"), std::ios::binary).write(
        reinterpret_cast<const char*>(datagen::EncodeRadarColours(colours).data()), 0x20000);
    datagen::TileDataFile tiles;
    tiles.setItem({kPost, 0, 0, 0, 0, 0, 0, 0, 5, "post"});
    tiles.setItem({kTower, 0, 0, 0, 0, 0, 0, 0, 100, "tower"});
    tiles.setItem({kRoof, 0x10000000, 0, 0, 0, 0, 0, 0, 20, "roof"});
    tiles.setItem({kTree, 0x20000, 0, 0, 0, 0, 0, 0, 20, "tree"});
    tiles.setItem({kLow, 0, 0, 0, 0, 0, 0, 0, 0, "low"});
    tiles.setItem({kHut, 0, 0, 0, 0, 0, 0, 0, 0, "hut"});
    std::ofstream(dir.file("tiledata.mul"), std::ios::binary).write(
        reinterpret_cast<const char*>(tiles.encode().data()), static_cast<std::streamsize>(tiles.encode().size()));
    for (uint16_t& c : g_hueTable[2].colors) c = kHueRamp;
    // Plain land at z 0 around the player.
    for (int bx = (kPx - 16) / 8; bx <= (kPx + 16) / 8; ++bx)
      for (int by = (kPy - 16) / 8; by <= (kPy + 16) / 8; ++by)
        map[static_cast<uint32_t>(bx * worldtest::kBlocksDown0 + by)] = worldtest::FlatBlock(kPlain, 0);
    auto presenter = std::make_unique<platform::CapturePresenter>();
    capture = presenter.get();
    SetPresenter(std::move(presenter));
    testsupport::ResetWorldModel();
  }
  void TearDown() override {
    DestroyAllGumps();
    SetPresenter(nullptr);
    SetArtRecordSource(nullptr);
    GetArtCache().clear();
    g_hueTable[2] = HueEntry{};
    testsupport::ClearWorldModel();
    viewtest::ResetView();
    MapFixture::TearDown();
  }
  // Land cell (dx, dy) from the player: its tile and z.
  void land(int dx, int dy, uint16_t tile, int8_t z) {
    const int x = kPx + dx, y = kPy + dy;
    map[worldtest::Block0(x, y)].cells[worldtest::Cell(x, y)] = {tile, z};
  }
  void addStatic(int dx, int dy, uint16_t graphic, int8_t z, uint16_t hue = 0) {
    const int x = kPx + dx, y = kPy + dy;
    statics[worldtest::Block0(x, y)].push_back(
        {graphic, static_cast<int8_t>(x % 8), static_cast<int8_t>(y % 8), z, hue});
  }
  // Writes the maps, loads the tiles and opens the radar over the player's cell.
  void openRadar() {
    open();
    LoadTileData();
    g_terrain.x = kPx;
    g_terrain.y = kPy;
    radar = new RadarGump(kRadarX, kRadarY, kRadarArt);
    AddGump(radar, nullptr);
    frame();
  }
  // The gump layer drawn over the back buffer and presented.
  void frame() { RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true); }
  // The screen pixel showing the cell (dx, dy) from the player: map pixel (mx, my) lies on picture
  // row mx + my + 1 (and the row below) at column width / 2 + mx - my.
  uint16_t cell(int dx, int dy) const {
    const int mx = kArtSize / 4 + dx, my = kArtSize / 4 + dy;
    return capture->pixel(kRadarX + kArtSize / 2 + mx - my, kRadarY + mx + my + 1);
  }

  datagen::IndexedRecord m_art;
  platform::CapturePresenter* capture = nullptr;
  RadarGump* radar = nullptr;
};

TEST_F(RadarTest, LandColoursAreShadedBySlopeWithinTheChannelLimit) {
  // Bumps at z 10 over flat land: the cell itself and the one west of it face the light, the one
  // north-west of it faces away (d = 10: factors 1200 and 800).
  land(4, 0, kPlain, 10);
  land(-4, 0, kWater, 10);   // water keeps its colour
  land(4, 4, kRedLand, 10);      // 30 * 1.2 would pass 31: the factor is lowered to 31000 / 30
  land(-4, 4, kBlack, 10);   // black on a slope: no channel to limit (and no division by zero)
  land(0, -4, kWhite, 0);
  land(2, -4, kInvisibleLandGraphic, 0);
  openRadar();
  struct Row {
    int dx, dy;
    uint16_t expected;
  };
  const Row rows[] = {
      {1, 1, Shown(kPlainColour)},         {4, 0, Shown(Rgb(12, 12, 12))}, {3, 0, Shown(Rgb(12, 12, 12))},
      {3, -1, Shown(Rgb(8, 8, 8))},        {-4, 0, Shown(kWaterColour)},   {4, 4, Shown(kRedColour)},
      {-4, 4, 0x8000},                     {0, -4, Shown(Grey243())},      {2, -4, Shown(Grey243())},
  };
  for (const Row& r : rows) EXPECT_EQ(cell(r.dx, r.dy), r.expected) << r.dx << ", " << r.dy;
}

TEST_F(RadarTest, StaticsShowByHeightHueAndKind) {
  addStatic(1, 0, kPost, 0);          // top 5: brightened by 1.3
  addStatic(2, 0, kLow, -10);         // under the land: unseen
  addStatic(3, 0, kTower, 120);       // top 220 is as high as a byte goes: nothing hides it
  addStatic(3, 0, kPost, 0);
  addStatic(4, 0, kPost, 0, 3);       // hue 3: the ramp's colour at the red channel (10)
  addStatic(5, 0, kPost, 0, 4000);    // no such hue: unhued
  addStatic(0, 3, kRoof, 0);          // a roof shows one cell up and left
  addStatic(-3, 0, kLow, 0, 0);       // hue 0 is no hue
  openRadar();
  struct Row {
    int dx, dy;
    uint16_t expected;
  };
  const Row rows[] = {
      {1, 0, Shown(Rgb(13, 13, 13))}, {2, 0, Shown(kPlainColour)},     {3, 0, Shown(kTowerColour)},
      {4, 0, Shown(Rgb(0, 31, 31))},  {5, 0, Shown(Rgb(13, 13, 13))}, {-1, 2, Shown(kRoofColour)},
      {0, 3, Shown(kPlainColour)},    {-3, 0, Shown(kLowColour)},
  };
  for (const Row& r : rows) EXPECT_EQ(cell(r.dx, r.dy), r.expected) << r.dx << ", " << r.dy;
}

TEST_F(RadarTest, ASplashedStaticPaintsItsPatternAroundItsCell) {
  // (y + top + x + graphic) mod 3 picks the pattern: (1600 + 20 + 1499 + 0x103) mod 3 = 0.
  addStatic(-1, 0, kTree, 0);
  openRadar();
  auto brightened = [](int factor) {
    const int c = 5 * factor / 1000, g = 10 * factor / 1000;
    return Shown(Rgb(c, g, c));
  };
  struct Row {
    int dx, dy;
    uint16_t expected;
  };
  const Row rows[] = {
      {0, 0, brightened(1000)},  {0, -2, brightened(600)}, {1, -2, brightened(400)},
      {-2, 1, brightened(1600)}, {-1, 2, brightened(1600)}, {0, 2, brightened(1400)},
      {1, 2, Shown(kPlainColour)},  // not in pattern 0
  };
  for (const Row& r : rows) EXPECT_EQ(cell(r.dx - 1, r.dy), r.expected) << r.dx << ", " << r.dy;
}

TEST_F(RadarTest, StaticsAndMultiPartsOutsideTheMapWriteNothing) {
  // A hostile record whose x and y lie far outside its block, and multi parts off the map and on it.
  const int x = kPx + 9, y = kPy;
  statics[worldtest::Block0(x, y)].push_back({kPost, 120, 120, 0, 0});
  addStatic(-9, -9, kRoof, 0);  // drawn at (-10, -10): outside the 20 x 20 map
  openRadar();
  for (int dx : {-10, 0, 9}) {
    StaticItem* part = AllocStaticItem(kHut);
    part->markMultiComponent();
    part->enterWorld(kPx + dx * 100, kPy + dx, 0);
    g_multiComponentList.pushFront(part);
  }
  radar->requestRender();
  radar->renderMap();
  frame();
  EXPECT_EQ(cell(0, 0), Shown(kHutColour));
  EXPECT_EQ(cell(-9, -9), Shown(kPlainColour));
}

TEST_F(RadarTest, NearTheWrapSeamTheMapWrapsAndTheLandBeyondStaysApart) {
  // The facet wraps at x 5120; the land east of the seam is a region of its own.
  const int seam = g_wrapWidth;
  for (int x = seam - 24; x <= seam + 24; x += 8)
    for (int y = kPy - 16; y <= kPy + 16; y += 8) map[worldtest::Block0(x, y)] = worldtest::FlatBlock(kPlain, 0);
  for (int x = 0; x <= 24; x += 8)
    for (int y = kPy - 16; y <= kPy + 16; y += 8) map[worldtest::Block0(x, y)] = worldtest::FlatBlock(kPlain, 0);
  auto put = [&](int x, int y, uint16_t tile) { map[worldtest::Block0(x, y)].cells[worldtest::Cell(x, y)] = {tile, 0}; };
  put(3, kPy, kRedLand);              // the wrapped place of seam + 3
  put(seam + 3, kPy, kWater);     // beyond the seam
  put(seam - 3, kPy, kWhite);     // just inside
  statics[worldtest::Block0(seam + 4, kPy)].push_back(
      {kTower, static_cast<int8_t>((seam + 4) % 8), static_cast<int8_t>(kPy % 8), 0, 0});
  open();
  LoadTileData();
  struct Case {
    const char* what;
    int playerX;
    int dx;  // the cell shown, from the player
    uint16_t expected;
  };
  const Case cases[] = {
      {"inside: seam + 3 shows the wrapped land", seam - 5, 8, Shown(kRedColour)},
      {"inside: the cell inside the seam", seam - 5, 2, Shown(Grey243())},
      {"inside: no static from beyond the seam", seam - 5, 9, Shown(kPlainColour)},
      {"beyond: the land beyond the seam", seam + 5, -2, Shown(kWaterColour)},
      {"beyond: the static beyond the seam", seam + 5, -1, Shown(kTowerColour)},
      {"beyond: no land west of the seam (the marker colour)", seam + 5, -8, Shown(0x0421)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DestroyAllGumps();
    g_terrain.x = c.playerX;
    g_terrain.y = kPy;
    radar = new RadarGump(kRadarX, kRadarY, kRadarArt);
    AddGump(radar, nullptr);
    frame();
    EXPECT_EQ(cell(c.dx, 0), c.expected);
  }
}

TEST_F(RadarTest, DarknessFollowsTheLightUnlessThePlayerIsDead) {
  openRadar();
  const testsupport::Bytes night = testsupport::HandlerForm({0x4F, 31});
  {
    const MessageCostMeter meter(night.data());
    FindMessageHandler(0x4F)(night.data());
  }
  frame();
  EXPECT_EQ(cell(1, 1), 0x8000);  // black is still drawn, not see-through
  g_personalLightLevel = 15;
  radar->requestRender();
  radar->renderMap();
  frame();
  EXPECT_EQ(cell(1, 1), Shown(Rgb(5, 5, 5)));
  g_player->graphic = 402;  // a ghost sees no night
  radar->requestRender();
  radar->renderMap();
  frame();
  EXPECT_EQ(cell(1, 1), Shown(kPlainColour));
}

TEST_F(RadarTest, RendersAgainOnlyWhenDueAndSomethingMoved) {
  land(1, 0, kWater, 0);
  openRadar();
  ASSERT_EQ(cell(1, 0), Shown(kWaterColour));
  g_terrain.x = kPx + 1;  // the player stepped east: the water is now under him
  worldtest::g_now += 400;
  radar->refreshIfDue();
  frame();
  EXPECT_EQ(cell(1, 0), Shown(kWaterColour));
  worldtest::g_now += 100;
  radar->refreshIfDue();
  frame();
  EXPECT_EQ(cell(0, 0), Shown(kWaterColour));
  EXPECT_EQ(cell(1, 0), Shown(kPlainColour));
}

TEST_F(RadarTest, ThePlayersDotBlinksOnEveryFifthCall) {
  openRadar();  // the rendering was call 1
  const uint16_t map = capture->pixel(kRadarX + kArtSize / 2, kRadarY + kArtSize / 2);
  std::vector<uint16_t> seen;
  for (int call = 2; call <= 15; ++call) {
    radar->blinkPlayerDot();
    frame();
    seen.push_back(capture->pixel(kRadarX + kArtSize / 2, kRadarY + kArtSize / 2));
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    const int call = static_cast<int>(i) + 2;
    const bool white = (call >= 5 && call < 10) || call >= 15;
    EXPECT_EQ(seen[i], white ? 0x7FFF : map) << "call " << call;
  }
}

TEST_F(RadarTest, With565TheMarkerAndThePixelsAreRepacked) {
  g_use565 = 1;
  GetArtCache().clear();
  openRadar();
  EXPECT_EQ(radar->markerColour, 0x0841);
  EXPECT_EQ(radar->picture().pixels[static_cast<size_t>(1) * kArtSize + kArtSize / 2 + 0], Repack565(kPlainColour));
}

TEST_F(RadarTest, ARadarWithoutItsArtShowsAndBlinksNothing) {
  m_art.bytes.reset();
  openRadar();
  for (int i = 0; i < 10; ++i) radar->blinkPlayerDot();
  EXPECT_EQ(radar->picture().pixels.size(), 0u);
  EXPECT_FALSE(radar->hitTest(0, 0));
}

TEST_F(RadarTest, APressDragsTheRadarAndASecondClickOpensTheSmallRadar) {
  openRadar();
  // A 3-pixel move keeps the click; the second click (after any time) opens the radar anew.
  radar->onMouseDown(20, 20);
  radar->onMouseUp(20, 20);
  radar->onMouseDown(20, 20);
  radar->onMouseDrag(23, 20);
  radar->onMouseUp(20, 20);
  ASSERT_NE(g_radarGump, nullptr);
  EXPECT_NE(g_radarGump, radar);
  EXPECT_FALSE(IsValidObject(radar, __FILE__, __LINE__));
  radar = g_radarGump;
  const int x = radar->x;
  // A 5-pixel drag is no click: the radar follows and no new one opens.
  radar->onMouseDown(20, 20);
  radar->onMouseUp(20, 20);
  radar->onMouseDown(20, 20);
  radar->onMouseDrag(25, 20);
  radar->onMouseUp(20, 20);
  EXPECT_EQ(g_radarGump, radar);
  EXPECT_EQ(radar->x, x + 5);
  // Dragged far off, 160 pixels of the window's width stay reachable.
  radar->onMouseDown(20, 20);
  radar->onMouseDrag(-5000, -5000);
  radar->onMouseUp(0, 0);
  EXPECT_EQ(radar->x, 160 - kArtSize);
  EXPECT_EQ(radar->y, 160 - kArtSize);
  radar->onMouseDown(20, 20);
  radar->onMouseDrag(5000, 5000);
  radar->onMouseUp(0, 0);
  EXPECT_EQ(radar->x, 640 - 160);
  EXPECT_EQ(radar->y, 480 - 160);
}

// A hand's second click that wanders by up to 4 pixels in x and in y is still a click and opens the
// small radar; one that goes 5 pixels either way drags the radar by as much.
TEST_F(RadarTest, AHandsClickWanderingFourPixelsStillOpensTheSmallRadarFiveDrag) {
  struct Case {
    int dx, dy;
    bool click;
  } cases[] = {{4, 0, true}, {0, -4, true}, {-4, 4, true}, {5, 0, false}, {0, 5, false}, {-5, -2, false}};
  testsupport::UserHand hand(worldtest::g_now);
  openRadar();
  radar->destroy();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    // Where a drag is not held back by the edges that keep 160 pixels of it reachable.
    radar = new RadarGump(200, 200, kRadarArt);
    AddGump(radar, nullptr);
    frame();
    const int x = radar->x + 20, y = radar->y + 20, startX = radar->x, startY = radar->y;
    hand.press(x, y);
    hand.release(x, y);
    hand.wait(1000);  // the second click may come at any time
    hand.press(x, y);
    hand.moveTo(x + c.dx, y + c.dy);
    hand.release(x + c.dx, y + c.dy);
    if (c.click) {
      EXPECT_NE(g_radarGump, radar) << "a new radar opened";
      EXPECT_FALSE(IsValidObject(radar, __FILE__, __LINE__));
    } else {
      ASSERT_EQ(g_radarGump, radar);
      EXPECT_EQ(radar->x, startX + c.dx);
      EXPECT_EQ(radar->y, startY + c.dy);
    }
    if (KZ_IS_VALID(g_radarGump)) g_radarGump->destroy();
    if (KZ_IS_VALID(radar)) radar->destroy();
    FreeDeadGumps();
  }
}

}  // namespace
