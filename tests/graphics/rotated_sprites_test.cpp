// Turned static art in the pixels it leaves, the turned bounding box, and the blend tables seen
// through blended pixels over black and white.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datagen/art.h"
#include "graphics/blend_tables.h"
#include "graphics/hues.h"
#include "graphics/rle_art.h"
#include "graphics/rotated_sprites.h"
#include "graphics/spans.h"

namespace {

constexpr uint16_t kA = 0x7C00, kB = 0x03E0, kC = 0x001F, kD = 0x4210, kE = 0x1234, kF = 0x2345, kG = 0x3456,
                   kH = 0x0421;
constexpr uint16_t kBack = 0x5555;
constexpr int kSpriteW = 8, kH8 = 8;

std::vector<uint16_t> SpriteRecord(const datagen::AsciiArt& art) {
  const std::vector<uint8_t> bytes = datagen::EncodeRleArt(art);
  std::vector<uint16_t> words((bytes.size() + 1) / 2);
  std::memcpy(words.data(), bytes.data(), bytes.size());
  return words;
}

// A 3x3 picture with a transparent centre.
const datagen::AsciiArt kSpritePicture{
    {"abc", "d.e", "fgh"}, {{'a', kA}, {'b', kB}, {'c', kC}, {'d', kD}, {'e', kE}, {'f', kF}, {'g', kG}, {'h', kH}}};

class RotatedSpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_canvas.assign(kSpriteW * kH8, kBack);
    SetBlitTarget(m_canvas.data(), kSpriteW);
    m_art = SpriteRecord(kSpritePicture);
  }
  void TearDown() override { SetBlitTarget(nullptr, 0); }
  // The 3x3 block at (x, y) as letters of the picture's legend ('.' background, '?' other).
  std::vector<std::string> block(int x, int y) const {
    std::vector<std::string> rows;
    for (int j = 0; j < 3; ++j) {
      std::string row;
      for (int i = 0; i < 3; ++i) {
        const uint16_t p = m_canvas[(y + j) * kSpriteW + x + i];
        char c = p == kBack ? '.' : '?';
        for (const auto& [letter, colour] : kSpritePicture.legend)
          if (colour == p) c = letter;
        row += c;
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<uint16_t> m_canvas;
  std::vector<uint16_t> m_art;
};

TEST(AngleTables, HoldTheTruncatedFixedPointValues) {
  EXPECT_EQ(g_cosTable[0], 65536);
  EXPECT_EQ(g_sinTable[64], 65536);
  EXPECT_EQ(g_cosTable[255], 65516);
  EXPECT_EQ(g_sinTable[128], 0);
  EXPECT_EQ(g_sinTable[192], -65536);
}

TEST_F(RotatedSpritesTest, AnglesTurnThePictureClockwiseAboutItsCentre) {
  const Rect whole{0, 0, 3, 3}, clip{0, 0, kSpriteW, kH8};
  struct Row {
    int angle;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      {0, {"abc", "d.e", "fgh"}},
      {64, {"fda", "g.b", "hec"}},
      {128, {"hgf", "e.d", "cba"}},
      {192, {"ceh", "b.g", "adf"}},
      {256 + 64, {"fda", "g.b", "hec"}},  // taken modulo a full turn
  };
  for (const Row& row : rows) {
    SetUp();
    BlitRotatedSprite(m_art.data(), whole, 2, 3, row.angle, clip);
    EXPECT_EQ(block(2, 3), row.expected) << row.angle;
  }
}

TEST_F(RotatedSpritesTest, NothingLandsOutsideTheClipOrFromOutsideTheImage) {
  struct Row {
    std::string name;
    Rect area, clip;
    std::vector<std::string> expected;  // the block at (2, 3)
  };
  const std::vector<Row> rows = {
      {"left edge", {0, 0, 3, 3}, {3, 0, kSpriteW, kH8}, {".bc", "..e", ".gh"}},
      {"right edge", {0, 0, 3, 3}, {0, 0, 4, kH8}, {"ab.", "d..", "fg."}},
      {"top edge", {0, 0, 3, 3}, {0, 4, kSpriteW, kH8}, {"...", "d.e", "fgh"}},
      {"bottom edge", {0, 0, 3, 3}, {0, 0, kSpriteW, 5}, {"abc", "d.e", "..."}},
      {"area reaching past the image", {1, 1, 4, 4}, {0, 0, kSpriteW, kH8}, {".e.", "gh.", "..."}},
      {"clip beside the area", {0, 0, 3, 3}, {6, 0, kSpriteW, kH8}, {"...", "...", "..."}},
  };
  for (const Row& row : rows) {
    SetUp();
    BlitRotatedSprite(m_art.data(), row.area, 2, 3, 0, row.clip);
    EXPECT_EQ(block(2, 3), row.expected) << row.name;
  }
}

TEST_F(RotatedSpritesTest, HuedFormsTakeTheHueEntryAndRefuseNone) {
  const Rect whole{0, 0, 3, 3}, clip{0, 0, kSpriteW, kH8};
  HueEntry saved = g_hueTable[4];
  for (int c = 0; c < 32; ++c) g_hueTable[4].colors[c] = static_cast<uint16_t>(0x0100 + c);
  // By grey level: a (red 31) is 5, c (blue 31) 10.
  BlitRotatedSpriteHued(m_art.data(), whole, 0, 0, 0, clip, 4);
  EXPECT_EQ(m_canvas[0], 0x0100 + 5);
  EXPECT_EQ(m_canvas[2], 0x0100 + 10);
  EXPECT_EQ(m_canvas[kSpriteW + 1], kBack);  // transparent stays
  // By green level, then blended additively over black: the hue colour itself.
  std::fill(m_canvas.begin(), m_canvas.end(), 0);
  SelectBlendTable(2);
  BlitRotatedSpriteHueBlended(m_art.data(), whole, 0, 0, 0, clip, 4);
  EXPECT_EQ(m_canvas[1], 0x0100 + 31);  // b is all green
  EXPECT_EQ(m_canvas[0], 0x0100);
  // A hue index the table refuses draws the picture as it is.
  SetUp();
  BlitRotatedSpriteHued(m_art.data(), whole, 0, 0, 0, clip, 5000);
  EXPECT_EQ(m_canvas[0], kA);
  g_hueTable[4] = saved;
}

TEST_F(RotatedSpritesTest, BlendModesOverBlackAndWhite) {
  const Rect whole{0, 0, 3, 3}, clip{0, 0, kSpriteW, kH8};
  const auto channels = [](uint16_t p) { return std::vector<int>{p >> 10 & 31, p >> 5 & 31, p & 31}; };
  struct Row {
    int mode;
    uint16_t under;
    // The expected pixel from the source pixel's channels.
    int (*channel)(int source);
  };
  const std::vector<Row> rows = {
      {6, 0x0000, [](int) { return 0; }},           // the source darkens: black stays black
      {2, 0x7FFF, [](int) { return 31; }},          // additive: white stays white
      {1, 0x7FFF, [](int s) { return s * 31 >> 5; }},  // multiply over white keeps the source
      {9, 0x7FFF, [](int s) { return s * 31 >> 5; }},  // modes with bit 3 multiply too
      {7, 0x0000, [](int s) { return s; }},
      {3, 0x0000, [](int s) { return s; }},
  };
  for (const Row& row : rows) {
    SetUp();
    std::fill(m_canvas.begin(), m_canvas.end(), row.under);
    SelectBlendTable(row.mode);
    BlitRotatedSpriteBlended(m_art.data(), whole, 0, 0, 0, clip);
    for (const uint16_t source : {kA, kD, kE}) {
      const int at = source == kA ? 0 : source == kD ? kSpriteW : kSpriteW + 2;
      std::vector<int> expected;
      for (int c : channels(source)) expected.push_back(row.channel(c));
      EXPECT_EQ(channels(m_canvas[at]), expected) << "mode " << row.mode << " source " << source;
    }
    EXPECT_EQ(m_canvas[kSpriteW + 1], row.under) << row.mode;
  }
}

TEST(RotateRect, TurnsTheBoundingBoxAboutItsCentre) {
  struct Row {
    int angle;
    Rect in, out;
  };
  const std::vector<Row> rows = {
      {0, {0, 0, 40, 20}, {0, 0, 40, 20}},
      {64, {0, 0, 40, 20}, {10, -10, 30, 30}},
      {128, {-7, 3, 13, 9}, {-7, 3, 13, 9}},
  };
  for (const Row& row : rows) {
    Rect r = row.in;
    RotateRect(row.angle, r);
    EXPECT_EQ(r, row.out) << row.angle;
  }
}

}  // namespace
