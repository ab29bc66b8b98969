// Figures drawn from animation frames, checked in the pixels they leave in a game-window buffer:
// the frame blitter's hue forms, mirroring and clip edges, the shadow, the pixel hit test, and
// mobiles, riders and corpses drawn from the data set's figures.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/def_tables.h"
#include "datagen/animations.h"
#include "datagen/body_tables.h"
#include "datagen/dataset.h"
#include "datagen/figures.h"
#include "datagen/installation.h"
#include "datagen/scene_graphics.h"
#include "datagen/tiledata.h"
#include "graphics/hues.h"
#include "graphics/light_tables.h"
#include "graphics/rle_art.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "settings/features.h"
#include "world/anim_blitters.h"
#include "world/anim_frames.h"
#include "world/anim_records.h"
#include "world/body_conversion.h"
#include "world/item_drawing.h"
#include "world/mobile_drawing.h"
#include "world/object_manager.h"
#include "view/picking.h"
#include "messages/target_request.h"
#include "view/targeting.h"
#include "windows/world_view_gump.h"
#include "graphics/back_buffer.h"
#include "settings/client_core.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "support/user_hand.h"
#include "base/tick.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/window.h"
#include "shell/main_window.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

using datagen::FigureColours;

constexpr int kFigureCanvasW = 64, kFigureCanvasH = 64;
constexpr uint16_t kFigureBackground = 0x7FFF;

class MobileDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datagen::WriteMinimalInstallation(m_dir.path()));
    ASSERT_TRUE(datagen::WriteBodyTableFiles(m_dir.path()));
    testsupport::UseBaseDirectory(m_dir.path());
    ASSERT_TRUE(LoadMobileTypeTable());
    testsupport::LoadSceneTileData(m_dir.path());
    testsupport::ResetWorldModel();
    m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
    SetBlitTarget(m_pixels.data(), kFigureCanvasW);
    g_viewOffset = {0, 0};
    for (int h = 0; h < kHueCount; ++h)
      for (int c = 0; c < 32; ++c) g_hueTable[h].colors[c] = static_cast<uint16_t>(0x0400 + h);
  }
  void TearDown() override {
    testsupport::ClearWorldModel();
    ClearAnimRecords();
    CloseDataFiles();
    g_mobileTypes.clear();
    SetBlitTarget(nullptr, 0);
    for (HueEntry& e : g_hueTable) e = HueEntry{};
  }
  void open(const std::map<int, datagen::AnimRecordArt>& records) {
    CloseDataFiles();
    ClearAnimRecords();
    ASSERT_TRUE(datagen::WriteAnimFiles(m_dir.path(), "anim.idx", "anim.mul", records));
    OpenDataFiles();
  }
  uint16_t at(int x, int y) const { return m_pixels[y * kFigureCanvasW + x]; }
  // The row of pixels from x, as the figures' colours.
  std::vector<uint16_t> row(int x, int y, int count) const {
    return std::vector<uint16_t>(m_pixels.begin() + y * kFigureCanvasW + x,
                                 m_pixels.begin() + y * kFigureCanvasW + x + count);
  }
  int count(uint16_t colour) const {
    int n = 0;
    for (uint16_t p : m_pixels) n += p == colour;
    return n;
  }
  // The columns where a colour shows in a row (first, last), -1 when absent.
  std::pair<int, int> span(uint16_t colour, int y) const {
    int first = -1, last = -1;
    for (int x = 0; x < kFigureCanvasW; ++x)
      if (at(x, y) == colour) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }

  testsupport::TempDir m_dir;
  std::vector<uint16_t> m_pixels;
};

// One record with a single 3x2 frame: palette index 'a' grey, 'b' red, '.' a hole.
datagen::AnimRecordArt Tiny() {
  datagen::AnimRecordArt art;
  art.palette['a'] = 0x4210;  // grey, red field 16
  art.palette['b'] = 0x6000;  // red field 24
  art.frames.push_back(datagen::AnimFrameArt{1, 0, {"ab.", "aab"}});
  return art;
}

TEST_F(MobileDrawingTest, FramesDrawAroundTheAnchorInEveryHueForm) {
  open({{5, Tiny()}});
  const Rect all{0, 0, kFigureCanvasW, kFigureCanvasH};
  // The destination at (10..12, 8..9) is kFigureBackground; hue 3 is entry 2: colour 0x0402.
  const uint16_t darkGrey = DarkenPixel(kFigureBackground, 23 - 16), darkRed = DarkenPixel(kFigureBackground, 0);
  struct Case {
    const char* what;
    uint32_t flags;
    std::vector<uint16_t> top, bottom;  // columns 9..12 of rows 8 and 9
    int changed;                        // pixels that differ from the background
  };
  const uint16_t W = kFigureBackground;
  const Case cases[] = {
      {"no hue", 0, {W, 0x4210, 0x6000, W}, {W, 0x4210, 0x4210, 0x6000}, 5},
      {"full hue", 3, {W, 0x0402, 0x0402, W}, {W, 0x0402, 0x0402, 0x0402}, 5},
      {"partial hue", 3 | kAnimHuePartial, {W, 0x0402, 0x6000, W}, {W, 0x0402, 0x0402, 0x6000}, 5},
      // Red 24 is at or past 0x6000: darkness row 0 leaves the destination as it was.
      {"darkening", 3 | kAnimHueDarken, {W, darkGrey, darkRed, W}, {W, darkGrey, darkGrey, darkRed}, 3},
      {"grey darkening", 3 | kAnimHuePartial | kAnimHueDarken, {W, darkGrey, 0x6000, W},
       {W, darkGrey, darkGrey, 0x6000}, 5},
      {"a hue past the table draws unhued", 3001, {W, 0x4210, 0x6000, W}, {W, 0x4210, 0x4210, 0x6000}, 5},
  };
  for (const Case& c : cases) {
    m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
    const AnimFrameHolder* f = FetchAnimRecordFrame(0, 5, 0, nullptr);
    ASSERT_NE(f, nullptr);
    DrawAnimFrame(false, c.flags, 11, 10, all, *f);
    EXPECT_EQ(row(9, 8, 4), c.top) << c.what;
    EXPECT_EQ(row(9, 9, 4), c.bottom) << c.what;
    EXPECT_EQ(count(W), kFigureCanvasW * kFigureCanvasH - c.changed) << c.what;
  }
}

TEST_F(MobileDrawingTest, MirroredFramesAndClipEdges) {
  open({{5, Tiny()}});
  const AnimFrameHolder frame = *FetchAnimRecordFrame(0, 5, 0, nullptr);
  const uint16_t W = kFigureBackground, a = 0x4210, b = 0x6000;
  struct Case {
    const char* what;
    bool mirrored;
    Rect clip;
    std::vector<uint16_t> top, bottom;  // columns 9..12 of rows 8 and 9
  };
  const Case cases[] = {
      // Mirrored: a run at x of count n covers [anchor - x - n, anchor - x), its pixels reversed.
      {"mirrored", true, {0, 0, kFigureCanvasW, kFigureCanvasH}, {W, b, a, W}, {b, a, a, W}},
      {"clip left", false, {11, 0, kFigureCanvasW, kFigureCanvasH}, {W, W, b, W}, {W, W, a, b}},
      {"clip right", false, {0, 0, 11, kFigureCanvasH}, {W, a, W, W}, {W, a, W, W}},
      {"clip top", false, {0, 9, kFigureCanvasW, kFigureCanvasH}, {W, W, W, W}, {W, a, a, b}},
      {"clip bottom", false, {0, 0, kFigureCanvasW, 9}, {W, a, b, W}, {W, W, W, W}},
  };
  for (const Case& c : cases) {
    m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
    DrawAnimFrame(c.mirrored, 0, 11, 10, c.clip, frame);
    EXPECT_EQ(row(9, 8, 4), c.top) << c.what;
    EXPECT_EQ(row(9, 9, 4), c.bottom) << c.what;
  }
  // The view offset moves world pixels onto the window.
  m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
  g_viewOffset = {5, 3};
  DrawAnimFrame(false, 0, 16, 13, {0, 0, kFigureCanvasW, kFigureCanvasH}, frame);
  EXPECT_EQ(row(9, 9, 4), (std::vector<uint16_t>{W, a, a, b}));
}

TEST_F(MobileDrawingTest, ShadowsHalveEvenRowsShearedByHalfTheirHeight) {
  datagen::AnimRecordArt art;
  art.palette['a'] = 0x4210;
  art.frames.push_back(datagen::AnimFrameArt{0, 0, {"aa", "aa", "aa", "aa"}});  // rows -4..-1
  open({{5, art}});
  DrawAnimFrameShadow(false, 20, 20, {0, 0, kFigureCanvasW, kFigureCanvasH}, *FetchAnimRecordFrame(0, 5, 0, nullptr));
  const uint16_t shade = (kFigureBackground >> 1) & 0x3DEF;
  // Row -4 lands on row 18 shifted 2 right, row -2 on row 19 shifted 1 right; odd rows cast none.
  EXPECT_EQ(span(shade, 18), std::make_pair(22, 23));
  EXPECT_EQ(span(shade, 19), std::make_pair(21, 22));
  EXPECT_EQ(count(shade), 4);
}

TEST_F(MobileDrawingTest, HitTestFindsOpaquePixelsOnly) {
  open({{5, Tiny()}});
  const AnimFrameHolder frame = *FetchAnimRecordFrame(0, 5, 0, nullptr);
  struct Case {
    int px, py;
    bool mirrored, hit;
  };
  const Case cases[] = {
      {10, 8, false, true},  {11, 8, false, true}, {12, 8, false, false},  // the hole
      {12, 9, false, true},  {9, 8, false, false}, {10, 10, false, false}, // below the anchor row
      {10, 8, true, true},   {12, 8, true, false}, {9, 9, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitTestAnimFrame(c.px, c.py, c.mirrored, 11, 10, frame), c.hit) << c.px << "," << c.py << " " << c.mirrored;
}

// A mobile of the data set's figures standing in cell keys (col, row) placed so its anchor lands at
// (x0, y0) of the buffer.
class FigureTest : public MobileDrawingTest {
 protected:
  void SetUp() override {
    MobileDrawingTest::SetUp();
    open(datagen::SampleFigureRecords());
  }
  Mobile* place(uint16_t body, int direction) {
    auto* m = new Mobile(0x300 + m_next++, body, 0);
    m->direction = static_cast<uint8_t>(direction);
    m->standing = 1;
    m->columnKey = 1;  // x0 = 23
    m->rowKey = 1;     // base line = 42
    return m;
  }
  Item* wear(Mobile* m, uint16_t graphic, int layer, uint16_t hue) {
    auto* item = new Item();
    item->graphic = graphic;
    item->hue = hue;
    m->layers[layer] = item;
    return item;
  }
  int m_next = 0;
};

TEST_F(FigureTest, FacingsZeroToTwoAreDrawnMirrored) {
  struct Case {
    int direction;
    int noseColumn;
  };
  // The nose is column 10 of the 14-wide frame whose centre is 7: x0 + 3, or x0 - 4 mirrored.
  for (const Case& c : {Case{1, 19}, Case{2, 19}, Case{6, 26}, Case{3, 26}}) {
    m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
    Mobile* m = place(400, c.direction);
    m->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
    // The nose is row 4 of 36 above the base line 42: row 10.
    EXPECT_EQ(at(c.noseColumn, 10), FigureColours::kNose400) << "direction " << c.direction;
    m->release();
  }
}

TEST_F(FigureTest, DeadBodiesDrawTheLivingFramesInGrey) {
  Mobile* m = place(402, 3);
  m->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
  // Hue 995 is entry 994 of the test table: every colour of the figure becomes 0x0400 + 994.
  EXPECT_EQ(count(FigureColours::kSkin400), 0);
  // Hair 12, head 36, nose 1, torso 140 and legs 84 pixels.
  EXPECT_EQ(count(static_cast<uint16_t>(0x0400 + 994)), 273);
}

TEST_F(FigureTest, UnderTheMouseInWarModeTheNotorietyHueShows) {
  Mobile* m = place(400, 3);
  m->notoriety = 3;
  g_player->warMode = 1;
  g_hoveredWorldObject = m;
  m->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
  g_hoveredWorldObject = nullptr;
  g_player->warMode = 0;
  EXPECT_EQ(at(26, 10), static_cast<uint16_t>(0x0400 + 945));  // hue 946
  EXPECT_EQ(count(FigureColours::kSkin400), 0);
}

TEST_F(FigureTest, EquipmentDrawsOverTheBodyInItsHue) {
  using G = datagen::SceneGraphics;
  Mobile* m = place(400, 3);
  wear(m, G::kShirt, 5, 0);
  wear(m, G::kHelm, 6, 0x21);
  m->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
  // The shirt covers the torso rows 8..19 (rows 14..25 here), the helm the top four rows in hue 0x21.
  EXPECT_EQ(at(23, 20), FigureColours::kShirt);
  EXPECT_EQ(at(23, 27), FigureColours::kTorso400);  // below the shirt
  EXPECT_EQ(at(23, 7), static_cast<uint16_t>(0x0400 + 0x20));
  EXPECT_EQ(count(FigureColours::kHair400), 0);  // the helm hides the hair
}

TEST_F(FigureTest, RidersAreRaisedByTheirMount) {
  using G = datagen::SceneGraphics;
  struct Case {
    uint16_t mount;
    int raise;
  };
  for (const Case& c : {Case{G::kHorseMount, 1}, Case{16060, -5}}) {
    m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
    Mobile* m = place(400, 3);
    wear(m, c.mount, kMountLayer, 0);
    m->mounted = 1;
    m->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
    // The rider's hair tops its 36 rows: row 42 - 36 - raise.
    EXPECT_EQ(span(FigureColours::kHair400, 6 - c.raise).first, 20) << c.mount;
    EXPECT_EQ(span(FigureColours::kHair400, 5 - c.raise).first, -1) << c.mount;
    m->release();
  }
  // The horse itself is drawn under the rider.
  EXPECT_EQ(count(FigureColours::kHorse), 0);  // 16060's body has no frames in the data set
  m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
  Mobile* m = place(400, 3);
  wear(m, G::kHorseMount, kMountLayer, 0);
  m->mounted = 1;
  m->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
  EXPECT_GT(count(FigureColours::kHorse), 0);
}

// A dead rider's horse is grey, unless the rider is chosen in the help-call list: then the horse
// shows the chosen hue 53 (the rider stays grey).
TEST_F(FigureTest, ADeadRidersMountIsGreyUnlessTheRiderIsChosen) {
  using G = datagen::SceneGraphics;
  const uint16_t grey = 0x0400 + 994, chosen = 0x0400 + 52;
  for (bool isChosen : {false, true}) {
    m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
    Mobile* m = place(402, 3);
    wear(m, G::kHorseMount, kMountLayer, 0);
    m->mounted = 1;
    g_gmCallSelection = isChosen ? m->serial : 0;
    m->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
    g_gmCallSelection = 0;
    EXPECT_EQ(count(FigureColours::kHorse), 0) << isChosen;
    EXPECT_EQ(count(chosen) > 0, isChosen) << isChosen;
    EXPECT_GT(count(grey), 0) << isChosen;
    m->release();
  }
}

TEST_F(FigureTest, PickingFollowsTheFiguresPixels) {
  Mobile* m = place(400, 3);
  m->computeScreenRect();
  EXPECT_TRUE(m->hitTest(23, 20));    // the torso
  EXPECT_FALSE(m->hitTest(23, 30));   // between the legs
  EXPECT_TRUE(m->hitTest(20, 30));    // a leg
  EXPECT_FALSE(m->hitTest(20, 42));   // below the feet
  EXPECT_FALSE(m->hitTest(17, 7));    // beside the head: transparent
  EXPECT_TRUE(m->hitTest(20, 7));     // the hair
  EXPECT_EQ(m->screenRect.bottom, 42);
  EXPECT_EQ(m->screenRect.top, 6);
}

// A click on a corpse in the world picks it exactly where its lying frame is drawn: its opaque
// pixels answer, the see-through parts of its rectangle fall through.
TEST_F(FigureTest, PickingACorpseFollowsItsDrawnPixels) {
  testsupport::PlacePlayer(1000, 1000, 0);
  auto* corpse = new Corpse(0x40000400, 0x2006);
  corpse->amount = 400;
  corpse->direction = 3;
  corpse->enterWorld(1003, 1003, 0);
  const Rect box = corpse->screenRect;
  ASSERT_FALSE(box.isEmpty());
  ASSERT_LT(box.right - box.left, kFigureCanvasW - 16);
  g_viewOffset = {box.left - 8, box.top - 8};
  corpse->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
  int drawn = 0, clear = 0;
  for (int y = 0; y < kFigureCanvasH; ++y) {
    for (int x = 0; x < kFigureCanvasW; ++x) {
      WorldObject* picked = PickObjectAt(x, y, 1);
      if (at(x, y) != kFigureBackground) {
        ++drawn;
        EXPECT_EQ(picked, corpse) << x << "," << y;
      } else {
        clear += x + g_viewOffset.x >= box.left && x + g_viewOffset.x < box.right &&
                 y + g_viewOffset.y >= box.top && y + g_viewOffset.y < box.bottom;
        EXPECT_NE(picked, corpse) << x << "," << y;
      }
    }
  }
  EXPECT_GT(drawn, 0);
  EXPECT_GT(clear, 0) << "the frame has see-through pixels inside its rectangle";
  g_viewOffset = {0, 0};
  corpse->release();
}

TEST_F(FigureTest, CorpsesLieInTheirLastFrameAndHeavyBodiesShowNothing) {
  auto* corpse = new Corpse(0x40000400, 0x2006);
  corpse->amount = 400;
  corpse->direction = 3;
  corpse->columnKey = 1;
  corpse->rowKey = 1;
  corpse->computeScreenRect();
  corpse->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
  EXPECT_EQ(corpse->screenRect.bottom - corpse->screenRect.top, 10);
  EXPECT_GT(count(FigureColours::kTorso400), 0);
  EXPECT_TRUE(corpse->hitTest(23, 37));
  m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
  corpse->amount = 1000;
  corpse->computeScreenRect();
  corpse->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
  EXPECT_TRUE(corpse->screenRect.isEmpty());
  EXPECT_EQ(count(kFigureBackground), kFigureCanvasW * kFigureCanvasH);
  corpse->release();
}

// A corpse wears what its equipment list names, in the items' hues, over the lying body: the shirt
// over the torso, the helm over the head.
TEST_F(FigureTest, ACorpseLiesInTheClothesItsListNames) {
  using G = datagen::SceneGraphics;
  auto* corpse = new Corpse(0x40000400, 0x2006);
  corpse->amount = 400;
  corpse->direction = 3;
  corpse->columnKey = 1;
  corpse->rowKey = 1;
  AddItemToContainer(0x40000401, G::kShirt, 0, 1, 10, 10, corpse->serial, 0);
  AddItemToContainer(0x40000402, G::kHelm, 0, 1, 20, 10, corpse->serial, 0x21);
  corpse->layerSerials[5] = 0x40000401;
  corpse->layerSerials[6] = 0x40000402;
  corpse->computeScreenRect();
  corpse->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
  // The lying shirt is 12 x 10 pixels; the lying torso shows only past its end.
  EXPECT_EQ(count(FigureColours::kShirt), 12 * 10);
  EXPECT_EQ(count(FigureColours::kTorso400), 2 * 10);
  EXPECT_EQ(count(0x0400 + 0x20), 4 * 8);  // the helm in hue 0x21's colours
  corpse->release();
}

// A robe of animation 921 in layer 13 goes under the rest of a corpse's clothes where the server
// allows robes (character-list flag 0x20: the layer order 3), over them otherwise. The robe lies in the
// shirt's shape in its own colour, so that only one of the two shows.
TEST_F(FigureTest, ACorpsesRobeFollowsTheLayerOrderOfItsDirection) {
  using G = datagen::SceneGraphics;
  constexpr uint16_t kRobe = 0x1F03, kRobeColour = 0x0C63;
  constexpr int kRobeAnimation = 921;
  datagen::TileDataFile tiles;
  for (const datagen::TileDataItemEntry& entry : datagen::SceneItemTiles()) tiles.setItem(entry);
  tiles.setItem({kRobe, 0x00400000, 1, 13, 0, kRobeAnimation, 0, 0, 1, "robe"});
  const std::vector<uint8_t> encoded = tiles.encode();
  std::ofstream(m_dir.file("tiledata.mul"), std::ios::binary)
      .write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  LoadTileData();
  std::map<int, datagen::AnimRecordArt> records = datagen::SampleFigureRecords();
  const int direction = 3;
  datagen::AnimRecordArt robe = records.at(GetCorpseAnimFrame(datagen::FigureBodies::kShirtAnimation, direction).animIndex);
  for (uint16_t& colour : robe.palette) colour = colour != 0 ? kRobeColour : 0;
  records[GetCorpseAnimFrame(kRobeAnimation, direction).animIndex] = robe;
  open(records);
  struct Case {
    uint32_t characterListFlags;
    uint16_t shown;
  };
  for (const Case& c : {Case{0, kRobeColour}, Case{0x20, FigureColours::kShirt}}) {
    SetCharacterListFlags(c.characterListFlags);
    m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
    auto* corpse = new Corpse(0x40000400, 0x2006);
    corpse->amount = 400;
    corpse->direction = direction;
    corpse->columnKey = 1;
    corpse->rowKey = 1;
    AddItemToContainer(0x40000401, G::kShirt, 0, 1, 10, 10, corpse->serial, 0);
    AddItemToContainer(0x40000403, kRobe, 0, 1, 20, 10, corpse->serial, 0);
    corpse->layerSerials[5] = 0x40000401;
    corpse->layerSerials[13] = 0x40000403;
    corpse->computeScreenRect();
    corpse->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
    EXPECT_EQ(count(c.shown), 12 * 10) << c.characterListFlags;
    corpse->release();
  }
  SetCharacterListFlags(0);
}

uint32_t g_handClock = 0;
uint32_t HandClock() { return g_handClock; }

// A mobile in the world under the user's pointer (the world view at the window's corner): in war mode
// with a harmful target cursor up it is drawn in its notoriety hue; a click on it that the notoriety
// query refuses drops that highlight, so the next frame shows its own colours. An Alt-click follows
// it, keeping the player's place from it.
class WorldFigureTest : public FigureTest {
 protected:
  void SetUp() override {
    FigureTest::SetUp();
    g_getTickCount = HandClock;
    platform::SetDoubleClickTimeMs(500);
    testsupport::PlacePlayer(1000, 1000, 0);
    SetGameWindowSize(640, 480);
    g_gameAreaPosition = {0, 0};
    CreateOrUpdateObject(0x300, 400, 0, 0, 1003, 1002, 0, 3, 0, 0);
    figure = static_cast<Mobile*>(FindItemBySerial(0x300));
    figure->notoriety = 1;  // innocent
    const Rect box = figure->screenRect;
    g_viewOffset = {box.left - 8, box.top - 8};
    view = new WorldViewGump();
    AddGump(view, nullptr);
    g_worldViewGump = view;
    // A point of the figure's torso, as drawn.
    figure->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
    for (int y = 0; y < kFigureCanvasH && px < 0; ++y)
      for (int x = 0; x < kFigureCanvasW && px < 0; ++x)
        if (at(x, y) == FigureColours::kTorso400) px = x, py = y;
  }
  void TearDown() override {
    g_worldViewGump = nullptr;
    DestroyAllGumps();
    FreeDeadGumps();
    g_targeting = false;
    g_targetCallback = nullptr;
    g_targetRequest.cursorFlags = 0;
    platform::OverrideKeyModifiers(nullptr);
    g_player->warMode = 0;
    g_viewOffset = {0, 0};
    FigureTest::TearDown();
  }
  int drawnInNotorietyHue() {
    m_pixels.assign(kFigureCanvasW * kFigureCanvasH, kFigureBackground);
    figure->draw({0, 0, kFigureCanvasW, kFigureCanvasH});
    return count(static_cast<uint16_t>(0x0400 + 88));  // hue 89, the innocent's
  }
  Mobile* figure = nullptr;
  WorldViewGump* view = nullptr;
  int px = -1, py = -1;
  testsupport::UserHand hand{g_handClock};
};

TEST_F(WorldFigureTest, ARefusedTargetDropsTheHighlight) {
  ASSERT_GE(px, 0);
  g_player->warMode = 1;
  g_optNotorietyQuery = 1;
  BeginTargeting();
  g_targetRequest.cursorFlags = 1;  // harmful
  g_targetCallback = [](WorldObject*) {};
  hand.moveTo(px, py);
  EXPECT_GT(drawnInNotorietyHue(), 0) << "highlighted under the pointer";
  hand.press(px, py);
  MainWndProc(platform::WindowMessage{platform::Msg::LButtonUp, 0, 0, px, py});
  EXPECT_FALSE(g_targeting) << "the target was refused";
  EXPECT_EQ(drawnInNotorietyHue(), 0);
}

TEST_F(WorldFigureTest, AnAltClickFollowsAndKeepsThePlayersPlaceFromTheMobile) {
  ASSERT_GE(px, 0);
  platform::KeyModifiers alt{false, false, true};
  platform::OverrideKeyModifiers(&alt);
  hand.press(px, py);
  hand.release(px, py);
  hand.wait(501);
  platform::OverrideKeyModifiers(nullptr);
  EXPECT_EQ(g_player->following, 1);
  EXPECT_EQ(g_player->followedSerial, 0x300u);
  EXPECT_EQ((std::vector<int>{g_player->followDx, g_player->followDy}), (std::vector<int>{-3, -2}));
}

}  // namespace
