#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "datagen/art.h"
#include "graphics/land_tiles.h"
#include "graphics/palette.h"
#include "graphics/rle_art.h"
#include "support/temp_dir.h"
#include "view/art_source.h"
#include "view/view_fixture.h"

namespace {

constexpr int kLandCanvasW = 64, kLandCanvasH = 64;
constexpr uint16_t kLandBackground = 0x7C1F;

// A land record whose stored pixel i holds i + 1, so every drawn pixel tells where it came from.
std::vector<uint16_t> NumberedLandArt() {
  std::vector<uint16_t> record(1024, 0);
  for (int i = 0; i < kLandArtPixels; ++i) record[i] = static_cast<uint16_t>(i + 1);
  return record;
}

// Stored index of diamond pixel (row, column), or -1 when the record does not store it.
int StoredIndex(int row, int column) {
  int before = 0;
  for (int r = 0; r < row; ++r) before += r <= 21 ? 2 * r + 2 : 88 - 2 * r;
  const int first = row <= 21 ? 21 - row : row - 22;
  const int width = row <= 21 ? 2 * row + 2 : 88 - 2 * row;
  return column >= first && column < first + width ? before + column - first : -1;
}

// Whether the blit draws diamond pixel (row, column): the whole upper half, the lower half without
// its outermost pixels, never row 43.
bool Drawn(int row, int column) {
  if (row >= 43 || StoredIndex(row, column) < 0) return false;
  if (row <= 21) return true;
  return column >= row - 21 && column <= 64 - row;
}

std::vector<uint16_t> ExpectedTile(int x, int y, const Rect& clip, bool grey) {
  std::vector<uint16_t> canvas(kLandCanvasW * kLandCanvasH, kLandBackground);
  for (int row = 0; row < 44; ++row) {
    for (int column = 0; column < 44; ++column) {
      const int cx = x + column, cy = y + row;
      if (!Drawn(row, column) || cx < clip.left || cx >= clip.right || cy < clip.top || cy >= clip.bottom) continue;
      const uint16_t pixel = static_cast<uint16_t>(StoredIndex(row, column) + 1);
      canvas[cy * kLandCanvasW + cx] = grey ? g_greyTable[pixel] : pixel;
    }
  }
  return canvas;
}

std::vector<uint16_t> Blit(const std::vector<uint16_t>& record, int x, int y, const Rect& clip, bool grey) {
  std::vector<uint16_t> canvas(kLandCanvasW * kLandCanvasH, kLandBackground);
  SetBlitTarget(canvas.data(), kLandCanvasW);
  BlitLandArt(record.data(), x, y, clip, grey);
  return canvas;
}

TEST(LandTiles, RowTablesFollowTheDiamond) {
  EXPECT_EQ(GetLandRowLayout(0).sourceStart, 0);
  EXPECT_EQ(GetLandRowLayout(0).firstColumn, 21);
  EXPECT_EQ(GetLandRowLayout(0).width, 2);
  EXPECT_EQ(GetLandRowLayout(21).firstColumn, 0);
  EXPECT_EQ(GetLandRowLayout(21).endColumn, 44);
  // Row 22 starts at its second stored pixel: 22 rows of 2r + 2 pixels (506) lie before it.
  EXPECT_EQ(GetLandRowLayout(22).sourceStart, 507);
  EXPECT_EQ(GetLandRowLayout(22).firstColumn, 1);
  EXPECT_EQ(GetLandRowLayout(22).width, 42);
  EXPECT_EQ(GetLandRowLayout(42).width, 2);
  EXPECT_EQ(GetLandRowLayout(43).width, 0);
}

TEST(LandTiles, AnUnclippedTileWritesRowsYToY42Only) {
  const std::vector<uint16_t> record = NumberedLandArt();
  const Rect all{0, 0, kLandCanvasW, kLandCanvasH};
  const std::vector<uint16_t> canvas = Blit(record, 7, 9, all, false);
  EXPECT_EQ(canvas, ExpectedTile(7, 9, all, false));
  for (int x = 0; x < kLandCanvasW; ++x) EXPECT_EQ(canvas[(9 + 43) * kLandCanvasW + x], kLandBackground) << x;
  // Row 22 runs from column 1 to column 42, without its first and last stored pixels.
  EXPECT_EQ(canvas[(9 + 22) * kLandCanvasW + 7 + 0], kLandBackground);
  EXPECT_EQ(canvas[(9 + 22) * kLandCanvasW + 7 + 1], StoredIndex(22, 1) + 1);
  EXPECT_EQ(canvas[(9 + 22) * kLandCanvasW + 7 + 42], StoredIndex(22, 42) + 1);
  EXPECT_EQ(canvas[(9 + 22) * kLandCanvasW + 7 + 43], kLandBackground);
}

TEST(LandTiles, ClippedTilesDrawWhatLiesInsideTheClip) {
  const std::vector<uint16_t> record = NumberedLandArt();
  const Rect clips[] = {
      {0, 0, 10 + 22, kLandCanvasH},             // through the middle column: the left half of every row
      {10 + 22, 0, kLandCanvasW, kLandCanvasH},  // the right half
      {0, 4 + 20, kLandCanvasW, 4 + 25},         // a band across the widest rows
      {0, 0, kLandCanvasW, 4 + 1},               // the top row alone
      {0, 4 + 42, kLandCanvasW, kLandCanvasH},   // the last drawn row alone
      {12, 8, 40, 30},                           // a window cutting every edge
      {0, 0, 10, kLandCanvasH},                  // left of the diamond: nothing
      {54, 0, kLandCanvasW, kLandCanvasH},       // right of it: nothing
      {0, 4 + 43, kLandCanvasW, kLandCanvasH},   // below its last drawn row: nothing
  };
  for (const Rect& clip : clips) {
    for (bool grey : {false, true}) {
      EXPECT_EQ(Blit(record, 10, 4, clip, grey), ExpectedTile(10, 4, clip, grey))
          << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom << " grey " << grey;
    }
  }
}

TEST(LandTiles, TilesTwentyTwoPixelsApartCoverEachPixelOnce) {
  BuildGreyTable();
  const std::vector<uint16_t> record = NumberedLandArt();
  std::vector<int> writes(200 * 200, 0);
  for (int i = -3; i <= 3; ++i) {
    for (int j = -3; j <= 3; ++j) {
      std::vector<uint16_t> canvas(200 * 200, 0);
      SetBlitTarget(canvas.data(), 200);
      const int x = 78 + 22 * (i - j), y = 78 + 22 * (i + j);
      BlitLandArt(record.data(), x, y, Rect{0, 0, 200, 200}, false);
      for (size_t p = 0; p < canvas.size(); ++p) writes[p] += canvas[p] != 0;
    }
  }
  // Around the middle tile every pixel belongs to exactly one tile of the lattice.
  for (int y = 60; y < 140; ++y) {
    for (int x = 60; x < 140; ++x) ASSERT_EQ(writes[y * 200 + x], 1) << x << "," << y;
  }
}

TEST(LandTiles, ThePictureOfTheWriterLandsWhereItWasDrawn) {
  datagen::AsciiArt picture{{}, {{'a', 0x0011}, {'b', 0x0222}, {'c', 0x3300}, {'.', 0}}};
  for (int y = 0; y < 44; ++y) {
    std::string row;
    for (int x = 0; x < 44; ++x) row += "abc"[(x + 2 * y) % 3];
    picture.rows.push_back(row);
  }
  const std::vector<uint8_t> bytes = datagen::EncodeLandArt(picture);
  ASSERT_EQ(bytes.size(), 2048u);
  std::vector<uint16_t> record(1024);
  std::memcpy(record.data(), bytes.data(), bytes.size());
  std::vector<uint16_t> canvas(kLandCanvasW * kLandCanvasH, kLandBackground);
  SetBlitTarget(canvas.data(), kLandCanvasW);
  BlitLandArt(record.data(), 0, 0, Rect{0, 0, kLandCanvasW, kLandCanvasH}, false);
  for (int y = 0; y < 44; ++y) {
    for (int x = 0; x < 44; ++x) {
      const uint16_t want = Drawn(y, x) ? picture.legend[picture.rows[y][x]] : kLandBackground;
      ASSERT_EQ(canvas[y * kLandCanvasW + x], want) << x << "," << y;
    }
  }
}

TEST(LandTiles, LandIdsUseTheirLowBitsAndFallBackToLandZero) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteSampleArt(dir.path()));
  viewtest::ArtFilesSource source(dir.path());
  struct Case {
    uint32_t id;
    uint16_t centre;  // pixel at the middle of the diamond
  } cases[] = {{0, 0x2A0A}, {3, 0x0280}, {0x8003, 0x0280}, {7, 0x2A0A},
               // Numbers past the land tiles name static pictures, whose runs are no diamond.
               {0x4001, 0x2A0A}, {0xC000, 0x2A0A}};
  BuildGreyTable();
  for (const Case& c : cases) {
    std::vector<uint16_t> canvas(kLandCanvasW * kLandCanvasH, kLandBackground);
    SetBlitTarget(canvas.data(), kLandCanvasW);
    BlitLandTile(c.id, 0, 0, Rect{0, 0, kLandCanvasW, kLandCanvasH});
    EXPECT_EQ(canvas[21 * kLandCanvasW + 21], c.centre) << c.id;
    BlitLandTileHued(c.id, 0, 0, Rect{0, 0, kLandCanvasW, kLandCanvasH});
    EXPECT_EQ(canvas[21 * kLandCanvasW + 21], g_greyTable[c.centre]) << c.id;
  }
}

TEST(LandTiles, TriangleSplitComparesTheDiagonals) {
  struct Case {
    int8_t top, right, bottom, left;
    bool alongTopBottom;
  } cases[] = {{0, 5, 0, 5, true}, {0, 5, 10, 5, false}, {0, 0, 0, 0, true}, {0, -8, 3, 9, true},
               {-128, 0, 127, 0, false}, {0, -128, 0, 127, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseLandTriangleSplit(c.top, c.right, c.bottom, c.left), c.alongTopBottom)
        << int(c.top) << " " << int(c.right) << " " << int(c.bottom) << " " << int(c.left);
  }
}

class LandTilesRingTest : public viewtest::ViewTest {};

TEST_F(LandTilesRingTest, ATileLandsAtItsGamePixelsWhateverTheRingStart) {
  BuildGreyTable();
  const std::vector<uint16_t> record = NumberedLandArt();
  for (int64_t start : {0, 640 * 3 + 17, 640 * 480 - 5}) {
    SetRingStart(start);
    viewtest::PaintGameWindow([](int, int) { return kLandBackground; });
    const Rect rect{100, 100, 160, 160};
    std::optional<ptrdiff_t> origin = RingOriginOfRect(rect);
    if (!origin) continue;  // the rectangle crosses the seam; the dirty list would have split it
    SetBlitTargetOrigin(g_backBuffer, *origin, g_backBufferSize.width);
    BlitLandArt(record.data(), 110, 105, rect, false);
    for (int row = 0; row < 44; ++row) {
      for (int column = 0; column < 44; ++column) {
        const uint16_t want = Drawn(row, column) ? StoredIndex(row, column) + 1 : kLandBackground;
        ASSERT_EQ(viewtest::GamePixel(110 + column, 105 + row), want) << start << ": " << column << "," << row;
      }
    }
  }
}

}  // namespace
