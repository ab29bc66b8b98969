/*
 * Checks the lighting from its integer darkness arithmetic up to the pixels of a presented frame.
 * Levels, tint codes, light numbers, anchors and cover are compared with worked-out values. Small
 * generated shapes are then loaded and passes drawn over a uniformly filled canvas, so that a
 * pixel follows from the level, the shape's intensity and the tint. Further tests draw without
 * shape files, into the ring-shaped back buffer and through whole frames. Loaded shapes, the view
 * offset and the facet width are global, so they must be set before anything is placed or drawn
 * and reset afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "datagen/lights.h"
#include "graphics/dirty_rects.h"
#include "graphics/light_tables.h"
#include "gump/gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/dialog.h"
#include "platform/presenter.h"
#include "settings/options.h"
#include "shell/frame.h"
#include "support/temp_dir.h"
#include "text/bark_gump.h"
#include "view/lights.h"
#include "view/view_fixture.h"
#include "world/terrain.h"

namespace {

// Deliberately no multiple of the pass's 64 x 48 blocks: a full pass ends in blocks only 22 pixels
// wide and 14 high.
constexpr int kLightCanvasW = 150, kLightCanvasH = 110;

// The darkness rule itself: floor(c * (32 - k) / 32).
int Dark(int c, int k) { return c * (32 - k) / 32; }
// Darkens each five-bit channel by its own amount and packs the pixel again. A full channel under
// darkness 12 becomes 31 * 20 / 32 = 19, under 0 it stays 31, and under 31 it reaches 0.
uint16_t Dark555(uint16_t p, int kr, int kg, int kb) {
  return static_cast<uint16_t>(Dark((p >> 10) & 31, kr) << 10 | Dark((p >> 5) & 31, kg) << 5 | Dark(p & 31, kb));
}

// An 11 x 7 shape of every intensity, wider than high.
datagen::LightGrid Varied() {
  // Rows come first: seven rows of eleven, read as grid[y][x].
  datagen::LightGrid grid(7, std::vector<uint8_t>(11));
  for (int y = 0; y < 7; ++y) {
    // Wraps at 32 to stay in the valid range. Later tests lean on single values: grid[0][1] is 3
    // and grid[1][0] is 5.
    for (int x = 0; x < 11; ++x) grid[y][x] = static_cast<uint8_t>((x * 3 + y * 5) % 32);
  }
  return grid;
}
// 31 is the strongest intensity, enough to lift any darkness completely in the plain pass.
datagen::LightGrid Full() { return datagen::LightGrid(4, std::vector<uint8_t>(4, 31)); }
// 200 lies far outside the range 0 to 31, to show how such bytes are taken.
datagen::LightGrid OverBright() { return datagen::LightGrid(3, std::vector<uint8_t>(3, 200)); }

// A light whose box has its top-left corner at (left, top): anchored as the player is, at cell
// (0, 0) with the step offsets placing it.
LightSourceView LightAt(uint16_t graphic, int32_t lightWord, int left, int top, int width, int height) {
  // Undoes the player's anchor and the centring of the box. For left 58 and width 11, stepX is 62,
  // the anchor is 63, and 63 - 5 is 58 again. For top 42 and height 7, stepY is 47, the anchor is
  // 67, and 67 - 3 - 22 is 42. This holds only while the view offset and the facet width are 0,
  // and width and height must be those of the shape that gets drawn.
  LightSourceView source;
  source.graphic = graphic;
  source.lightWord = lightWord;
  source.kind = LightAnchorKind::Player;
  source.stepX = left + width / 2 - 1;
  source.stepY = top + height / 2 + 22 - 20;
  return source;
}

// Gives tests shapes 1, 2 and 5. Entries 3 and 4 between them are absent.
class LightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // LightAt counts on both of these being zero.
    g_viewOffset = {0, 0};
    g_facetWidth = 0;
    ASSERT_TRUE(datagen::WriteLightFiles(dir.path(), {{1, Varied()}, {2, Full()}, {5, OverBright()}}));
    LoadLightShapeFiles(dir.file("lightidx.mul"), dir.file("light.mul"));
  }
  void TearDown() override {
    FreeLightShapes();
    g_viewOffset = {0, 0};
    g_facetWidth = 0;
  }

  // Hands back the whole canvas, not just the rectangle, so that a test can also see what the pass
  // left alone.
  std::vector<uint16_t> Pass(const Rect& rect, bool coloured, LightPassInputs inputs, uint16_t fill = 0x7FFF) {
    std::vector<uint16_t> canvas(kLightCanvasW * kLightCanvasH, fill);
    RenderLightPass(rect, canvas.data(), 0, kLightCanvasW, coloured, inputs);
    return canvas;
  }

  testsupport::TempDir dir;
};

// The personal level is 0, so the block darkness is simply the global level. The sources are held
// as a span: the caller's array must live until the pass has run.
LightPassInputs Inputs(int global, std::span<const LightSourceView> sources = {}) {
  LightPassInputs inputs;
  inputs.levels = {global, 0};
  inputs.sources = sources;
  return inputs;
}

// The rows without dark nights fit global less personal, held to 0 to 31: 40/0 gives 31 and 3/9
// gives 0. Death gives 0 whatever the levels are. With dark nights the two passes part: 20/0 gives
// 30 coloured and 24 plain, 12/0 gives 30 and 12.
TEST(LightLevels, BlockDarknessFollowsTheLevels) {
  struct Case {
    int global, personal;
    bool darkNights, dead;
    int coloured, plain;
  } cases[] = {
      {20, 0, true, false, 30, 24},  {13, 9, true, false, 4, 8},   {13, 16, true, false, 0, 6},
      {12, 0, true, false, 30, 12},  {12, 0, false, false, 12, 12}, {20, 0, false, false, 20, 20},
      {40, 0, false, false, 31, 31}, {3, 9, false, false, 0, 0},   {20, 0, true, true, 0, 0},
      {31, -5, false, true, 0, 0},   {14, 11, true, false, 3, 3},  {13, 12, true, false, 1, 0},
  };
  for (const Case& c : cases) {
    const LightLevels levels{c.global, c.personal};
    EXPECT_EQ(ColoredBlockDarkness(levels, c.darkNights, c.dead), c.coloured)
        << c.global << "/" << c.personal << " dark nights " << c.darkNights << " dead " << c.dead;
    EXPECT_EQ(PlainBlockDarkness(levels, c.darkNights, c.dead), c.plain)
        << c.global << "/" << c.personal << " dark nights " << c.darkNights << " dead " << c.dead;
  }
}

TEST(LightLevels, TablesDarkenByTheRule) {
  for (int k = 0; k < 32; ++k) {
    for (int c = 0; c < 32; ++c) {
      // This table is indexed by darkness first, the three channel tables below by colour first.
      ASSERT_EQ(g_darknessTable[k][c], Dark(c, k));
      // The channel tables hold values already shifted into place, so or-ing them gives a pixel.
      // Multiplying by 0x421 copies one value into all three channels: colour 31 under darkness 12
      // is 19, and 19 * 0x421 is 0x4E73.
      ASSERT_EQ(g_darkenRed[c][k] | g_darkenGreen[c][k] | g_darkenBlue[c][k], Dark(c, k) * 0x421);
    }
  }
}

TEST(LightLevels, TintCodeByGraphic) {
  struct Case {
    uint16_t graphic;
    // 666 is what a graphic without a tint of its own gets, and it lights white. Neighbours such
    // as 2580 and 2581 pin the end of a range, and 6225 between 6217 and 6234 a gap inside one.
    int code;
  } cases[] = {
      {100, 666},   {4012, 30},   {4017, 60},   {5703, 61},   {6587, 40},   {7979, 40},   {2555, 30},
      {2580, 30},   {2581, 666},  {2856, 666},  {3553, 31},   {3562, 31},   {6217, 61},   {6225, 666},
      {6234, 61},   {6522, 60},   {6570, 666},  {6582, 60},   {7885, 1},    {7891, 666},  {8148, 2},
      {3948, 2},    {3629, 62},   {3633, 40},   {3676, 6},    {3690, 6},    {4846, 31},   {4941, 31},
      {12394, 31},  {13371, 31},  {13644, 31},  {14612, 1},   {14633, 1},   {14662, 6},   {14694, 666},
      {14714, 6},   {14732, 31},  {15874, 1},   {15883, 1},   {15911, 31},  {15930, 31},  {15931, 666},
  };
  for (const Case& c : cases) EXPECT_EQ(GetLightTintCode(c.graphic), c.code) << c.graphic;
}

TEST(LightLevels, LightNumberOfASource) {
  LightSourceView plain;
  plain.graphic = 100;
  plain.lightWord = 7;
  plain.quality = 9;
  EXPECT_EQ(GetLightNumber(plain, false), 7);
  // With this flag the number comes from quality (9) instead of lightWord (7).
  plain.tileFlags = 0x10;
  EXPECT_EQ(GetLightNumber(plain, false), 9);
  LightSourceView fixed = plain;
  fixed.graphic = 15880;
  // In the coloured pass the fixed graphic outranks even the flag. The plain pass ignores the
  // graphic and keeps 9.
  EXPECT_EQ(GetLightNumber(fixed, true), 2);
  EXPECT_EQ(GetLightNumber(fixed, false), 9);
  fixed.graphic = 14612;
  EXPECT_EQ(GetLightNumber(fixed, true), 2);
}

TEST_F(LightTest, AnchorsOfObjectsMobilesAndThePlayer) {
  g_viewOffset = {100, 200};
  g_facetWidth = 50;
  LightSourceView object;
  object.kind = LightAnchorKind::Object;
  object.columnKey = 10;
  object.rowKey = 20;
  object.z = 5;
  int32_t x = 0, y = 0;
  GetLightAnchor(object, x, y);
  // An object's column key is used as it is, without adding the facet width: 10 * 22 - 100 is 120.
  EXPECT_EQ(x, 220 - 100);
  // Each unit of z lifts the anchor 4 pixels: 440 - 20 - 200 + 43 is 263.
  EXPECT_EQ(y, 440 - 20 - 200 + 43);
  LightSourceView mobile;
  mobile.kind = LightAnchorKind::Mobile;
  mobile.x = 12;
  mobile.y = 8;
  mobile.z = 3;
  mobile.stepX = 6;
  mobile.stepY = -4;
  GetLightAnchor(mobile, x, y);
  // A mobile's step offsets are subtracted and the facet width is added to x - y: 22 * 54 - 6 -
  // 100 + 1 is 1083.
  EXPECT_EQ(x, 22 * (12 - 8 + 50) - 6 - 100 + 1);
  EXPECT_EQ(y, 22 * 20 - 12 + 4 - 200 + 20);
  mobile.kind = LightAnchorKind::Player;
  GetLightAnchor(mobile, x, y);
  // The same fields with the player's kind: the step offsets are now added, giving 1095 instead of
  // 1083.
  EXPECT_EQ(x, 22 * (12 - 8 + 50) + 6 - 100 + 1);
  EXPECT_EQ(y, 22 * 20 - 12 - 4 - 200 + 20);
  // The box centres the shape on the anchor, 22 pixels up.
  object.lightWord = 1;
  Rect box{};
  LightShape shape;
  ASSERT_TRUE(GetLightBox(object, false, box, shape));
  // Halves are rounded down, 11 / 2 to 5 and 7 / 2 to 3, so the box is (115, 238)-(126, 245).
  EXPECT_EQ(box, (Rect{120 - 5, 263 - 3 - 22, 120 - 5 + 11, 263 - 3 - 22 + 7}));
  // Numbers from 100 up have no shape, which is a different refusal from the absent entry tested
  // next.
  object.lightWord = 100;
  EXPECT_FALSE(GetLightBox(object, false, box, shape));
  object.lightWord = 3;  // absent entry
  EXPECT_FALSE(GetLightBox(object, false, box, shape));
}

TEST(LightShapes, EntriesAreUsedOnlyAsTheFilesAllow) {
  std::vector<uint8_t> data(100, 7);
  // Builds a 12-byte index entry, low byte first: a 32-bit offset and length, then a 16-bit width
  // and height.
  auto entry = [](uint32_t offset, uint32_t length, uint16_t width, uint16_t height) {
    std::vector<uint8_t> bytes;
    for (uint32_t v : {offset, length}) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    for (uint16_t v : {width, height}) {
      bytes.push_back(static_cast<uint8_t>(v));
      bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> entry;
    bool present;
  } cases[] = {
      {"a shape inside the data", entry(10, 12, 4, 3), true},
      {"one ending at the data's end", entry(88, 12, 3, 4), true},
      {"longer than its grid", entry(0, 20, 4, 3), true},
      {"a grid larger than its length", entry(10, 11, 4, 3), false},
      {"past the data's end", entry(90, 12, 4, 3), false},
      {"an absent entry", entry(0xFFFFFFFF, 0, 0, 0), false},
      {"an offset near 4 GB", entry(0xFFFFFFF0, 12, 4, 3), false},
      {"no width", entry(10, 12, 0, 3), false},
      {"no height", entry(10, 12, 4, 0), false},
  };
  // The data is 100 bytes long, so offset 88 with length 12 just fits, while 90 with 12 would end
  // at 102. A 4 x 3 grid needs 12 bytes: a length of 11 is too short, and 20 is accepted.
  for (const Case& c : cases) {
    // Four entries filled with 0xFF, which reads as absent. The one under test goes in as number
    // 3, so the number must be multiplied out correctly to find it.
    std::vector<uint8_t> index(12 * 4, 0xFF);
    std::copy(c.entry.begin(), c.entry.end(), index.begin() + 12 * 3);
    LightShape shape = LightShapeFromFiles(index, data, 3);
    EXPECT_EQ(shape.intensities != nullptr, c.present) << c.what;
  }
  // The entry itself is good, as number 0 shows. The refusals of 1, of -1 and of the span cut to
  // 11 bytes therefore come from the number or the cut.
  std::vector<uint8_t> index = entry(10, 12, 4, 3);
  EXPECT_NE(LightShapeFromFiles(index, data, 0).intensities, nullptr);
  EXPECT_EQ(LightShapeFromFiles(index, data, 1).intensities, nullptr) << "past the index";
  EXPECT_EQ(LightShapeFromFiles(index, data, -1).intensities, nullptr);
  EXPECT_EQ(LightShapeFromFiles(std::vector<uint8_t>(12 * 101, 0), data, 100).intensities, nullptr) << "100 and more";
  EXPECT_EQ(LightShapeFromFiles(std::span<const uint8_t>(index).first(11), data, 0).intensities, nullptr)
      << "a cut entry";
}

TEST_F(LightTest, ThePlainPassDarkensAndTheLightBrightens) {
  const datagen::LightGrid grid = Varied();
  const LightSourceView light = LightAt(100, 1, 58, 42, 11, 7);
  const LightSourceView sources[] = {light};
  const std::vector<uint16_t> canvas = Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, false, Inputs(10, sources));
  for (int y = 0; y < kLightCanvasH; ++y) {
    for (int x = 0; x < kLightCanvasW; ++x) {
      int k = 10;
      // Inside the box the intensity is taken off the darkness, never below 0. At (59, 42) it is
      // 3, so the darkness is 7 and a full channel shows 31 * 25 / 32 = 24.
      if (x >= 58 && x < 69 && y >= 42 && y < 49) k = std::max(0, 10 - grid[y - 42][x - 58]);
      ASSERT_EQ(canvas[y * kLightCanvasW + x], Dark555(0x7FFF, k, k, k)) << x << "," << y;
    }
  }
}

TEST_F(LightTest, ALightStraddlingBlocksEqualsTheSameLightInOneBlock) {
  // Box (58, 42)-(69, 49) crosses the block edges at x = 64 and y = 48 of a pass from (0, 0); the
  // pass from (30, 20) holds it in its first block.
  const LightSourceView sources[] = {LightAt(4012, 1, 58, 42, 11, 7)};
  for (bool coloured : {false, true}) {
    const std::vector<uint16_t> straddling =
        Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, coloured, Inputs(17, sources), 0x5AD6);
    // Blocks are counted from the rectangle's own corner, so this one is exactly a single 64 x 48
    // block. The fill has 22 in each channel, leaving room to see changes both ways.
    const std::vector<uint16_t> whole = Pass(Rect{30, 20, 30 + 64, 20 + 48}, coloured, Inputs(17, sources), 0x5AD6);
    for (int y = 20; y < 68; ++y) {
      for (int x = 30; x < 94; ++x)
        ASSERT_EQ(straddling[y * kLightCanvasW + x], whole[y * kLightCanvasW + x]) << x << "," << y;
    }
    // Two passes that both lost the light would agree as well. Pixel (64, 45) lies inside the box
    // and pixel 0 outside, so they must differ.
    EXPECT_NE(straddling[45 * kLightCanvasW + 64], straddling[0]) << "the light shows";
  }
}

TEST_F(LightTest, ColouredLightsTintTheirChannels) {
  struct Case {
    uint16_t graphic;
    int red, green, blue;  // darkness of each channel under full intensity from darkness 12
  } cases[] = {
      {100, 0, 0, 0},      // white
      {7885, 12, 0, 12},   // green: red and blue unchanged however bright
      {4012, 0, 0, 12},    // orange: C1 31, then half of it on green
      {8148, 0, 0, 0},     // blue-white: 15 off red and green, 31 off blue
      {3676, 4, 12, 0},    // violet: C4 8 off red, C3 28 off blue
      {3629, 0, 0, 0},     // soft white: C2 27
      {6587, 0, 12, 12},   // red
      {4017, 0, 0, 12},    // yellow: C3 28
      {3553, 0, 0, 12},    // soft orange: C3 28, 14 off green
  };
  for (const Case& c : cases) {
    // Shape 2 is full everywhere, so (21, 21) shows the strongest effect of the tint, while (21,
    // 19) just above the box must keep the plain darkness 12.
    const LightSourceView sources[] = {LightAt(c.graphic, 2, 20, 20, 4, 4)};
    const std::vector<uint16_t> canvas = Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, true, Inputs(12, sources));
    EXPECT_EQ(canvas[21 * kLightCanvasW + 21], Dark555(0x7FFF, c.red, c.green, c.blue)) << c.graphic;
    EXPECT_EQ(canvas[19 * kLightCanvasW + 21], Dark555(0x7FFF, 12, 12, 12)) << c.graphic;
  }
  // A smaller intensity follows the curves: orange at n = 5 takes 8 off red and 4 off green.
  const LightSourceView sources[] = {LightAt(4012, 1, 0, 0, 11, 7)};
  const std::vector<uint16_t> canvas = Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, true, Inputs(12, sources));
  // Guards the expectation below against a change of the shape. With 8 and 4 taken off, the
  // channels become 27, 23 and 19.
  ASSERT_EQ(Varied()[1][0], 5);
  EXPECT_EQ(canvas[1 * kLightCanvasW + 0], Dark555(0x7FFF, 12 - 8, 12 - 4, 12));
}

TEST_F(LightTest, TheColouredPassUsesLightTwoForTheFixedGraphics) {
  // Graphic 15880 names light 1 but always shows light 2 (4 x 4, full) in the coloured pass.
  const LightSourceView sources[] = {LightAt(15880, 1, 40, 40, 4, 4)};
  const std::vector<uint16_t> coloured = Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, true, Inputs(12, sources));
  EXPECT_EQ(coloured[41 * kLightCanvasW + 41], Dark555(0x7FFF, 12, 0, 12));  // tint 1, green
  // Inside the larger box of light 1 but outside that of light 2. The plain pass below lights this
  // same pixel, so it tells which shape was used.
  EXPECT_EQ(coloured[39 * kLightCanvasW + 38], Dark555(0x7FFF, 12, 12, 12));
  // The plain pass shows light 1 (11 x 7) round the same anchor: its box starts at (37, 39).
  const std::vector<uint16_t> plain = Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, false, Inputs(12, sources));
  ASSERT_EQ(Varied()[0][1], 3);
  // The anchor is (42, 64), and 42 - 5 and 64 - 3 - 22 give the corner (37, 39). This pixel is one
  // to the right, where the intensity of 3 leaves 12 - 3 = 9.
  EXPECT_EQ(plain[39 * kLightCanvasW + 38], Dark555(0x7FFF, 9, 9, 9));
}

TEST_F(LightTest, BytesAboveFullLightCountAsFull) {
  const LightSourceView sources[] = {LightAt(4012, 5, 10, 10, 3, 3)};
  for (bool coloured : {false, true}) {
    const std::vector<uint16_t> canvas = Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, coloured, Inputs(20, sources));
    // 200 counts as 31. The plain pass goes from 20 down to 0. Orange takes 31 off red and half of
    // that, 15, off green, leaving 0 and 5, and does not touch blue.
    EXPECT_EQ(canvas[11 * kLightCanvasW + 11], coloured ? Dark555(0x7FFF, 0, 5, 20) : 0x7FFF);
  }
}

TEST_F(LightTest, ACoveredSourceCastsNoLight) {
  LightSourceView light = LightAt(100, 2, 20, 20, 4, 4);
  // The same light uncovered would clear the darkness at this pixel completely, so 12 can only
  // mean that it was left out.
  light.covered = true;
  const LightSourceView sources[] = {light};
  for (bool coloured : {false, true}) {
    const std::vector<uint16_t> canvas = Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, coloured, Inputs(12, sources));
    EXPECT_EQ(canvas[21 * kLightCanvasW + 21], Dark555(0x7FFF, 12, 12, 12));
  }
}

TEST(LightLevels, WhatCoversALightFromTheSouthEast) {
  struct Case {
    const char* what;
    // The first field is the object's z, against a light at z 10. The limit is 5 above: 15 covers
    // and 14 does not. The flag 0x4 rules out an item but not land.
    LightCoverCandidate object;
    bool covers;
  } cases[] = {
      {"a floor 20 above", {30, false, false, false, false, 0}, true},
      {"land 20 above", {30, true, false, false, false, 0x4}, true},
      {"a floor 5 above", {15, false, false, false, false, 0}, true},
      {"a floor 4 above", {14, false, false, false, false, 0}, false},
      {"something below", {0, false, false, false, false, 0}, false},
      {"a mobile above", {30, false, true, false, false, 0}, false},
      {"a band object above", {30, false, false, true, false, 0}, false},
      {"a hidden floor above", {30, false, false, false, true, 0}, false},
      {"an item that does not shade", {30, false, false, false, false, 0x4}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLightCover(10, c.object), c.covers) << c.what;
}

TEST_F(LightTest, OutputIs565WhenTheBufferIs) {
  const LightSourceView sources[] = {LightAt(7885, 2, 20, 20, 4, 4)};
  LightPassInputs inputs = Inputs(8, sources);
  inputs.use565 = true;
  for (bool coloured : {false, true}) {
    // The fill has red and blue full and no green, which makes the effect of a green light visible
    // by its absence.
    const std::vector<uint16_t> canvas = Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, coloured, inputs, 0x7C1F);
    const int dark = Dark(31, 8);
    EXPECT_EQ(canvas[5 * kLightCanvasW + 5], dark << 11 | dark) << "each channel darkened by its own value, packed 565";
    // Green light has nothing to brighten in this pixel, so it stays at 23 in red and blue. The
    // plain light lifts both back to 31, which is 0xF81F in 565.
    EXPECT_EQ(canvas[21 * kLightCanvasW + 21], coloured ? (dark << 11 | dark) : 0xF81F);
  }
  inputs = Inputs(0);
  inputs.use565 = true;
  // Green has six bits here but only five to fill them with, so its lowest bit stays clear: white
  // becomes 0xFFDF, not 0xFFFF.
  EXPECT_EQ(Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, true, inputs)[77], 0xFFDF) << "darkness 0 still repacks";
  EXPECT_EQ(Pass(Rect{0, 0, kLightCanvasW, kLightCanvasH}, true, Inputs(0))[77], 0x7FFF);
}

TEST_F(LightTest, OnlyTheRectangleIsTouched) {
  // Darkness 31 turns even a full channel to 0, so a touched pixel is black. The 80 x 50 rectangle
  // is larger than one block but no multiple, so its cut blocks must not spill over the edge.
  const std::vector<uint16_t> canvas = Pass(Rect{10, 20, 90, 70}, false, Inputs(31));
  for (int y = 0; y < kLightCanvasH; ++y) {
    for (int x = 0; x < kLightCanvasW; ++x) {
      const bool inside = x >= 10 && x < 90 && y >= 20 && y < 70;
      ASSERT_EQ(canvas[y * kLightCanvasW + x], inside ? 0 : 0x7FFF) << x << "," << y;
    }
  }
}

class LightFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder holds a pointer to this fixture, so it has to be taken off again before the
    // fixture goes.
    platform::SetMessageBoxRecorder([this](const platform::MessageBoxCall& call) { boxes.push_back(call); });
  }
  void TearDown() override {
    platform::SetMessageBoxRecorder(nullptr);
    FreeLightShapes();
  }
  std::vector<platform::MessageBoxCall> boxes;
};

TEST_F(LightFilesTest, MissingFilesShowTheFileErrorAndThePassesStillDarken) {
  testsupport::TempDir dir;
  LoadLightShapeFiles(dir.file("lightidx.mul"), dir.file("light.mul"));
  // One box for each of the two files: failing on the index does not stop the other from being
  // tried.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "File Error");
  EXPECT_NE(boxes[0].text.find("Failed to open file"), std::string::npos);
  EXPECT_NE(boxes[0].text.find("lightidx.mul"), std::string::npos);
  EXPECT_EQ(GetLightShape(1).intensities, nullptr);
  const LightSourceView sources[] = {LightAt(100, 1, 0, 0, 11, 7)};
  std::vector<uint16_t> canvas(64 * 48, 0x7FFF);
  // The source names a shape that was not loaded. The pass must skip it and still darken the block
  // by 16.
  RenderLightPass(Rect{0, 0, 64, 48}, canvas.data(), 0, 64, true, Inputs(16, sources));
  EXPECT_EQ(canvas[2 * 64 + 2], Dark555(0x7FFF, 16, 16, 16));
}

class LightRingTest : public viewtest::ViewTest {};

TEST_F(LightRingTest, ThePassLightsGamePixelsWhateverTheRingStart) {
  // The start is zero, inside a row, and three pixels short of a full 640 x 480, so the same
  // rectangle lies differently in the back buffer each time.
  for (int64_t start : {int64_t{0}, int64_t{640 * 7 + 300}, int64_t{640 * 480 - 3}}) {
    // Comes before the painting, since the start decides where in the buffer a game pixel lives.
    SetRingStart(start);
    viewtest::PaintGameWindow([](int x, int y) { return static_cast<uint16_t>((x * 7 + y * 13) & 0x7FFF); });
    const Rect rect{200, 100, 330, 200};
    std::optional<ptrdiff_t> origin = RingOriginOfRect(rect);
    ASSERT_TRUE(origin);
    RenderLightPass(rect, g_backBuffer, *origin, g_backBufferSize.width, true, Inputs(9));
    // Looks ten pixels beyond the rectangle on each side, to catch rows written at a wrong place
    // after a wrap.
    for (int y = 90; y < 210; ++y) {
      for (int x = 190; x < 340; ++x) {
        const uint16_t painted = static_cast<uint16_t>((x * 7 + y * 13) & 0x7FFF);
        const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        ASSERT_EQ(viewtest::GamePixel(x, y), inside ? Dark555(painted, 9, 9, 9) : painted) << start << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(LightRingTest, InvalidatingALightListsItsBox) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteLightFiles(dir.path(), {{1, Varied()}}));
  LoadLightShapeFiles(dir.file("lightidx.mul"), dir.file("light.mul"));
  // The anchor counts the facet's width in; the light sits at x - y = -width, where the view starts.
  const int32_t facetWidth = g_facetWidth;
  g_facetWidth = 0;
  InvalidateLightRect(LightAt(100, 1, 58, 42, 11, 7));
  // Light 100 has no shape and so no box. It must add nothing to the list.
  InvalidateLightRect(LightAt(100, 100, 58, 42, 11, 7));
  // Restored before the check, so the global is right again even when the check fails.
  g_facetWidth = facetWidth;
  EXPECT_EQ(viewtest::ListedRects(), (std::vector<Rect>{{58, 42, 69, 49}}));
  FreeLightShapes();
}

// The frame lights every redrawn rectangle with the world's levels (none yet: darkness 0), which
// turns its pixels into the presentation layout.
class LightFrameTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    viewtest::ViewTest::SetUp();
    auto presenter = std::make_unique<platform::CapturePresenter>();
    // Fetched before the move below hands the presenter over. The pointer is good only until
    // TearDown sets another presenter.
    capture = presenter.get();
    SetPresenter(std::move(presenter));
    CreateWorldViewGump();
    CreateGameConnection();
    // Swallows whatever messages the frames produce.
    SetGameMessageSink([](std::span<const uint8_t>) {});
  }
  void TearDown() override {
    g_optColoredLighting = 1;
    SetGameMessageSink(nullptr);
    ShutdownConnections();
    DestroyBarkGumps();
    // The tree owns the world view and whatever the frames added (the menubar kept in front).
    DestroyAllGumps();
    SetPresenter(nullptr);
    viewtest::ViewTest::TearDown();
  }
  platform::CapturePresenter* capture = nullptr;
};

TEST_F(LightFrameTest, RedrawnRectanglesLeaveThePassIn565) {
  for (uint8_t coloured : {1, 0}) {
    g_optColoredLighting = coloured;
    g_use565 = 0;
    // Draws off what is pending while the 565 switch is off, so that the second frame redraws only
    // the rectangle added below.
    RenderFrame();  // whatever is pending
    SetRingStart(640 * 100 + 33);
    // Painted after the ring start is set and straight into the buffer, without listing anything
    // for redrawing.
    viewtest::PaintGameWindow([](int, int) { return uint16_t{0x7FFF}; });
    g_use565 = 1;
    Rect r{600, 470, 640, 480};
    AddDirtyRect(&r);
    RenderFrame();
    // 0xFFDF is white repacked at darkness 0, proof that the rectangle went through the pass.
    // Column 599 is the first one outside it and keeps the painted value.
    EXPECT_EQ(capture->pixel(620, 475), 0xFFDF) << "coloured " << int(coloured);
    EXPECT_EQ(capture->pixel(599, 475), 0x7FFF) << "not redrawn";
  }
}

}  // namespace
