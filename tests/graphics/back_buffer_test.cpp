/*
 * Sets the globals behind drawing and checks what is derived from them: window and buffer sizes,
 * ring positions, colours, tile positions and two loaded tables. The back buffer is a ring of
 * pixels, so a game pixel is found by adding its offset to the ring start and wrapping at the
 * buffer's end. The view tests therefore set a size or ring start first and then read pixels
 * through RingIndexOfGamePixel. The table tests pass file bytes straight to the loaders, so
 * damaged and missing files need no real installation.
 */
#include <gtest/gtest.h>

#include "datagen/animinfo.h"
#include "datagen/palette.h"
#include "platform/dialog.h"
#include "support/temp_dir.h"
#include "graphics/palette.h"
#include "view/view_fixture.h"
#include "world/terrain.h"

namespace {

using viewtest::ViewTest;

TEST_F(ViewTest, GameWindowIs800x600OnlyWhenAskedExactly) {
  struct Case {
    int width, height;
    Extent want;
  } cases[] = {
      {800, 600, {800, 600}}, {800, 599, {640, 480}}, {1024, 768, {640, 480}}, {640, 1000, {640, 480}}, {0, 0, {640, 480}},
  };
  for (const Case& c : cases) {
    SetGameWindowSize(c.width, c.height);
    EXPECT_EQ(GetGameWindowWidth(), c.want.width) << c.width << "x" << c.height;
    EXPECT_EQ(GetGameWindowHeight(), c.want.height);
    EXPECT_GE(g_backBufferSize.width, c.want.width);
    EXPECT_GE(g_backBufferSize.height, c.want.height);
  }
  // The last case, 0x0, fell back to 640x480, so the halves are 320 and 240.
  EXPECT_EQ(GetGameWindowHalfWidth(), 320);
  EXPECT_EQ(GetGameWindowHalfHeight(), 240);
}

// The game area may start no further than buffer size minus window size: 1024 - 640 = 384 and 768
// - 480 = 288. So (500, 400) is pulled back to (384, 288), and x = -10 rises to 0.
TEST_F(ViewTest, RebuildingKeepsTheGameAreaInsideTheBuffer) {
  struct Case {
    Point before, after;
  } cases[] = {{{500, 400}, {384, 288}}, {{-10, 5}, {0, 5}}, {{100, 100}, {100, 100}}};
  for (const Case& c : cases) {
    g_backBufferSize = {1024, 768};
    g_gameAreaPosition = c.before;
    RecreateBackBuffer();
    EXPECT_EQ(g_gameAreaPosition.x, c.after.x);
    EXPECT_EQ(g_gameAreaPosition.y, c.after.y);
    EXPECT_EQ(g_backBufferSize.width, 1024);
    EXPECT_TRUE(g_fullRedrawPending);
    EXPECT_FALSE(g_gumpLayerSuspended);
    // The end pointer is one past the last pixel, so the difference is a pixel count.
    EXPECT_EQ(g_backBufferEnd - g_backBuffer, 1024 * 768);
    EXPECT_GE(g_gumpSaveBufferSize, 1024 * 768 * 2);
  }
}

TEST_F(ViewTest, BufferNeverSmallerThanTheGameWindow) {
  g_backBufferSize = {100, 100};
  RecreateBackBuffer();
  EXPECT_EQ(g_backBufferSize.width, 640);
  EXPECT_EQ(g_backBufferSize.height, 480);
}

TEST_F(ViewTest, RingAddressingFollowsTheRingStart) {
  const int32_t w = 640, size = 640 * 480;
  SetRingStart(0);
  EXPECT_EQ(RingIndexOfGamePixel(0, 0), 0);
  EXPECT_EQ(RingIndexOfGamePixel(5, 7), 7 * w + 5);

  // The start is now 307190, column 630 of row 479. Ten pixels of game row 0 fit before the buffer
  // ends, and pixel 10 wraps to index 0.
  SetRingStart(size - 10);
  EXPECT_EQ(g_backBufferScrollColumn, (size - 10) % w);
  EXPECT_EQ(g_backBufferScrollRow, (size - 10) / w);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(RingIndexOfGamePixel(x, 0), size - 10 + x);
  EXPECT_EQ(RingIndexOfGamePixel(10, 0), 0);
  // The last game pixel has offset 307199, and 307190 + 307199 - 307200 = 307189, the slot just
  // before the ring start.
  EXPECT_EQ(RingIndexOfGamePixel(639, 479), 479 * w + 639 - 10);

  SetRingStart(size);  // a ring start of W*H is 0
  EXPECT_EQ(g_backBufferScroll, 0);
  SetRingStart(-1);
  EXPECT_EQ(g_backBufferScroll, size - 1);
}

TEST_F(ViewTest, ClearingTheGameWindowFollowsRowsAcrossTheSeam) {
  // The buffer is wider and taller than the window, so some pixels belong to no game row and must
  // survive the clear.
  viewtest::ResetView({640, 480}, {700, 500});
  std::fill(g_backBuffer, g_backBufferEnd, 0x7FFF);
  const int32_t size = RingSize();
  // Row 0 then fills the last 300 slots and continues with 340 at the front.
  SetRingStart(size - 300);  // game row 0 crosses the end of the buffer
  ClearGameWindowBuffer();
  std::vector<bool> game(static_cast<size_t>(size), false);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) game[RingIndexOfGamePixel(x, y)] = true;
  }
  for (int32_t i = 0; i < size; ++i) ASSERT_EQ(g_backBuffer[i], game[i] ? 0 : 0x7FFF) << i;
}

TEST(GreyTable, WeighsTheChannels) {
  BuildGreyTable();
  EXPECT_EQ(g_greyTable[0], 0);
  // The grey level goes into all three channels: 20 << 10 | 20 << 5 | 20 = 0x5294.
  EXPECT_EQ(g_greyTable[0x7C00], 0x5294);  // (536*31 div 100) >> 3 = 20
  EXPECT_EQ(g_greyTable[0x7FFF], 0x7FFF);
  EXPECT_EQ(g_greyTable[0x001F], 0x18C6);  // (160*31 div 100) >> 3 = 6
}

TEST(PackColor, KeepsTheTopFiveBits) {
  EXPECT_EQ(PackColor(255, 255, 255), 0x7FFF);
  // Each channel loses its low three bits, giving 1, 2 and 3, packed as 1 << 10 | 2 << 5 | 3.
  EXPECT_EQ(PackColor(8, 16, 24), 0x0443);
  EXPECT_EQ(PackColor(0x1FF, 7, 0), 0x7C00);  // only the low 8 bits of a channel count
}

TEST(Repack565, MovesRedAndGreenUpOneBit) {
  // Green gains a sixth bit at the bottom, which stays 0, so white becomes 0xFFDF and not 0xFFFF.
  EXPECT_EQ(Repack565(0x7FFF), 0xFFDF);
  EXPECT_EQ(Repack565(0x001F), 0x001F);
  EXPECT_EQ(Repack565(0x03E0), 0x07C0);
  EXPECT_EQ(Repack565(0x7C00), 0xF800);
}

TEST(TileToScreen, UsesTheFacetWidthAndViewOffset) {
  g_facetWidth = 10;
  g_viewOffset = {100, 50};
  int x = 0, y = 0;
  TileToScreen(3, 2, x, y);
  EXPECT_EQ(x, (3 - 2 + 10) * 22 - 100);
  EXPECT_EQ(y, (3 + 2) * 22 - 50 + 20);
  // There is no fixture to reset these globals, so the test puts them back for the ones that
  // follow.
  g_facetWidth = 0;
  g_viewOffset = {0, 0};
}

class AnimInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxRecorder([this](const platform::MessageBoxCall& call) { boxes.push_back(call); });
  }
  // The recorder captures this fixture, so it must be removed before the fixture is destroyed.
  void TearDown() override { platform::SetMessageBoxRecorder(nullptr); }
  std::vector<platform::MessageBoxCall> boxes;
};

TEST_F(AnimInfoTest, ADamagedRecordTakesTheDefaultsAndWarnsOnce) {
  testsupport::TempDir dir;
  // A zero in either field damages the whole record: body 9 loses its valid 6 too and gets the
  // default 4. Two records are replaced, but one box is shown.
  std::vector<uint8_t> file = datagen::EncodeAnimInfo({{7, {0, 3}}, {9, {6, 0}}, {400, {5, 3}}});
  ASSERT_EQ(LoadAnimInfoFrom(std::span<const uint8_t>(file)), 2);
  EXPECT_EQ(g_animInfo[7][0], 4);
  EXPECT_EQ(g_animInfo[7][1], 2);
  EXPECT_EQ(g_animInfo[9][0], 4);
  EXPECT_EQ(g_animInfo[400][0], 5);
  EXPECT_EQ(g_animInfo[400][1], 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "File Error");
  EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Warning);
  // A result of 0 from rfind with position 0 means the text starts with this string.
  EXPECT_EQ(boxes[0].text.rfind("Your \"animinfo.mul\" file is corrupted!\n", 0), 0u);
  EXPECT_NE(boxes[0].text.find("\n\nDefaulting settings temporarily..."), std::string::npos);
}

TEST_F(AnimInfoTest, AMissingFileGivesDefaultsSilently) {
  // A value other than the default shows that the load really overwrites the table.
  g_animInfo[3][0] = 9;
  EXPECT_EQ(LoadAnimInfoFrom(std::nullopt), 0);
  EXPECT_EQ(g_animInfo[3][0], 4);
  EXPECT_EQ(g_animInfo[999][1], 2);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AnimInfoTest, AWrittenFileLoadsAndAShortOneCountsAsDamaged) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteAnimInfoFile(dir.path()));
  std::vector<uint8_t> file = viewtest::ReadBytes(dir.file("animinfo.mul"));
  ASSERT_EQ(file.size(), 2000u);
  EXPECT_EQ(LoadAnimInfoFrom(std::span<const uint8_t>(file)), 0);
  EXPECT_EQ(g_animInfo[401][0], 5);
  EXPECT_TRUE(boxes.empty());
  // At two bytes a record, 1001 bytes hold bodies 0 to 499 whole. The other 500 of the 1000 count
  // as damaged.
  file.resize(1001);  // body 500 is cut in half, 501.. missing
  EXPECT_EQ(LoadAnimInfoFrom(std::span<const uint8_t>(file)), 500);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST(Palette, LoadsAWholePaletteOnly) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WritePaletteFile(dir.path()));
  std::vector<uint8_t> file = viewtest::ReadBytes(dir.file("palette.mul"));
  LoadPaletteFrom(std::span<const uint8_t>(file));
  EXPECT_EQ(g_paletteTable[3 * 10 + 1], 245);
  file.resize(700);
  LoadPaletteFrom(std::span<const uint8_t>(file));
  // Index 31 lies within the 700 bytes, yet reads 0: a short file clears it instead of loading in
  // part.
  EXPECT_EQ(g_paletteTable[3 * 10 + 1], 0);
}

}  // namespace
