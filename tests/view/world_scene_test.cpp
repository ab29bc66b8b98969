// A small world drawn by the frame: land, a sloped cell, statics and items placed through the world
// model's classes, data from generated files, pixels read back from the captured frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/data_files.h"
#include "datagen/art.h"
#include "datagen/hues.h"
#include "datagen/installation.h"
#include "datagen/multi_data.h"
#include "datagen/textures.h"
#include "datagen/tiledata.h"
#include "graphics/hues.h"
#include "graphics/spans.h"
#include "gump/gump.h"
#include "messages/client_actions.h"
#include "messages/player_messages.h"
#include "net/connection.h"
#include "platform/presenter.h"
#include "settings/options.h"
#include "shell/frame.h"
#include "support/base_dir.h"
#include "support/world_messages.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "text/bark_gump.h"
#include "view/cursor.h"
#include "view/picking.h"
#include "view/view_fixture.h"
#include "view/view_hooks.h"
#include "windows/world_view_gump.h"
#include "world/house/house_rules.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/item_drawing.h"
#include "world/pools.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/transparency_circle.h"
#include "world/world_grid.h"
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

constexpr uint16_t kBloodColour = 0x7C21;  // red enough for the blood tint
constexpr uint16_t kCoverColour = 0x0E0E;
constexpr uint16_t kHoverColour = 0x03FF;  // every colour of hue 54
constexpr uint16_t kBlood = 3616, kFlesh = 6941, kFleshCover = 8487;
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
    art.records[0x4000 + kBlood] = datagen::EncodeRleArt(Solid(6, 6, kBloodColour));
    art.records[0x4000 + kFlesh] = datagen::EncodeRleArt(Solid(6, 6, kRockColour));
    art.records[0x4000 + kFleshCover] = datagen::EncodeRleArt(Solid(6, 6, kCoverColour));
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
    for (uint16_t& c : hues[53].colors) c = kHoverColour;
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
    g_hoveredWorldObject = nullptr;
    g_optCensorFlesh = g_optCensorBlood = g_optOmitBlood = 0;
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
  // A full redraw over a marked window: what nothing draws over keeps the mark.
  void render() {
    InvalidateScreen();
    viewtest::PaintGameWindow([](int, int) { return kMarker; });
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

// Starting the world afresh (a new entry) forgets the last world's darkness.
TEST_F(WorldSceneTest, AClearedWorldIsDrawnWithoutTheOldLightLevel) {
  g_globalLightLevel = 20;
  ClearWorldObjects();
  ScrollWorldGrid(kPx, kPy);
  LandTile* grass = AllocLandTile(3, kPx, kPy, 0);
  grass->addToCell();
  render();
  EXPECT_EQ(at(320, 250), kGrass);
}

// A pooled item handed out again draws as a new item: the hue of the pile it was does not stay.
TEST_F(WorldSceneTest, ARecycledItemDrawsAsANewOne) {
  Item* pile = AllocItem(0x40000010, kCoin, 0);
  pile->displayHue = 1;
  pile->hue = 1;
  pile->amount = 12;
  pile->enterWorld(kPx + 1, kPy + 1, 0);
  pile->release();
  FreeDeferredWorldObjects();
  Item* plain = AllocItem(0x40000011, kCoin, 0);
  ASSERT_EQ(plain, pile);  // the same pooled object
  plain->enterWorld(kPx + 1, kPy + 1, 0);
  render();
  EXPECT_EQ(at(318, 322), kGreyPixel);
  EXPECT_EQ(at(322, 326), kGreyPixel);
  EXPECT_EQ(plain->amount, 0);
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

// What one pixel of an item becomes over the marker through a span, the hue index set as the
// drawing sets it.
uint16_t Through(SpanFunc span, uint16_t source, int32_t hueIndex) {
  g_currentHue = hueIndex;
  uint16_t destination = kMarker;
  span(&destination, &source, 1);
  return destination;
}

TEST_F(WorldSceneTest, AnItemsSpanFollowsItsTileFlagsHueDrawFlagsAndBloodOptions) {
  struct Case {
    const char* name;
    uint16_t graphic;
    uint32_t tileFlags;
    uint16_t hue;
    uint32_t drawFlags;
    uint8_t omitBlood, censorBlood;
    SpanFunc span;  // null: nothing drawn
    int32_t hueIndex;
    uint16_t source;
  };
  const Case cases[] = {
      {"plain", kCoin, 0, 0, 0, 0, 0, CopySpan, -1, kGreyPixel},
      {"hued", kCoin, 0, 1, 0, 0, 0, HueSpan, 0, kGreyPixel},
      {"translucent tile", kCoin, 0x8, 0, 0, 0, 0, TranslucentSpan, -1, kGreyPixel},
      {"translucent and hued", kCoin, 0x8, 1, 0, 0, 0, HueTranslucentSpan, 0, kGreyPixel},
      {"partial hue", kCoin, 0x40000, 1, 0, 0, 0, PartialHueSpan, 0, kGreyPixel},
      {"partial hue, translucent", kCoin, 0x40008, 1, 0, 0, 0, PartialHueTranslucentSpan, 0, kGreyPixel},
      {"splashed translucent", kCoin, 0x20008, 0, 0, 0, 0, FaintSpan, -1, kGreyPixel},
      {"draw flag 8", kCoin, 0, 0, 0x8, 0, 0, TranslucentSpan, -1, kGreyPixel},
      {"draw flag 4", kCoin, 0, 1, 0x4, 0, 0, nullptr, 0, kGreyPixel},
      {"blood censored", kBlood, 0, 0, 0, 0, 1, TintSpan, -1, kBloodColour},
      {"blood omitted", kBlood, 0, 0, 0, 1, 1, nullptr, -1, kBloodColour},
      {"hued blood is not censored", kBlood, 0, 1, 0, 1, 1, HueSpan, 0, kBloodColour},
  };
  for (const Case& c : cases) {
    const uint32_t saved = GetItemTileFlags(c.graphic);
    SetItemTileFlags(c.graphic, c.tileFlags);
    g_optOmitBlood = c.omitBlood;
    g_optCensorBlood = c.censorBlood;
    Item* item = AllocItem(0x40000020, c.graphic, 0);
    item->displayHue = c.hue;
    item->serverFlags = 0;
    item->extraDrawFlags = c.drawFlags;
    item->enterWorld(kPx, kPy, 0);  // its 6 x 6 art covers columns 317..322, rows 277..282
    render();
    const uint16_t expected = c.span ? Through(c.span, c.source, c.hueIndex) : kMarker;
    EXPECT_EQ(at(319, 280), expected) << c.name;
    item->release();
    SetItemTileFlags(c.graphic, saved);
  }
}

TEST_F(WorldSceneTest, HoverOutOfRangeAndGreyHues) {
  g_terrain.x = kPx;
  g_terrain.y = kPy;
  g_player->x = kPx;
  g_player->y = kPy;
  Item* hovered = AllocItem(0x40000030, kCoin, 0);
  hovered->displayHue = 0;
  hovered->enterWorld(kPx, kPy, 0);
  g_hoveredWorldObject = hovered;
  Item* far = AllocItem(0x40000031, kCoin, 0);
  far->displayHue = 1;
  far->enterWorld(kPx + 19, kPy, 0);  // 19 cells away: out of the update range of 18
  g_viewOffset.x += 19 * 22;          // bring its cell to where the player's was
  g_viewOffset.y += 19 * 22;
  g_optColorOutOfRange = 1;
  render();
  EXPECT_EQ(at(319, 280), kGreyHueColour);
  g_viewOffset.x -= 19 * 22;
  g_viewOffset.y -= 19 * 22;
  render();
  // A hovered item with hue 0 takes the hover hue 54 (index 53).
  EXPECT_EQ(at(319, 280), kHoverColour);
  // A server item flagged 0x80 is drawn grey.
  hovered->serverFlags = 0x80;
  g_hoveredWorldObject = nullptr;
  render();
  EXPECT_EQ(at(319, 280), kGreyHueColour);
}

// The out-of-range colouring measures from the player's map cell, which moves as soon as a step is
// acknowledged, not from the figure that is still drawn on its way.
TEST_F(WorldSceneTest, RangeColouringMeasuresFromThePlayersCell) {
  struct Case {
    const char* name;
    int cellX, figureX;
    uint16_t colour;
  };
  const Case cases[] = {
      {"cell 18 away, figure 19 behind", kPx, kPx - 1, kHueColour},
      {"cell 19 away, figure 18 ahead", kPx - 1, kPx, kGreyHueColour},
      {"both 18 away", kPx, kPx, kHueColour},
      {"both 19 away", kPx - 1, kPx - 1, kGreyHueColour},
  };
  g_optColorOutOfRange = 1;
  g_viewOffset.x += 18 * 22;  // bring the item's cell to where the player's was
  g_viewOffset.y += 18 * 22;
  for (const Case& c : cases) {
    g_terrain.x = c.cellX;
    g_terrain.y = kPy;
    g_player->x = c.figureX;
    g_player->y = kPy;
    Item* item = AllocItem(0x40000032, kCoin, 0);
    item->displayHue = 1;
    item->enterWorld(kPx + 18, kPy, 0);
    render();
    EXPECT_EQ(at(319, 280), c.colour) << c.name;
    item->release();
  }
}

TEST_F(WorldSceneTest, CensoredFleshShowsItsCover) {
  StaticItem* flesh = AllocStaticItem(kFlesh);
  flesh->enterWorld(kPx, kPy, 0);
  render();
  EXPECT_EQ(at(319, 280), kRockColour);
  g_optCensorFlesh = 1;
  flesh->addToCell();  // its rectangle is the cover's now
  render();
  EXPECT_EQ(at(319, 280), kCoverColour);
}

// Using a map whose window is open brings that window in front of the windows over it.
TEST_F(WorldSceneTest, UsingAMapBringsItsOpenWindowToTheFront) {
  constexpr uint16_t kMapColour = 0x2A0A, kOtherColour = 0x0155;
  auto window = [](int x, int y, uint16_t colour) {
    Gump* gump = new Gump(x, y, 0, nullptr, 1, 40, 30);
    gump->layers[0].bitmap = std::make_unique<Bitmap16>(uint16_t{40}, uint16_t{30});
    std::fill(gump->layers[0].bitmap->pixels.begin(), gump->layers[0].bitmap->pixels.end(), colour);
    AddGump(gump, nullptr);
    return gump;
  };
  auto* map = new MapItem(0x40000020, kCoin, 0, 1);
  map->enterWorld(kPx + 1, kPy + 1, 0);
  map->mapGump = window(100, 100, kMapColour);
  window(120, 110, kOtherColour);  // opened later: in front
  render();
  EXPECT_EQ(at(105, 105), kMapColour);
  EXPECT_EQ(at(125, 115), kOtherColour) << "the overlap shows the later window";
  UseObject(map);
  render();
  EXPECT_EQ(at(125, 115), kMapColour) << "the map window is in front";
  EXPECT_EQ(at(150, 130), kOtherColour);
  map->mapGump = nullptr;  // the gumps go with the others at the end of the test
  map->release();
}

TEST_F(WorldSceneTest, APileIsDrawnTwiceInARectangleGrownByFive) {
  SetItemTileFlags(kRock, 0x800);  // stackable
  Item* pile = AllocItem(0x40000040, kRock, 0);
  pile->displayHue = 0;
  pile->amount = 3;
  pile->enterWorld(50, 50, 0);
  const int32_t column = (50 - 50 + g_facetWidth) * 22;
  EXPECT_EQ(pile->screenRect, (Rect{column - 7, 2218, column + 8, 2243}));
  pile->release();

  Item* near = AllocItem(0x40000041, kRock, 0);
  near->displayHue = 0;
  near->amount = 3;
  near->enterWorld(kPx, kPy, 0);  // 15 x 25: columns 313..327, rows 258..282
  render();
  EXPECT_EQ(at(313, 258), kRockColour);  // the first copy's top-left
  EXPECT_EQ(at(327, 282), kRockColour);  // the second copy's bottom-right
  EXPECT_EQ(at(327, 258), kMarker);      // beside the first copy, above the second
  // A single one is not a pile.
  near->amount = 1;
  near->addToCell();
  EXPECT_EQ(near->screenRect.right - near->screenRect.left, 10);
}

// A splashed item the roof or hiding rules hide: it is still drawn, faintly.
class HiddenItem : public StaticItem {
 public:
  bool isHidden() const override { return true; }
};

TEST_F(WorldSceneTest, AHiddenSplashedItemIsDrawnTranslucentAndOthersNotAtAll) {
  const uint32_t saved = GetItemTileFlags(kCoin);
  SetItemTileFlags(kCoin, kTileCanopy);
  auto* canopy = new HiddenItem();
  canopy->graphic = canopy->displayGraphic = kCoin;
  canopy->enterWorld(kPx, kPy, 0);
  auto* hidden = new HiddenItem();
  hidden->graphic = hidden->displayGraphic = kRock;
  hidden->enterWorld(kPx + 1, kPy + 1, 0);
  render();
  EXPECT_EQ(at(319, 280), Through(FaintSpan, kGreyPixel, -1));
  EXPECT_EQ(GetItemTileFlags(kCoin), kTileCanopy);  // the translucency lasted the draw only
  EXPECT_EQ(at(320, 310), kMarker);
  canopy->release();
  hidden->release();
  SetItemTileFlags(kCoin, saved);
}

TEST_F(WorldSceneTest, GraphicNumbersPastTheArtShowTheEmptyBox) {
  struct Case {
    uint16_t graphic;
    int8_t increment;
  };
  for (const Case& c : {Case{0x3FFF, 1}, Case{0, -1}, Case{5, -20}}) {
    Item* item = AllocItem(0x40000050, c.graphic, c.increment);
    item->enterWorld(kPx + 2, kPy + 2, 0);
    EXPECT_EQ(item->screenRect.right - item->screenRect.left, 44) << c.graphic;
    render();
    EXPECT_EQ(at(342, 350), kSand) << c.graphic;
    item->release();
  }
}

TEST_F(WorldSceneTest, SteepSlopesFaceAwayAndAreNotDrawn) {
  struct Case {
    int8_t bottom;
    bool drawn;
  };
  for (const Case& c : {Case{12, false}, Case{11, false}, Case{10, true}}) {
    const int8_t corners[4] = {0, 0, c.bottom, 0};
    StretchedLandTile* tile = AllocStretchedLandTile(kSlopeLand, kPx, kPy, corners);
    tile->addToCell();
    render();
    EXPECT_EQ(at(320, 262) != kMarker, c.drawn) << int(c.bottom);
    tile->release();
  }
}

TEST_F(WorldSceneTest, TheLandAroundShadesASlopesCorners) {
  // Flat land all round: level 5 at every corner.
  const int8_t flat[4] = {0, 0, 0, 0};
  StretchedLandTile* tile = AllocStretchedLandTile(kSlopeLand, kPx, kPy, flat);
  for (int32_t level : tile->cornerLight) EXPECT_EQ(level, 5);
  tile->release();
}

TEST(ItemOverheadAnchor, TheCentreOfTheRectangleRoundedDown) {
  Item item;
  item.screenRect = {10, 20, 15, 27};
  int x = 0, y = 0;
  item.getOverheadAnchor(x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 23);
  item.screenRect = {-10, -10, -5, -3};
  item.getOverheadAnchor(x, y);
  EXPECT_EQ(x, -8);
  EXPECT_EQ(y, -7);
}

// A placement preview's ghost (the rock, drawn translucent over the grass) stands at the map cell
// under the pointer while the world view is the window there, wherever the game area stands; with
// another window under the pointer there is none.
TEST_F(WorldSceneTest, ThePlacementGhostStandsUnderThePointerOnlyOverTheWorldView) {
  struct Case {
    const char* name;
    int areaX, areaY;
    bool windowOver;
    bool ghost;
  };
  const Case cases[] = {
      {"the game area at the corner", 0, 0, false, true},
      {"the game area moved", 40, 30, false, true},
      {"another window under the pointer", 0, 0, true, false},
  };
  const ViewHooks savedHooks = g_viewHooks;
  // The shell's answer: the world view is the window under the point.
  g_viewHooks.worldViewUnderPoint = [](int x, int y) { return GumpUnderPoint(x, y, nullptr, true) == g_worldViewGump; };
  CreateMultiPreview();
  const uint32_t rock[1][5] = {{kRock, 0, 0, 0, 0}};
  LandTile* grass = AllocLandTile(3, kPx, kPy, 0);
  grass->addToCell();
  g_worldViewGump->active = 1;
  for (const Case& c : cases) {
    viewtest::ResetView({600, 440}, {640, 480});
    g_gameAreaPosition = {c.areaX, c.areaY};
    Gump* window = nullptr;
    if (c.windowOver) {
      window = new Gump(c.areaX + 318, c.areaY + 248, 4, 4);
      AddGump(window, nullptr);
    }
    ASSERT_TRUE(g_multiPreview->loadObjectList(1, rock, 0, 0, 0));
    // The pointer rests on the middle of the grass cell, above where the rock would stand.
    UpdateCursorPosition(c.areaX + 320, c.areaY + 250);
    render();
    // The rock stands on its cell's column, rows 263..282 of the game area.
    const uint16_t shown = at(c.areaX + 320, c.areaY + 275);
    EXPECT_EQ(shown != kGrass, c.ghost) << c.name;
    EXPECT_EQ(at(c.areaX + 310, c.areaY + 262), kGrass) << c.name;
    if (window != nullptr) DestroyGump(window);
    g_multiPreview->cancel();
  }
  DestroyMultiPreview();
  g_viewHooks = savedHooks;
}

}  // namespace

namespace {

// The most pieces one design message can hold, all in the cell of (kPx, kPy) at scrambled heights,
// rocks standing and coins lying flat, sent through the connection. The cell holds them in the
// order of the insertion rule: by key, and within a key the flat coins first (the latest in front)
// and then the rocks as they came. Up the column over the cell, each row shows the piece of that
// order drawn last over it, and a click there picks that piece.
TEST_F(WorldSceneTest, TheLargestDesignInOneCellIsDrawnAndPickedFrontToBack) {
  ASSERT_TRUE(datagen::WriteMultiFiles(dir.path(), datagen::SampleMultis()));
  CloseDataFiles();
  BuildCacheFileName();
  OpenDataFiles();
  constexpr uint32_t kHouse = 0x40000900;
  testsupport::PlacePlayer(kPx + 8, kPy + 8, 0);  // outside the house, in range of it
  CreateOrUpdateObject(kHouse, 0x4000 + datagen::kHutMulti, 0, 1, kPx - 1, kPy - 1, 0, 0, 0, 0);
  constexpr int kPieces = 13100;  // 17 + 5 * 13,100 bytes: as long as a message can be
  std::vector<testsupport::DesignRecord> records;
  for (int i = 0; i < kPieces; ++i) {
    records.push_back({i % 3 == 0 ? kCoin : kRock, 1, 1, static_cast<int8_t>((i * 37) % 90)});
  }
  const testsupport::Bytes wire =
      testsupport::HouseDesignMessage(0, 0, kHouse, 1, kPieces, testsupport::DesignRecords(records));
  ASSERT_EQ(wire.size(), 65517u);
  AddConnectionRecord(g_gameSocket, "Shard");
  testsupport::Bytes message = testsupport::HandlerForm(wire);
  g_gameSocket->handleMessage(message.data());

  // The pieces in the order they came, from the house's list (its first entry is the design's own).
  Item* house = FindItemBySerial(kHouse);
  ASSERT_NE(house, nullptr);
  ASSERT_NE(house->multiComponents, nullptr);
  struct Piece {
    StaticItem* object;
    int key;
    bool flat;
    int arrival;
  };
  std::vector<Piece> pieces;
  for (const MultiComponentNode& node : house->multiComponents->components) {
    StaticItem* s = node.object;
    if (s == nullptr || s->x != kPx || s->y != kPy) continue;
    const bool rock = s->graphic == kRock;  // 5 high: key one above; coins 0 high and flat
    pieces.push_back({s, s->z + (rock ? 1 : 0), !rock, static_cast<int>(pieces.size())});
  }
  // No house holds more than the largest one's budgets allow: the first of the records are its pieces.
  ASSERT_EQ(pieces.size(), static_cast<size_t>(std::min(kPieces, MostHousePieces())));
  std::vector<Piece> expected = pieces;
  std::stable_sort(expected.begin(), expected.end(), [](const Piece& a, const Piece& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.flat != b.flat) return a.flat;
    return a.flat ? a.arrival > b.arrival : a.arrival < b.arrival;
  });
  std::vector<WorldObject*> cell;
  for (WorldObject* o = g_worldGrid.head(kPx, kPy); o != nullptr; o = o->cellNext) cell.push_back(o);
  ASSERT_EQ(cell.size(), expected.size());
  for (size_t i = 0; i < cell.size(); ++i) ASSERT_EQ(cell[i], expected[i].object) << "position " << i;

  render();
  int rowsSeen = 0;
  for (int y = 283; y >= 0; y -= 3) {
    const StaticItem* front = nullptr;
    for (const Piece& p : expected) {
      const Rect& r = p.object->screenRect;
      if (320 >= r.left - g_viewOffset.x && 320 < r.right - g_viewOffset.x && y >= r.top - g_viewOffset.y &&
          y < r.bottom - g_viewOffset.y)
        front = p.object;
    }
    if (front == nullptr) continue;
    ++rowsSeen;
    EXPECT_EQ(at(320, y), front->graphic == kRock ? kRockColour : kGreyPixel) << "row " << y;
    EXPECT_EQ(PickObjectAt(320, y, 1), front) << "row " << y;
  }
  EXPECT_GT(rowsSeen, 80);
}

// A house's notices, sent through the connection, leave it drawn as a house built whole from what
// they leave it holding: house A takes a design, the notice of the revision it shows, then one piece
// added (kind 1), one removed (kind 2) and a cell's pieces removed (kind 3); after each, house B, the
// same multi 4 cells east and 4 north (176 pixels to the right on the screen), is sent A's pieces in
// one design, and the two pictures match. None of the notices makes the client send anything.
TEST_F(WorldSceneTest, AHousesNoticesDrawItAsTheHouseBuiltFromWhatItHolds) {
  ASSERT_TRUE(datagen::WriteMultiFiles(dir.path(), datagen::SampleMultis()));
  CloseDataFiles();
  BuildCacheFileName();
  OpenDataFiles();
  std::vector<testsupport::Bytes> sent;
  SetGameMessageSink([&](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
  AddConnectionRecord(g_gameSocket, "Shard");
  auto handle = [](const testsupport::Bytes& wire) {
    testsupport::Bytes message = testsupport::HandlerForm(wire);
    g_gameSocket->handleMessage(message.data());
  };
  constexpr uint32_t kHouseA = 0x40000900, kHouseB = 0x40000901;
  testsupport::PlacePlayer(kPx + 8, kPy + 8, 0);
  CreateOrUpdateObject(kHouseA, 0x4000 + datagen::kHutMulti, 0, 1, kPx - 1, kPy - 1, 0, 0, 0, 0);
  CreateOrUpdateObject(kHouseB, 0x4000 + datagen::kHutMulti, 0, 1, kPx + 3, kPy - 5, 0, 0, 0, 0);
  // Rocks standing and coins lying flat in three cells, sharing keys, over each other on the screen.
  const std::vector<testsupport::DesignRecord> design = {
      {kRock, 1, 1, 0}, {kCoin, 1, 1, 0}, {kRock, 1, 1, 10}, {kCoin, 1, 1, 10}, {kCoin, 1, 1, 0},
      {kRock, 2, 1, 5}, {kCoin, 2, 1, 5}, {kRock, 1, 2, 0},  {kCoin, 1, 2, 6},  {kRock, 2, 2, 3}};
  handle(testsupport::HouseDesignMessage(0, 0, kHouseA, 1, static_cast<uint16_t>(design.size()),
                                         testsupport::DesignRecords(design)));
  uint32_t revisionB = 0;
  auto holdsAndMatches = [&](const char* step) -> size_t {
    SCOPED_TRACE(step);
    std::vector<testsupport::DesignRecord> held;
    for (const MultiComponentNode& node : FindItemBySerial(kHouseA)->multiComponents->components)
      held.push_back({node.object->graphic, static_cast<int8_t>(node.x), static_cast<int8_t>(node.y),
                      static_cast<int8_t>(node.z)});
    handle(testsupport::HouseDesignMessage(0, 0, kHouseB, ++revisionB, static_cast<uint16_t>(held.size()),
                                           testsupport::DesignRecords(held)));
    render();
    int drawn = 0, different = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 220; x < 420; ++x) {
        different += at(x, y) != at(x + 176, y);
        drawn += at(x, y) == kRockColour || at(x, y) == kGreyPixel;
      }
    }
    EXPECT_EQ(different, 0);
    EXPECT_GT(drawn, 200);
    return held.size();
  };
  EXPECT_EQ(holdsAndMatches("the design"), design.size());
  auto notice = [&](uint8_t kind, uint16_t graphic, int8_t x, int8_t y, int8_t z) {
    handle(testsupport::GeneralInfoMessage(
        0x20, {0x40, 0x00, 0x09, 0x00, kind, static_cast<uint8_t>(graphic >> 8), static_cast<uint8_t>(graphic), 0,
               static_cast<uint8_t>(x), 0, static_cast<uint8_t>(y), static_cast<uint8_t>(z)}));
  };
  handle(testsupport::GeneralInfoMessage(0x1D, {0x40, 0x00, 0x09, 0x00, 0, 0, 0, 1}));
  EXPECT_EQ(holdsAndMatches("the revision it shows"), design.size());
  notice(1, kRock, 1, 1, 5);
  EXPECT_EQ(holdsAndMatches("a piece added"), design.size() + 1);
  notice(2, kCoin, 1, 1, 0);
  EXPECT_EQ(holdsAndMatches("a piece removed"), design.size());
  notice(3, 0, 2, 1, 5);
  EXPECT_EQ(holdsAndMatches("a cell's pieces removed"), design.size() - 2);
  EXPECT_TRUE(sent.empty());
  // The revision the cache holds after the edits is shown again: the house takes its cached design.
  handle(testsupport::GeneralInfoMessage(0x1D, {0x40, 0x00, 0x09, 0x00, 0, 0, 0, 3}));
  EXPECT_EQ(holdsAndMatches("the cached design again"), design.size());
  EXPECT_TRUE(sent.empty());
  SetGameMessageSink(nullptr);
}

// A house holding as many pieces as the largest house takes no more: a design of more keeps the
// first, an added rock is neither held nor drawn until a cell's pieces are taken out, and the cached
// design, full, does not take it either, so the notice of its revision raises the house as sent.
TEST_F(WorldSceneTest, AHouseHoldingTheMostPiecesTakesNoMore) {
  ASSERT_TRUE(datagen::WriteMultiFiles(dir.path(), datagen::SampleMultis()));
  CloseDataFiles();
  BuildCacheFileName();
  OpenDataFiles();
  SetGameMessageSink([](std::span<const uint8_t>) {});
  AddConnectionRecord(g_gameSocket, "Shard");
  auto handle = [](const testsupport::Bytes& wire) {
    testsupport::Bytes message = testsupport::HandlerForm(wire);
    g_gameSocket->handleMessage(message.data());
  };
  constexpr uint32_t kHouse = 0x40000900;
  testsupport::PlacePlayer(kPx + 8, kPy + 8, 0);
  CreateOrUpdateObject(kHouse, 0x4000 + datagen::kHutMulti, 0, 1, kPx - 1, kPy - 1, 0, 0, 0, 0);
  std::vector<testsupport::DesignRecord> coins;
  for (int i = 0; i < 5600; ++i) coins.push_back({kCoin, 1, 1, static_cast<int8_t>(i % 90)});
  handle(testsupport::HouseDesignMessage(0, 0, kHouse, 1, static_cast<uint16_t>(coins.size()),
                                         testsupport::DesignRecords(coins)));
  const std::vector<MultiComponentNode>& held = FindItemBySerial(kHouse)->multiComponents->components;
  const size_t most = static_cast<size_t>(MostHousePieces());
  auto rockPixels = [&] {
    render();
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) n += at(x, y) == kRockColour;
    return n;
  };
  auto addRock = [&] {
    handle(testsupport::GeneralInfoMessage(0x20, {0x40, 0x00, 0x09, 0x00, 1, static_cast<uint8_t>(kRock >> 8),
                                                  static_cast<uint8_t>(kRock), 0, 2, 0, 2, 0}));
  };
  EXPECT_EQ(held.size(), most);
  addRock();
  EXPECT_EQ(held.size(), most);
  EXPECT_EQ(rockPixels(), 0);
  // The coins at height 0 leave the house (not its cached design): the rock now stands.
  handle(testsupport::GeneralInfoMessage(0x20, {0x40, 0x00, 0x09, 0x00, 3, 0, 0, 0, 1, 0, 1, 0}));
  const size_t left = held.size();
  EXPECT_LT(left, most);
  addRock();
  EXPECT_EQ(FindItemBySerial(kHouse)->multiComponents->components.size(), left + 1);
  EXPECT_GT(rockPixels(), 50);
  handle(testsupport::GeneralInfoMessage(0x1D, {0x40, 0x00, 0x09, 0x00, 0, 0, 0, 1}));
  EXPECT_EQ(FindItemBySerial(kHouse)->multiComponents->components.size(), most);
  EXPECT_EQ(rockPixels(), 0);
  SetGameMessageSink(nullptr);
}

}  // namespace
