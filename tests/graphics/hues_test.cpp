/*
 * Checks how the hue file's bytes become the global g_hueTable and how colours and hue numbers are
 * looked up in it. Each fixture test encodes records with datagen, feeds the bytes to LoadHuesFrom
 * and reads the table back. The same load also settles the highlight colours waiting in
 * g_pendingHighlightColors, so they have to be set before it. ParseColor is tested on text alone,
 * and the LookupHue tests compare only addresses, so neither needs a loaded file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "datagen/hues.h"
#include "settings/options.h"
#include "support/temp_dir.h"
#include "graphics/hues.h"
#include "graphics/notoriety.h"
#include "view/view_fixture.h"

namespace {

std::vector<uint8_t> Encode(const std::vector<datagen::HueRecord>& hues) { return datagen::EncodeHues(hues); }

class HuesTest : public ::testing::Test {
 protected:
  // The table outlives a test, so an empty load puts it back to blank entries before the next one
  // runs.
  void TearDown() override { LoadHuesFrom({}); }
};

TEST_F(HuesTest, OneBlockFillsEightEntriesAndTheRestAreColourOne) {
  std::vector<datagen::HueRecord> hues;
  // Each ramp ends in its own colour, so a misplaced entry shows: for i = 7 the end is 0x0400 * 8
  // + 3 = 0x2003.
  for (int i = 0; i < 8; ++i) hues.push_back(datagen::RampHue(static_cast<uint16_t>(0x0400 * (i + 1) + 3), "h"));
  std::vector<uint8_t> file = Encode(hues);
  ASSERT_EQ(file.size(), kHueBlockBytes);
  LoadHuesFrom(file);
  EXPECT_EQ(g_hueTable[7].tableEnd, 0x0400 * 8 + 3);
  EXPECT_EQ(g_hueTable[7].colors[31], 0x0400 * 8 + 3);
  EXPECT_EQ(std::string(g_hueTable[7].name, 1), "h");
  for (int i : {8, 1000, 2999}) {
    EXPECT_EQ(g_hueTable[i].tableStart, 0);
    EXPECT_EQ(g_hueTable[i].tableEnd, 0);
    for (uint16_t color : g_hueTable[i].colors) ASSERT_EQ(color, 1);
  }
}

TEST_F(HuesTest, TheWholeWrittenFileFillsAllEntries) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteHuesFile(dir.path()));
  std::vector<uint8_t> file = viewtest::ReadBytes(dir.file("hues.mul"));
  // 3000 entries make 375 blocks of 8, each a 4-byte header and eight 88-byte entries: 375 * 708 =
  // 265500.
  ASSERT_EQ(file.size(), 265500u);
  LoadHuesFrom(file);
  EXPECT_EQ(std::string(g_hueTable[2999].name, 8), "Hue 3000");
  EXPECT_NE(g_hueTable[2999].tableEnd, 0);
}

TEST_F(HuesTest, ZeroAndOutOfRangeRampColoursBecomeOne) {
  datagen::HueRecord used = datagen::RampHue(0x7FFF, "used");
  // Above 0x7FFF, the largest 15-bit colour.
  used.colors[5] = 0x8001;
  datagen::HueRecord empty;  // both table colours zero
  empty.colors[3] = 0x1234;
  LoadHuesFrom(Encode({used, empty}));
  EXPECT_EQ(g_hueTable[0].colors[0], 1);  // the ramp starts at black
  EXPECT_EQ(g_hueTable[0].colors[5], 1);
  EXPECT_EQ(g_hueTable[0].colors[31], 0x7FFF);
  EXPECT_EQ(g_hueTable[1].colors[0], 1);
  EXPECT_EQ(g_hueTable[1].colors[3], 0x1234);
}

TEST_F(HuesTest, AShortFileFillsTheFieldsItHolds) {
  std::vector<uint8_t> file = Encode({datagen::RampHue(0x7C00, "red"), datagen::RampHue(0x03E0, "green")});
  // The stray byte is half of colour 10, which therefore stays 1 like the colours after it; the
  // table end, stored later still, stays 0.
  file.resize(4 + kHueEntryBytes + 2 * 10 + 1);  // entry 1: ten colours and one stray byte
  LoadHuesFrom(file);
  EXPECT_EQ(g_hueTable[0].tableEnd, 0x7C00);
  EXPECT_EQ(g_hueTable[1].colors[9], datagen::RampHue(0x03E0, "").colors[9]);
  EXPECT_EQ(g_hueTable[1].colors[10], 1);
  EXPECT_EQ(g_hueTable[1].tableEnd, 0);
}

TEST_F(HuesTest, NearestHueComesFromEntriesOneToAThousand) {
  std::vector<datagen::HueRecord> hues(1200);
  hues[0] = datagen::RampHue(0x7C00, "entry 0 never answers");
  hues[4] = datagen::RampHue(0x7C00 | 0x0003, "b3");
  hues[6] = datagen::RampHue(0x7C00 | 0x0001, "b1, one away");
  hues[9] = datagen::RampHue(0x7C00 | 0x0002, "b2");
  hues[11] = datagen::RampHue(0x7C00 | 0x0000 | 0x0020, "g1, one away too");
  hues[1100] = datagen::RampHue(0x001F, "beyond a thousand");
  LoadHuesFrom(Encode(hues));
  EXPECT_EQ(FindNearestHue(0x7C00), 6);  // 6 and 11 tie: the lower wins
  EXPECT_EQ(FindNearestHue(0x7C02), 9);
  // Of the ramps within reach, entry 4 has the most blue (3 of 31). The blank entries between them
  // do not win, though their colours are all 1.
  EXPECT_EQ(FindNearestHue(0x001F), 4);  // only entry 1100 matches exactly
  LoadHuesFrom({});
  EXPECT_EQ(FindNearestHue(0x1234), 0);
}

TEST(ParseColor, ReadsHexDecimalAndNegativeTexts) {
  // Hex digits fill from the left and missing or bad ones count as 0: "#0000fg" gives blue 0xF0,
  // and 240 / 8 = 30. Negative numbers come back unconverted.
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"#FFFFFF", 0x7FFF}, {"#ff0000", 0x7C00}, {"#0000fg", 30}, {"#", 0}, {"#00ff", 0x03E0},
      {"16711680", 0x7C00}, {"  255", 0x001F}, {"-89", -89}, {"-12abc", -12}, {"abc", 0}, {"", 0},
      // Negative texts beyond 32 bits clamp to the most negative value.
      {"-2147483648", INT32_MIN}, {"-2147483649", INT32_MIN}, {"-99999999999999999999999", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text), c.want) << c.text;
}

TEST(LookupHue, MasksFlagsAndRefusesIndexesOutsideTheTable) {
  struct Case {
    int32_t index;
    // The index is cut to its low 14 bits first, so -1 becomes 0x3FFF = 16383, past the last
    // entry.
    int want;  // entry, -1 for none
  } cases[] = {{0, 0}, {2999, 2999}, {3000, -1}, {-1, -1}, {0x8000 + 5, 5}, {0x4000 + 2999, 2999}, {0x3FFF, -1}, {0x7FFFFFFF, -1}};
  for (const Case& c : cases) {
    const HueEntry* entry = LookupHue(c.index);
    if (c.want < 0) {
      EXPECT_EQ(entry, nullptr) << c.index;
    } else {
      EXPECT_EQ(entry, &g_hueTable[c.want]) << c.index;
    }
  }
  EXPECT_EQ(LookupHueNumber(0), nullptr);
  EXPECT_EQ(LookupHueNumber(1), &g_hueTable[0]);
  EXPECT_EQ(LookupHueNumber(3000), &g_hueTable[2999]);
  EXPECT_EQ(LookupHueNumber(3001), nullptr);
  EXPECT_EQ(LookupHueNumber(0x8000 | 5), &g_hueTable[4]);
  // Without its flag this is number 0, which means no hue.
  EXPECT_EQ(LookupHueNumber(0x8000), nullptr);
}

TEST_F(HuesTest, PendingHighlightColoursAreResolvedAndCleared) {
  int32_t saved[kNotorietyHueCount];
  std::memcpy(saved, g_notorietyHues, sizeof saved);
  std::vector<datagen::HueRecord> hues(20);
  hues[12] = datagen::RampHue(0x03E0, "green");
  // A negative value names the hue directly, while a positive one is a colour to be matched
  // against the newly loaded table.
  g_pendingHighlightColors[2] = -89;
  g_pendingHighlightColors[3] = 0x03E1;
  g_pendingHighlightColors[5] = INT32_MIN;  // cannot be negated: no colour
  LoadHuesFrom(Encode(hues));
  EXPECT_EQ(g_notorietyHues[2], 89);
  EXPECT_EQ(g_notorietyHues[3], 12);
  EXPECT_EQ(g_notorietyHues[4], saved[4]);  // nothing pending
  EXPECT_EQ(g_notorietyHues[5], saved[5]);
  for (int32_t pending : g_pendingHighlightColors) EXPECT_EQ(pending, 0);
  // TearDown reloads only the hues, so the notoriety hues must be put back here.
  std::memcpy(g_notorietyHues, saved, sizeof saved);
}

}  // namespace
