// Mobiles seated on chairs: the frames composed into the seated buffer (its edges, mirroring and
// hues), the facing a seat allows, and a mobile on the data set's chair drawn, framed and picked bent
// into its seat rather than standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "datagen/animations.h"
#include "datagen/art.h"
#include "datagen/body_tables.h"
#include "datagen/figures.h"
#include "datagen/installation.h"
#include "datagen/scene_graphics.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "support/world_model.h"
#include "world/anim_records.h"
#include "world/body_conversion.h"
#include "world/effect_pictures.h"
#include "world/mobile_composite.h"
#include "world/mobile_drawing.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

using datagen::FigureColours;
using G = datagen::SceneGraphics;

constexpr int kSeatCanvasW = 160, kSeatCanvasH = 160;
constexpr uint16_t kSeatBackground = 0x7FFF;
constexpr int kAt = 1003;  // the cell the sitter and the chair share

class SeatedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(datagen::WriteMinimalInstallation(m_dir.path()));
    ASSERT_TRUE(datagen::WriteBodyTableFiles(m_dir.path()));
    testsupport::UseBaseDirectory(m_dir.path());
    ASSERT_TRUE(LoadMobileTypeTable());
    testsupport::LoadSceneTileData(m_dir.path());
    testsupport::ResetWorldModel();
    m_pixels.assign(kSeatCanvasW * kSeatCanvasH, kSeatBackground);
    SetBlitTarget(m_pixels.data(), kSeatCanvasW);
    // The composite outlives each test: a figure drawn earlier may have left it mirrored.
    g_mobileComposite = MobileComposite{};
    for (int h = 0; h < kHueCount; ++h)
      for (int c = 0; c < 32; ++c) g_hueTable[h].colors[c] = static_cast<uint16_t>(0x0400 + h);
  }
  void TearDown() override {
    testsupport::ClearWorldModel();
    ClearAnimRecords();
    CloseDataFiles();
    g_mobileTypes.clear();
    SetBlitTarget(nullptr, 0);
    g_viewOffset = {0, 0};
    g_mobileComposite = MobileComposite{};
    for (HueEntry& e : g_hueTable) e = HueEntry{};
  }
  void open(const std::map<int, datagen::AnimRecordArt>& records) {
    CloseDataFiles();
    ClearAnimRecords();
    ASSERT_TRUE(datagen::WriteAnimFiles(m_dir.path(), "anim.idx", "anim.mul", records));
    OpenDataFiles();
  }
  uint16_t at(int x, int y) const { return m_pixels[y * kSeatCanvasW + x]; }
  // The first window row where a colour shows, -1 when absent.
  int topRow(uint16_t colour) const {
    for (int y = 0; y < kSeatCanvasH; ++y)
      for (int x = 0; x < kSeatCanvasW; ++x)
        if (at(x, y) == colour) return y;
    return -1;
  }
  int count(uint16_t colour) const {
    int n = 0;
    for (uint16_t p : m_pixels) n += p == colour;
    return n;
  }

  testsupport::TempDir m_dir;
  std::vector<uint16_t> m_pixels;
};

// A record of one frame; 'a' grey, 'b' red, 'c' green, 'd' blue.
datagen::AnimRecordArt OneFrame(int16_t centreX, int16_t centreY, std::vector<std::string> rows) {
  datagen::AnimRecordArt art;
  art.palette['a'] = 0x4210;
  art.palette['b'] = 0x6000;
  art.palette['c'] = 0x0300;
  art.palette['d'] = 0x0018;
  art.frames.push_back(datagen::AnimFrameArt{centreX, centreY, std::move(rows)});
  return art;
}

uint16_t Buffer(int row, int column) { return g_mobileComposite.pixels[row * MobileComposite::kWidth + column]; }

TEST_F(SeatedTest, FramesComposeIntoTheBufferWithinItsEdges) {
  // Frame y = -centreY - height + row; frame x = -centreX + column.
  open({{1, OneFrame(0, 79, {"bb", "aa"})},              // rows y -81 (skipped) and -80
        {2, OneFrame(0, -49, {"b"})},                    // y 48: the frame ends there
        {3, OneFrame(0, -49, {"cd", "b"})},              // y 47 drawn, then y 48 ends it
        {4, OneFrame(-28, 0, {"bbbbbbbbbb"})},           // x 28: columns 60.. cut at 63
        {5, OneFrame(0, 0, {"abcd"})}});                 // x 0, count 4, for mirroring
  struct Case {
    const char* what;
    int record;
    bool mirrored;
    std::vector<std::pair<int, int>> filled;  // (row, column) written
    std::vector<uint16_t> colours;
  };
  const Case cases[] = {
      {"a run above row 0 is skipped", 1, false, {{0, 32}, {0, 33}}, {0x4210, 0x4210}},
      {"a run at y 48 ends the frame", 2, false, {}, {}},
      {"runs after the end are never drawn", 3, false, {{127, 32}, {127, 33}}, {0x0300, 0x0018}},
      {"columns past 63 are cut", 4, false, {{80 - 1, 60}, {79, 61}, {79, 62}, {79, 63}}, {0x6000, 0x6000, 0x6000, 0x6000}},
      {"mirrored runs land left of the anchor reversed", 5, true, {{79, 28}, {79, 29}, {79, 30}, {79, 31}},
       {0x0018, 0x0300, 0x6000, 0x4210}},
  };
  for (const Case& c : cases) {
    g_mobileComposite.clear();
    g_mobileComposite.mirrored = c.mirrored;
    const AnimFrameHolder* f = FetchAnimRecordFrame(0, c.record, 0, nullptr);
    ASSERT_NE(f, nullptr) << c.what;
    g_mobileComposite.addFrame(0, *f);
    int written = 0;
    for (uint16_t p : g_mobileComposite.pixels) written += p != 0;
    EXPECT_EQ(written, static_cast<int>(c.filled.size())) << c.what;
    for (size_t i = 0; i < c.filled.size(); ++i)
      EXPECT_EQ(Buffer(c.filled[i].first, c.filled[i].second), c.colours[i]) << c.what << " #" << i;
  }
  g_mobileComposite.mirrored = false;
}

TEST_F(SeatedTest, ComposedHuesTakeTheTableThroughItsLookUp) {
  open({{1, OneFrame(0, 0, {"ab"})}});
  const AnimFrameHolder frame = *FetchAnimRecordFrame(0, 1, 0, nullptr);
  struct Case {
    const char* what;
    uint32_t hue;
    uint16_t grey, red;
  };
  const Case cases[] = {
      {"no hue", 0, 0x4210, 0x6000},
      {"partial hue 1 changes the grey only, from entry 0", 1 | 0x8000, 0x0400, 0x6000},
      {"full hue 3", 3, 0x0402, 0x0402},
      {"a hue past the table draws unhued", 3001, 0x4210, 0x6000},
  };
  for (const Case& c : cases) {
    g_mobileComposite.clear();
    g_mobileComposite.addFrame(c.hue, frame);
    EXPECT_EQ(Buffer(79, 32), c.grey) << c.what;
    EXPECT_EQ(Buffer(79, 33), c.red) << c.what;
  }
}

TEST_F(SeatedTest, TheNearestFacingASeatAllows) {
  struct Case {
    int asked, mask, taken;
  };
  const Case cases[] = {
      {1, 4, 4},   // tries 1, 2, 0, 3, 7 and takes 4
      {2, 2, 2},   // the asked facing
      {3, 8, 6},   // 3, 4, 2, 5, 1, 6
      {7, 1, 0},   // 7 then 0 (wrapping)
      {5, 0, 1},   // no facing allowed: d - 4
      {6, 15, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestAnimDirection(c.asked, c.mask), c.taken) << c.asked << " " << c.mask;
}

TEST_F(SeatedTest, SeatRowsNameTheirGraphics) {
  ASSERT_NE(SeatAt(FindSeatIndex(G::kChair)), nullptr);
  EXPECT_EQ(SeatAt(FindSeatIndex(G::kChair))->mask, 2);
  EXPECT_EQ(SeatAt(FindSeatIndex(4634))->back, 3);
  EXPECT_EQ(SeatAt(FindSeatIndex(2920))->offsetB, 10);
  EXPECT_EQ(FindSeatIndex(2893), -1);
}

// The data set's chair and a mobile of body 400 in the world, the view placed so that the sitter's
// anchor lands at window (80, 120).
class SeatedFigureTest : public SeatedTest {
 protected:
  void SetUp() override {
    SeatedTest::SetUp();
    open(datagen::SampleFigureRecords());
    testsupport::PlacePlayer(1000, 1000, 0);
  }
  StaticItem* chair(int z) {
    auto* item = new Item();
    item->graphic = G::kChair;
    item->enterWorld(kAt, kAt, z);
    return item;
  }
  Mobile* sitter(int z, int direction) {
    auto* m = new Mobile(0x2300, 400, 0);
    m->direction = static_cast<uint8_t>(direction);
    m->drawZ = z;
    m->enterWorld(kAt, kAt, z);
    const int x0 = m->columnKey * 22 + 1, y0 = m->rowKey * 22 - m->drawZ * 4 + 20;
    g_viewOffset = {x0 - 80, y0 - 120};
    return m;
  }
  void draw(Mobile* m) {
    m_pixels.assign(kSeatCanvasW * kSeatCanvasH, kSeatBackground);
    m->computeScreenRect();
    m->draw({0, 0, kSeatCanvasW, kSeatCanvasH});
  }
};

TEST_F(SeatedFigureTest, AMobileOnAChairIsDrawnBentIntoItsSeat) {
  Mobile* standing = sitter(0, 2);
  draw(standing);
  // Standing, the hair tops the 36 rows of the figure above the anchor row 120.
  EXPECT_EQ(topRow(FigureColours::kHair400), 84);
  const int standingHair = count(FigureColours::kHair400);
  standing->release();

  chair(0);
  Mobile* seated = sitter(0, 3);  // facing 3 sits as 2, the chair's facing
  ASSERT_TRUE(UsesMobileComposite(*seated));
  draw(seated);
  // Facings 2 and 3 show the figure's head 12 rows lower and its legs bent 8 columns over.
  EXPECT_EQ(topRow(FigureColours::kHair400), 96);
  EXPECT_EQ(count(FigureColours::kHair400), standingHair);
  EXPECT_GT(count(FigureColours::kLegs400), 0);
  EXPECT_TRUE(seated->hitTest(g_viewOffset.x + 80, g_viewOffset.y + 100));    // the seated face
  EXPECT_FALSE(seated->hitTest(g_viewOffset.x + 80, g_viewOffset.y + 86));    // where the head stood
  // The rectangle leaves room for the bend and the seat.
  EXPECT_LE(seated->screenRect.top, g_viewOffset.y + 84 - 16);
  EXPECT_GE(seated->screenRect.bottom, g_viewOffset.y + 120 + 32);
}

TEST_F(SeatedFigureTest, OnlyAChairWithinOneOfTheMobilesHeightSeatsIt) {
  struct Case {
    int mobileZ, chairZ;
    bool seated;
  };
  for (const Case& c : {Case{10, 12, false}, Case{10, 11, true}, Case{10, 9, true}, Case{10, 8, false}}) {
    StaticItem* seat = chair(c.chairZ);
    Mobile* m = sitter(c.mobileZ, 2);
    EXPECT_EQ(UsesMobileComposite(*m), c.seated) << c.mobileZ << " on " << c.chairZ;
    draw(m);
    EXPECT_EQ(topRow(FigureColours::kHair400), c.seated ? 96 : 84) << c.mobileZ << " on " << c.chairZ;
    m->release();
    seat->release();
  }
}

TEST_F(SeatedFigureTest, MovingOrDeadMobilesDoNotSit) {
  chair(0);
  Mobile* m = sitter(0, 2);
  m->stepFramesLeft = 3;
  EXPECT_FALSE(UsesMobileComposite(*m));
  m->stepFramesLeft = 0;
  m->graphic = 402;  // a ghost
  EXPECT_FALSE(UsesMobileComposite(*m));
  m->graphic = 400;
  EXPECT_TRUE(UsesMobileComposite(*m));
}

// Seats of the special case (3318 allows facings 0 and 4 and lowers the sitter 2 rows more; 6001
// allows every even facing) hold a mobile only while the first word of its queued-move area is set,
// as a jump past a full queue leaves it; a queue drained step by step leaves it 0. The ordinary chair
// holds the mobile either way.
TEST_F(SeatedFigureTest, SpecialSeatsHoldAMobileOnlyWhileItsFirstQueuedMoveWordIsSet) {
  struct Case {
    int graphic;
    int16_t firstWord;
    int hairTop;  // 84 standing
  };
  for (const Case& c : {Case{3318, 0, 84}, Case{3318, 1000, 98}, Case{6001, 0, 84}, Case{6001, 1000, 96},
                        Case{G::kChair, 0, 96}, Case{G::kChair, 1000, 96}}) {
    auto* seat = new Item();
    seat->graphic = static_cast<uint16_t>(c.graphic);
    seat->enterWorld(kAt, kAt, 0);
    Mobile* m = sitter(0, 2);
    m->moveQueue[0].x = c.firstWord;
    EXPECT_EQ(UsesMobileComposite(*m), c.hairTop != 84) << c.graphic << " " << c.firstWord;
    draw(m);
    EXPECT_EQ(topRow(FigureColours::kHair400), c.hairTop) << c.graphic << " " << c.firstWord;
    m->release();
    seat->release();
  }
}

TEST_F(SeatedFigureTest, ASeatedFigureWearsItsClothesInTheirHues) {
  chair(0);
  Mobile* m = sitter(0, 2);
  auto* helm = new Item();
  helm->graphic = G::kHelm;
  helm->hue = 0x21;
  m->layers[6] = helm;
  draw(m);
  // The hued helm tops the seated head and hides its hair.
  EXPECT_EQ(topRow(static_cast<uint16_t>(0x0400 + 0x20)), 96);
  EXPECT_EQ(count(FigureColours::kHair400), 0);
  m->layers[6] = nullptr;
  delete helm;
}

TEST_F(SeatedFigureTest, TheCombatantAndTheChosenMobileShowTheirHues) {
  struct Case {
    const char* what;
    uint32_t combatant, chosen;
    uint16_t skin;
  };
  const Case cases[] = {
      {"the combatant in its notoriety hue (3: 946)", 0x2300, 0, static_cast<uint16_t>(0x0400 + 945)},
      {"the GM's chosen mobile in hue 53", 0, 0x2300, static_cast<uint16_t>(0x0400 + 52)},
      {"another serial chosen", 0x2301, 0x2301, FigureColours::kSkin400},
  };
  for (const Case& c : cases) {
    Mobile* m = sitter(0, 2);
    m->notoriety = 3;
    g_combatant = c.combatant;
    g_gmCallSelection = c.chosen;
    draw(m);
    EXPECT_GT(count(c.skin), 0) << c.what;
    m->release();
  }
  g_combatant = 0;
  g_gmCallSelection = 0;
}

// A seat with a back (2896: facing 0, back 1) is drawn again over its sitter, but only its half
// behind the sitter: up to one column right of its centre line.
TEST_F(SeatedFigureTest, ASeatsBackIsDrawnOverItsSitter) {
  constexpr uint16_t kBackedSeat = 2896, kSeatColour = 0x0011;
  datagen::ArtFiles art;
  datagen::AsciiArt seat{{}, {{'s', kSeatColour}}};
  for (int y = 0; y < 60; ++y) seat.rows.push_back(std::string(30, 's'));
  art.records[0x4000u + kBackedSeat] = datagen::EncodeRleArt(seat);
  CloseDataFiles();
  ASSERT_TRUE(datagen::WriteArtFiles(m_dir.path(), art));
  OpenDataFiles();
  auto* item = new Item();
  item->graphic = item->displayGraphic = kBackedSeat;
  item->enterWorld(kAt, kAt, 0);
  Mobile* m = sitter(0, 0);
  ASSERT_TRUE(UsesMobileComposite(*m));
  item->computeScreenRect();
  const int centre = (item->screenRect.left + item->screenRect.right) / 2 - g_viewOffset.x;
  draw(m);
  int seatLeft = kSeatCanvasW, seatRight = -1;
  for (int y = 0; y < kSeatCanvasH; ++y)
    for (int x = 0; x < kSeatCanvasW; ++x)
      if (at(x, y) == kSeatColour) {
        seatLeft = std::min(seatLeft, x);
        seatRight = std::max(seatRight, x);
      }
  ASSERT_GE(seatRight, 0) << "the back is drawn";
  EXPECT_EQ(seatRight, centre);  // the clip's right edge is the centre line plus 1
  EXPECT_EQ(seatLeft, item->screenRect.left - g_viewOffset.x);
  EXPECT_GT(count(FigureColours::kSkin400), 0);  // the sitter shows beside it
}

// An effect picture attached to a figure widens and heightens its rectangle about its centre until
// the picture fits, so that redrawing the figure redraws the picture too; standing or seated alike.
TEST_F(SeatedFigureTest, AttachedPicturesWidenTheFiguresRectangle) {
  constexpr uint16_t kWide = 0x3700;
  datagen::ArtFiles art;
  datagen::AsciiArt wide{{}, {{'w', 0x7C00}}};
  for (int y = 0; y < 100; ++y) wide.rows.push_back(std::string(80, 'w'));
  art.records[0x4000u + kWide] = datagen::EncodeRleArt(wide);
  CloseDataFiles();
  ASSERT_TRUE(datagen::WriteArtFiles(m_dir.path(), art));
  OpenDataFiles();
  for (bool seated : {false, true}) {
    StaticItem* seat = seated ? chair(0) : nullptr;
    Mobile* m = sitter(0, 2);
    m->computeScreenRect();
    const Rect bare = m->screenRect;
    EffectPicture picture;
    picture.graphic = kWide;
    AttachEffectPicture(*m, &picture);
    m->computeScreenRect();
    const Rect widened = m->screenRect;
    EXPECT_EQ(widened.right - widened.left, bare.right - bare.left + ((80 - (bare.right - bare.left)) >> 1) * 2) << seated;
    EXPECT_EQ(widened.left + widened.right, bare.left + bare.right) << seated;
    EXPECT_GE(widened.bottom - widened.top, 99) << seated;
    // Texts over the figure add back how far the picture raised its top.
    EXPECT_EQ(widened.top + m->overheadOffset, bare.top) << seated;
    DetachEffectPicture(*m, &picture);
    m->release();
    if (seat) seat->release();
  }
}

}  // namespace
