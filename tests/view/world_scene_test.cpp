// A small world drawn by the frame: land, a sloped cell, statics and items placed through the world
// model's classes, data from generated files, pixels read back from the captured frame.
#include <gtest/gtest.h>

#include <fstream>

#include "base/data_files.h"
#include "datagen/art.h"
#include "datagen/hues.h"
#include "datagen/installation.h"
#include "datagen/textures.h"
#include "datagen/tiledata.h"
#include "net/connection.h"
#include "net/player_messages.h"
#include "platform/presenter.h"
#include "shell/options.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "text/bark_gump.h"
#include "view/frame.h"
#include "view/hues.h"
#include "view/item_drawing.h"
#include "view/transparency_circle.h"
#include "view/world_grid.h"
#include "view_fixture.h"
#include "windows/world_view_gump.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kMarker = 0x1234;      // pixels nothing drew over
constexpr uint16_t kGrass = 0x0200;       // land art 3
constexpr uint16_t kSand = 0x6300;        // land art 0, shown for items without art
constexpr uint16_t kRockColour = 0x7C00;  // static 0x100
constexpr uint16_t kGreyPixel = 0x4210;   // item 0x101: grey pixels a hue recolours
constexpr uint16_t kHueColour = 0x001F;   // every colour of hue 1
constexpr uint16_t kGreyHueColour = 0x5294;  // every colour of hue 995
constexpr uint16_t kTexel = 0x7FFF;       // texture 1

constexpr uint16_t kRock = 0x100, kCoin = 0x101, kNoDraw = 0x102, kWater = 0x103;
constexpr uint16_t kSlopeLand = 4;
constexpr int kPx = 1500, kPy = 1600;

datagen::AsciiArt Solid(int w, int h, uint16_t colour) {
  datagen::AsciiArt art;
  art.rows.assign(static_cast<size_t>(h), std::string(static_cast<size_t>(w), 'x'));
  art.legend['x'] = colour;
  return art;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A channel darkened by the land's shading level k: c * (32 - k) / 32.
uint16_t Darkened(uint16_t pixel, int k) {
  auto channel = [&](int shift) { return static_cast<uint16_t>((((pixel >> shift) & 31) * (32 - k) / 32) << shift); };
  return static_cast<uint16_t>(channel(10) | channel(5) | channel(0));
}

class WorldSceneTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    viewtest::ViewTest::SetUp();
    ASSERT_TRUE(datagen::WriteMinimalInstallation(dir.path()));
    datagen::ArtFiles art;
    art.records[0] = datagen::EncodeLandArt(Solid(44, 44, kSand));
    art.records[3] = datagen::EncodeLandArt(Solid(44, 44, kGrass));
    art.records[0x4000 + kRock] = datagen::EncodeRleArt(Solid(10, 20, kRockColour));
    art.records[0x4000 + kCoin] = datagen::EncodeRleArt(Solid(6, 6, kGreyPixel));
    art.records[0x4000 + kNoDraw] = datagen::EncodeRleArt(Solid(6, 6, kRockColour));
    ASSERT_TRUE(datagen::WriteArtFiles(dir.path(), art));
    std::map<uint32_t, datagen::TextureRecord> textures;
    textures[1] = datagen::MakeTexture(0, [](int, int) { return kTexel; });
    ASSERT_TRUE(datagen::WriteTextureFiles(dir.path(), textures));
    datagen::TileDataFile tiles;
    tiles.setItem({kRock, 0, 0, 0, 0, 0, 0, 0, 5, "rock"});
    tiles.setItem({kCoin, 0, 0, 0, 0, 0, 0, 0, 0, "coin"});
    tiles.setItem({kNoDraw, 0x10000, 0, 0, 0, 0, 0, 0, 0, "marker"});
    tiles.setItem({kWater, 0x8, 0, 0, 0, 0, 0, 0, 0, "water"});
    tiles.setLand({kSlopeLand, 0, 1, "slope"});
    WriteFile(dir.file("tiledata.mul"), tiles.encode());
    std::vector<datagen::HueRecord> hues(995);
    for (uint16_t& c : hues[0].colors) c = kHueColour;
    for (uint16_t& c : hues[994].colors) c = kGreyHueColour;
    LoadHuesFrom(datagen::EncodeHues(hues));

    testsupport::UseBaseDirectory(dir.path());
    BuildCacheFileName();
    OpenDataFiles();
    LoadTileData();
    testsupport::ResetWorldModel();
    g_useCircleTrans = 0;
    g_optColorOutOfRange = 0;
    g_optColoredLighting = 0;
    g_globalLightLevel = 0;

    auto presenter = std::make_unique<platform::CapturePresenter>();
    capture = presenter.get();
    SetPresenter(std::move(presenter));
    CreateWorldViewGump();
    CreateGameConnection();

    ScrollWorldGrid(kPx, kPy);
    // Cell (kPx, kPy) of the land has its left corner at game-window (298, 240).
    g_viewOffset = {(kPx - kPy + g_facetWidth) * 22 - 320, (kPx + kPy) * 22 - 240};
  }
  void TearDown() override {
    testsupport::ClearWorldModel();
    ShutdownConnections();
    DestroyBarkGumps();
    DestroyAllGumps();
    SetPresenter(nullptr);
    CloseDataFiles();
    LoadHuesFrom({});
    g_viewOffset = {0, 0};
    viewtest::ViewTest::TearDown();
  }
  void render() {
    viewtest::PaintGameWindow([](int, int) { return kMarker; });
    InvalidateScreen();
    RenderFrame();
  }
  uint16_t at(int x, int y) const { return capture->pixel(x, y); }

  testsupport::TempDir dir;
  platform::CapturePresenter* capture = nullptr;
};

TEST_F(WorldSceneTest, LandStaticsAndAHuedItemLandAtTheirPixels) {
  LandTile* grass = AllocLandTile(3, kPx, kPy, 0);
  grass->addToCell();
  const int8_t slope[4] = {0, 0, 4, 0};
  StretchedLandTile* hill = AllocStretchedLandTile(kSlopeLand, kPx + 1, kPy, slope);
  hill->addToCell();
  StaticItem* rock = AllocStaticItem(kRock);
  rock->enterWorld(kPx, kPy, 0);
  Item* coin = AllocItem(0x40000010, kCoin, 0);
  coin->displayHue = 1;
  coin->enterWorld(kPx + 1, kPy + 1, 0);
  render();

  // The grass diamond: its middle row spans columns 299..340, the corners stay untouched.
  EXPECT_EQ(at(320, 250), kGrass);
  EXPECT_EQ(at(299, 262), kGrass);
  EXPECT_EQ(at(330, 262), kGrass);
  EXPECT_EQ(at(298, 262), kMarker);
  EXPECT_EQ(at(300, 242), kMarker);
  // The rock (10 x 20) stands on the grass of its own cell, centred on the cell's column: columns
  // 315..324, rows 263..282.
  EXPECT_EQ(at(315, 270), kRockColour);
  EXPECT_EQ(at(318, 282), kRockColour);
  EXPECT_EQ(at(314, 270), kGrass);
  EXPECT_EQ(at(320, 263), kRockColour);
  EXPECT_EQ(at(320, 262), kGrass);
  // The sloped cell to the right, drawn after the rock where they meet: its texture shaded at
  // level 5 (flat land around it).
  EXPECT_EQ(at(355, 284), Darkened(kTexel, 5));
  EXPECT_EQ(at(330, 280), Darkened(kTexel, 5));
  EXPECT_EQ(at(324, 282), Darkened(kTexel, 5));
  // The coin two rows down, its grey pixels in the hue's colour.
  EXPECT_EQ(at(318, 322), kHueColour);
  EXPECT_EQ(at(322, 326), kHueColour);
  EXPECT_EQ(at(316, 322), kMarker);
}

TEST_F(WorldSceneTest, TileFlagsAndGraphicsThatDrawNothingOrTranslucent) {
  LandTile* grass = AllocLandTile(3, kPx, kPy, 0);
  grass->addToCell();
  // Tile flag 0x10000: never drawn.
  StaticItem* hiddenArt = AllocStaticItem(kNoDraw);
  hiddenArt->enterWorld(kPx, kPy, 0);
  // A graphic without art shows land art 0 at its cell box.
  Item* artless = AllocItem(0x40000011, 0x2000, 0);
  artless->enterWorld(kPx + 2, kPy + 2, 0);
  render();
  EXPECT_EQ(at(320, 280), kGrass);  // under where the marker's art would be
  EXPECT_EQ(at(342, 350), kSand);
}

TEST_F(WorldSceneTest, ADeadPlayerSeesTheWorldGrey) {
  g_player->dead = 1;
  LandTile* grass = AllocLandTile(3, kPx, kPy, 0);
  grass->addToCell();
  Item* coin = AllocItem(0x40000010, kCoin, 0);
  coin->displayHue = 1;
  coin->enterWorld(kPx + 1, kPy + 1, 0);
  render();
  EXPECT_NE(at(320, 250), kGrass);
  EXPECT_NE(at(320, 250), kMarker);
  // The coin loses its own hue for the grey hue 995.
  EXPECT_EQ(at(318, 322), kGreyHueColour);
}

}  // namespace
