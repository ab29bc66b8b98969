#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/random.h"
#include "datagen/gump_art.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_fixture.h"
#include "view/gump_art_source.h"

namespace gumptest {
namespace {

datagen::IndexedRecord Block(int w, int h, uint16_t colour) {
  datagen::AsciiArt art;
  art.legend['#'] = colour;
  for (int y = 0; y < h; ++y) art.rows.push_back(std::string(static_cast<size_t>(w), '#'));
  return datagen::GumpArtRecord(art);
}

// Colour of art n in these sets: its number, so a pixel tells which piece is there.
uint16_t C(int art) { return static_cast<uint16_t>(art); }

using Sizes = std::map<int, std::pair<int, int>>;

class ArtCompositionTest : public GumpTest {
 protected:
  void use(const Sizes& sizes) {
    std::map<uint32_t, datagen::IndexedRecord> records;
    for (const auto& [art, size] : sizes) records[static_cast<uint32_t>(art)] = Block(size.first, size.second, C(art));
    source.reset();  // its destructor clears the source: before the next one is set
    source = std::make_unique<viewtest::GumpFilesSource>(records);
  }
  void TearDown() override {
    source.reset();
    GumpTest::TearDown();
  }
  static uint16_t at(const Bitmap16& b, int x, int y) { return b.pixels[static_cast<size_t>(y) * b.width + x]; }
  static bool blank(const Bitmap16& b) {
    for (uint16_t p : b.pixels) {
      if (p) return false;
    }
    return true;
  }
  std::unique_ptr<viewtest::GumpFilesSource> source;
};

TEST_F(ArtCompositionTest, ABarWithoutItsMiddleDrawsNothing) {
  use({{10, {4, 6}}, {12, {4, 6}}});
  Bitmap16 b(30, 6);
  DrawThreePieceBar(10, b);
  EXPECT_TRUE(blank(b));
  use({{10, {4, 6}}, {11, {5, 6}}, {12, {4, 6}}});
  DrawThreePieceBar(10, b);
  EXPECT_EQ(at(b, 0, 0), C(10));
  EXPECT_EQ(at(b, 4, 0), C(11));
  EXPECT_EQ(at(b, 25, 5), C(11));  // the last middle runs under the right piece's place, which covers it
  EXPECT_EQ(at(b, 26, 0), C(12));
  EXPECT_EQ(at(b, 29, 5), C(12));
}

TEST_F(ArtCompositionTest, AFrameWithoutATopEdgeDrawsOnlyItsCorner) {
  Sizes set;
  for (int i = 0; i < 9; ++i) set[20 + i] = {5, 5};
  set.erase(21);
  use(set);
  Bitmap16 b(30, 20);
  DrawPieceFrame(20, b, true);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) ASSERT_EQ(at(b, x, y), x < 5 && y < 5 ? C(20) : 0) << x << "," << y;
  }
}

TEST_F(ArtCompositionTest, NinePiecesLandOnTheirEdgesAndTheCentre) {
  Sizes set;
  for (int i = 0; i < 9; ++i) set[20 + i] = {4, 3};
  use(set);
  Bitmap16 b(21, 13);
  DrawPieceFrame(20, b, true);
  EXPECT_EQ(at(b, 0, 0), C(20));
  EXPECT_EQ(at(b, 10, 0), C(21));
  EXPECT_EQ(at(b, 20, 0), C(22));
  EXPECT_EQ(at(b, 0, 6), C(23));
  EXPECT_EQ(at(b, 10, 6), C(24));
  EXPECT_EQ(at(b, 20, 6), C(25));
  EXPECT_EQ(at(b, 0, 12), C(26));
  EXPECT_EQ(at(b, 10, 12), C(27));
  EXPECT_EQ(at(b, 20, 12), C(28));
}

TEST_F(ArtCompositionTest, TilesAreClippedAtTheBitmapsBottomAndTheRectanglesRight) {
  use({{30, {4, 4}}});
  Bitmap16 b(12, 10);
  TileGumpArt(1, 1, 8, 40, 30, b, false);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 1 && x < 9 && y >= 1;
      ASSERT_EQ(at(b, x, y), inside ? C(30) : 0) << x << "," << y;
    }
  }
}

TEST_F(ArtCompositionTest, AMissingArtIsNeverATilingStep) {
  // Each of these would loop for ever if a size of 0 were taken as the step.
  use({{40, {6, 4}}, {42, {6, 4}}});
  Bitmap16 b(20, 20);
  FillWithGumpArt(41, b);
  TileGumpArt(0, 0, 20, 20, 41, b, true);
  DrawVerticalFrame(40, 1, b, 0, 0);  // top 40, middle 41 missing, bottom 42
  EXPECT_EQ(at(b, 0, 0), C(40));
  EXPECT_EQ(at(b, 0, 8), 0);
  // Middles 40, 41 (missing, passed over), 42, 40 ... from y -1 under a missing top.
  DrawVerticalFrame(39, 3, b, 0, 0);
  EXPECT_EQ(at(b, 0, 4), C(42));
  EXPECT_EQ(at(b, 0, 8), C(40));
}

TEST_F(ArtCompositionTest, VerticalFramesCentreNarrowMiddles) {
  struct Case {
    int bottomWidth;
    int bottomX;
  } cases[] = {{20, 0}, {12, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bottomWidth);
    use({{50, {20, 4}}, {51, {10, 5}}, {52, {10, 3}}, {53, {c.bottomWidth, 4}}});
    Bitmap16 b(20, 40);
    DrawVerticalFrame(50, 2, b, 0, 0);
    EXPECT_EQ(at(b, 0, 0), C(50));
    EXPECT_EQ(at(b, 4, 3), C(50));
    EXPECT_EQ(at(b, 5, 4), C(51));  // one pixel of overlap below the top
    EXPECT_EQ(at(b, 4, 5), 0);
    EXPECT_EQ(at(b, 5, 8), C(52));  // 3 + 5: the second middle
    EXPECT_EQ(at(b, 5, 11), C(51));  // then the first again
    // The bottom at B - 1 = 40 - 4 - 1.
    EXPECT_EQ(at(b, c.bottomX, 35), C(53));
    EXPECT_EQ(at(b, c.bottomX + c.bottomWidth - 1, 38), C(53));
  }
}

TEST_F(ArtCompositionTest, DecorationsKeepTheirDistanceOrAreLeftOut) {
  // The top pair of a frame 182 wide: p 100 long and q 1 long. When p lands at 71 no place for q
  // lies 110 away; q is then left out instead of being searched for ever.
  Sizes set;
  for (int i = 0; i < 9; ++i) set[60 + i] = {2, 2};
  set[71] = {100, 2};
  set[72] = {1, 2};
  use(set);
  EXPECT_EQ(CountDecorationPlaces(182, 1, 71, 110), 0);
  EXPECT_EQ(CountDecorationPlaces(182, 1, 10, 110), 51);  // 120 .. 170
  EXPECT_EQ(DecorationPlace(182, 1, 10, 110, 0), 120);
  int leftOut = 0, placed = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    KzSrand(seed);
    Bitmap16 b(182, 40);
    DrawPieceFrame(60, b, false);
    int p = -1, q = -1;
    for (int x = 0; x < 182; ++x) {
      if (at(b, x, 0) == C(71) && p < 0) p = x;
      if (at(b, x, 0) == C(72)) q = x;
    }
    ASSERT_GE(p, 10);
    ASSERT_LE(p, 71);
    if (q < 0) {
      ++leftOut;
      continue;
    }
    ++placed;
    ASSERT_GE(std::abs(q - p), 110) << "seed " << seed;
  }
  EXPECT_GT(placed, 0);
  EXPECT_GT(leftOut, 0);
}

TEST_F(ArtCompositionTest, NoDecorationsOnAShortEdge) {
  Sizes set;
  for (int i = 0; i < 9; ++i) set[60 + i] = {2, 2};
  set[71] = {10, 2};
  set[72] = {10, 2};
  use(set);
  for (unsigned seed = 1; seed <= 20; ++seed) {
    KzSrand(seed);
    Bitmap16 b(100, 20);  // 10 + 10 + 80 is not below 100
    DrawPieceFrame(60, b, false);
    for (int x = 0; x < 100; ++x) ASSERT_NE(at(b, x, 0), C(71));
  }
}

TEST_F(ArtCompositionTest, LightenedBarsFollowTheirCaps) {
  datagen::AsciiArt cap{{"#.", "##"}, {{'#', 0x7FFF}}};
  std::map<uint32_t, datagen::IndexedRecord> records{{80, datagen::GumpArtRecord(cap)},
                                                     {81, datagen::GumpArtRecord(cap)}};
  source = std::make_unique<viewtest::GumpFilesSource>(records);
  Bitmap16 b(8, 2);
  std::fill(b.pixels.begin(), b.pixels.end(), uint16_t{0x0842});
  DrawLightenedBar(0, 0, 8, 80, b);
  const uint16_t light = ((0x0842 >> 1) & 0x3DEF) + 0x3DEF;
  EXPECT_EQ(at(b, 0, 0), light);
  EXPECT_EQ(at(b, 1, 0), 0x0842);  // see-through in the left cap
  EXPECT_EQ(at(b, 4, 0), light);
  EXPECT_EQ(at(b, 7, 0), 0x0842);  // see-through in the right cap
  EXPECT_EQ(at(b, 7, 1), light);
}

}  // namespace
}  // namespace gumptest
