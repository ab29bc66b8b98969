/*
 * Checks functions that write a row of 15-bit (5-5-5) pixels from a source row, and those that
 * pick a span or blend table from a number. The hue, stipple phase and blend table reach the spans
 * through globals, so the fixture fills one ramp of the hue table and points g_currentHue at it.
 * Run hands a span its own copy of the destination and returns it for comparison with worked-out
 * pixels. The selection tests at the end compare pointers and draw nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "settings/options.h"
#include "graphics/back_buffer.h"
#include "graphics/blend_tables.h"
#include "graphics/hues.h"
#include "graphics/spans.h"

namespace {

constexpr int kHue = 5;

// Entry kHue's ramp: colour k is 0x0400 + k, easy to recognise.
uint16_t HueColor(int k) { return static_cast<uint16_t>(0x0400 + k); }

class SpanTest : public ::testing::Test {
 protected:
  // Zeroing the table first means that a lookup in a wrong entry gives 0, not a colour from 0x0400
  // up. The phase starts at 0 because StippleSpan flips it on each call.
  void SetUp() override {
    std::memset(g_hueTable, 0, sizeof g_hueTable);
    for (int k = 0; k < 32; ++k) g_hueTable[kHue].colors[k] = HueColor(k);
    g_currentHue = kHue;
    g_stipplePhase = 0;
  }
  void TearDown() override {
    std::memset(g_hueTable, 0, sizeof g_hueTable);
    g_currentHue = 0;
  }

  // Runs the span over the destination and source and gives the destination.
  static std::vector<uint16_t> Run(SpanFunc span, std::vector<uint16_t> d, const std::vector<uint16_t>& s) {
    // The count is the source's length, so d must be at least as long.
    span(d.data(), s.data(), static_cast<int32_t>(s.size()));
    return d;
  }
};

struct SpanCase {
  const char* name;
  SpanFunc span;
  std::vector<uint16_t> destination, source, want;
};

TEST_F(SpanTest, EachSpanOnAFewPixels) {
  // HueSpan indexes the ramp by the source's red bits: 0x2BFF has red 10 and gives HueColor(10).
  // The transparent forms keep the destination where the source is 0, and HueSpanTransparent also
  // passes source 1 through unhued. Partial spans recolour pixels with equal channels, such as
  // 0x4210 (16, 16, 16); in the translucent partial form the unequal 0x0001 is copied whole, not
  // blended. FaintSpan swaps the weights of TranslucentSpan, hence the same results with the rows
  // exchanged.
  const SpanCase cases[] = {
      {"copy", CopySpan, {1, 2, 3}, {0, 0x1234, 0x7FFF}, {0, 0x1234, 0x7FFF}},
      {"copy transparent", CopySpanTransparent, {0x1111, 0x2222}, {0, 0x1234}, {0x1111, 0x1234}},
      {"hue", HueSpan, {9, 9, 9}, {0x7C00, 0, 0x2BFF}, {HueColor(31), HueColor(0), HueColor(10)}},
      {"hue transparent", HueSpanTransparent, {9, 9, 9}, {0, 1, 0x2800}, {9, 1, HueColor(10)}},
      {"hue by green", HueSpanByGreen, {9, 9}, {0x03E0, 0x7C40}, {HueColor(31), HueColor(2)}},
      {"partial hue", PartialHueSpan, {9, 9, 9}, {0x4210, 0x7C00, 0}, {HueColor(16), 0x7C00, HueColor(0)}},
      {"partial hue transparent", PartialHueSpanTransparent, {9, 9, 9}, {0x4210, 0x7C00, 0}, {HueColor(16), 0x7C00, 9}},
      {"translucent", TranslucentSpan, {0, 0x7FFF, 0x1234}, {0x7FFF, 0, 0x4321}, {0x5AD7, 0x1CE7, 0x36C5}},
      {"faint", FaintSpan, {0x7FFF, 0, 0x4321}, {0, 0x7FFF, 0x1234}, {0x5AD7, 0x1CE7, 0x36C5}},
      {"translucent transparent", TranslucentSpanTransparent, {0, 0x7FFF}, {0x7FFF, 0}, {0x5AD7, 0x7FFF}},
      {"blend half", BlendSpanHalf, {0, 0x7FFF, 0x1234, 0x5555}, {0x7FFF, 0x7FFF, 0x4321, 0}, {0x3DEF, 0x7BDF, 0x2A8B, 0x5555}},
      {"hue translucent", HueTranslucentSpan, {0x7FFF}, {0x7C00}, {0x1CFD}},
      {"hue translucent transparent", HueTranslucentSpanTransparent, {0x7FFF, 0x2222}, {0x7C00, 0}, {0x1CFD, 0x2222}},
      {"partial hue translucent", PartialHueTranslucentSpan, {0x7FFF, 0x7FFF}, {0x7FFF, 0x0001}, {0x1CFD, 0x0001}},
      {"partial hue translucent transparent", PartialHueTranslucentSpanTransparent, {0x7FFF, 0x7FFF, 0x2222},
       {0x7FFF, 0x0001, 0}, {0x1CFD, 0x0001, 0x2222}},
      // r = 9 is not above g + b = 9; r = 10 is, and takes 11/32 of each channel of the tint.
      {"tint", TintSpan, {9, 9, 9, 9}, {0x2485, 0x2885, 0x7C00, 0x3C00}, {0x2485, 0x0140, 0x03E0, 0x01E0}},
      {"no operation", NoOperation, {7, 8}, {1, 2}, {7, 8}},
  };
  for (const SpanCase& c : cases) {
    g_stipplePhase = 0;
    EXPECT_EQ(Run(c.span, c.destination, c.source), c.want) << c.name;
  }
}

TEST_F(SpanTest, HueTranslucentBlendsTheHueColourNotTheSource) {
  // Hue colour 31 is 0x041F (red 1, blue 31): three quarters of it over black.
  EXPECT_EQ(Run(HueTranslucentSpan, {0}, {0x7C00}), std::vector<uint16_t>{0x0017});
  EXPECT_EQ(Run(HueTranslucentSpan, {0x7FFF}, {0x7C00}), std::vector<uint16_t>{0x1CFD});
}

TEST_F(SpanTest, StippleCoversOddPositionsThenEven) {
  std::vector<uint16_t> d(5, 0);
  const std::vector<uint16_t> s = {1, 2, 3, 4, 5};
  StippleSpan(d.data(), s.data(), 5);
  EXPECT_EQ(d, (std::vector<uint16_t>{0, 2, 0, 4, 0}));
  StippleSpan(d.data(), s.data(), 5);
  EXPECT_EQ(d, (std::vector<uint16_t>{1, 2, 3, 4, 5}));
  std::vector<uint16_t> one = {9};
  StippleSpan(one.data(), s.data(), 1);  // phase 1: starts at position 1, nothing left
  EXPECT_EQ(one[0], 9);
}

TEST_F(SpanTest, ATableBlendMixesEveryChannelAndBlendsZeroToo) {
  std::vector<uint16_t> table(1024);
  for (int d = 0; d < 32; ++d) {
    // Rows stand for the destination's channel, columns for the source's. Entry (31, 0) is 31 / 2
    // + 1 = 16, thus 0x4210; entry (0, 0) is 1, thus 0x0421, which shows that a zero source is
    // blended. Without the cap, (31, 31) would give 32, too big for five bits.
    for (int s = 0; s < 32; ++s) table[d * 32 + s] = static_cast<uint16_t>((d + s) / 2 + 1 > 31 ? 31 : (d + s) / 2 + 1);
  }
  g_blendTable = table.data();
  EXPECT_EQ(Run(BlendSpanByTable, {0x7FFF, 0}, {0, 0}), (std::vector<uint16_t>{0x4210, 0x0421}));
  // Green 31 picks HueColor(31), channels 1, 0, 31; over black the table makes them 1, 1, 16.
  EXPECT_EQ(Run(HueBlendSpanByGreen, {0}, {0x03E0}), (std::vector<uint16_t>{0x0430}));
  // g_blendTable points into the local vector, so it has to be changed before the vector is freed;
  // TearDown does not do it.
  SelectBlendTable(0);
}

TEST_F(SpanTest, AHueOutsideTheTableDrawsUnhued) {
  const std::vector<uint16_t> d = {0x1111, 0x2222};
  const std::vector<uint16_t> s = {0x4210, 0};
  for (int32_t hue : {3000, -1, 0x3FFF}) {
    g_currentHue = hue;
    EXPECT_EQ(Run(HueSpan, d, s), s) << hue;
    EXPECT_EQ(Run(HueSpanByGreen, d, s), s) << hue;
    EXPECT_EQ(Run(PartialHueSpan, d, s), s) << hue;
    EXPECT_EQ(Run(HueSpanTransparent, d, s), (std::vector<uint16_t>{0x4210, 0x2222})) << hue;
    EXPECT_EQ(Run(PartialHueSpanTransparent, d, s), (std::vector<uint16_t>{0x4210, 0x2222})) << hue;
    EXPECT_EQ(Run(HueTranslucentSpan, d, s), Run(TranslucentSpan, d, s)) << hue;
    EXPECT_EQ(Run(HueTranslucentSpanTransparent, d, s), Run(TranslucentSpanTransparent, d, s)) << hue;
    EXPECT_EQ(Run(PartialHueTranslucentSpan, d, s), Run(TranslucentSpan, d, s)) << hue;
  }
  std::vector<uint16_t> out = {7, 7};
  // The hue is an argument here, so g_currentHue plays no part. Source 0 is skipped, which leaves
  // the second 7.
  PartialHueSpan565(out.data(), s.data(), 2, 3000);
  EXPECT_EQ(out, (std::vector<uint16_t>{0x4210, 7}));
}

TEST_F(SpanTest, FontPartialHueIsTheSameIn555And565) {
  const std::vector<uint16_t> s = {0x4210, 0x7C00, 0, 0x7FFF};
  for (uint8_t use565 : {0, 1}) {
    g_use565 = use565;
    std::vector<uint16_t> d = {9, 9, 9, 9};
    PartialHueSpan565(d.data(), s.data(), 4, kHue);
    EXPECT_EQ(d, (std::vector<uint16_t>{HueColor(16), 0x7C00, 9, HueColor(31)})) << int(use565);
  }
  // TearDown leaves g_use565 alone, so the test puts it back itself.
  g_use565 = 0;
}

TEST_F(SpanTest, SpanOutputRepackedFor565) {
  // The spans compute in 555; the gump drawing repacks what they wrote.
  std::vector<uint16_t> d = Run(TranslucentSpan, {0}, {0x7FFF});
  // The span wrote 0x5AD7, channels 22, 22, 23; green becomes 44 in six bits.
  EXPECT_EQ(Repack565(d[0]), 0xB597);
  d = Run(HueSpan, {0}, {0x7C00});
  EXPECT_EQ(Repack565(d[0]), 0x081F);
}

// 0x2 asks for a hue and 0x8 for translucency; 0x40000 makes the hue partial, and 0x20000 turns a
// lone 0x8 into the faint span. 0x2000A ends up as a plain copy. Some values give null, so a
// caller has to test the pointer before using it.
TEST(ItemSpans, SelectionValuesChooseTheSpan) {
  struct Case {
    uint32_t selection;
    SpanFunc want;
  } cases[] = {
      {0x2, HueSpan}, {0x20002, HueSpan}, {0x8, TranslucentSpan}, {0x40008, TranslucentSpan},
      {0xA, HueTranslucentSpan}, {0x10, TintSpan}, {0x20, NoOperation}, {0x20008, FaintSpan}, {0x60008, FaintSpan},
      {0x40002, PartialHueSpan}, {0x60002, PartialHueSpan}, {0x4000A, PartialHueTranslucentSpan}, {0, CopySpan},
      {0x20000, CopySpan}, {0x40000, CopySpan}, {0x60000, CopySpan}, {0x2000A, CopySpan}, {0x4, nullptr},
      {0x6, nullptr}, {0x4000C, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectItemSpan(c.selection), c.want) << std::hex << c.selection;
}

TEST(BlendTables, ModesShareTablesAsListed) {
  // The result is the low four bits of the mode, so 0x23 gives 3, while modes 8 and 15 both use
  // table 1.
  struct Case {
    int mode, table, result;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {7, 7, 7}, {8, 1, 8}, {15, 1, 15}, {16, 0, 0}, {0x23, 3, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(SelectBlendTable(c.mode), c.result) << c.mode;
    EXPECT_EQ(g_blendTable, g_translucencyTables[c.table]) << c.mode;
  }
  EXPECT_TRUE(IsPlainBlendMode(16));
  EXPECT_FALSE(IsPlainBlendMode(17));
  SelectBlendTable(0);
}

}  // namespace
