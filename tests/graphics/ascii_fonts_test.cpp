#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "datagen/dataset.h"
#include "datagen/fonts.h"
#include "datagen/reading_glyphs.h"
#include "datagen/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "platform/dialog.h"
#include "settings/options.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

namespace {

using datagen::AsciiFontRecord;
using datagen::AsciiGlyphFromRows;

constexpr uint16_t kInk = 0x4210;     // grey 16
constexpr uint16_t kMagenta = 0x7C1F;  // magenta, not grey
constexpr uint16_t kDot = 0x0300;

// Every printable code 2 pixels wide and 3 high (ink in the first column), the space blank, "W" 10
// wide, "." a distinct colour.
AsciiFontRecord TestFont() {
  AsciiFontRecord font;
  for (int code = 33; code < 127; ++code) font[code] = AsciiGlyphFromRows({"#.", "#.", "#."}, kInk);
  font[' '] = AsciiGlyphFromRows({"..", "..", ".."}, kInk);
  font['W'] = AsciiGlyphFromRows({"#########.", "#########.", "#########."}, kInk);
  font['.'] = AsciiGlyphFromRows({"..", "..", "#."}, kDot);
  // A glyph with a descent, grey and coloured pixels, and a transparent hole.
  font['g'] = AsciiGlyphFromRows({"#+", "#.", "#+", "++", "#."}, kInk, kMagenta, 2);
  return font;
}

class AsciiFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_optShadedFonts = 0;
    g_use565 = 0;
    load({std::nullopt, TestFont()});
    pixels.assign(static_cast<size_t>(kPitch) * kRows, 0);
  }
  void TearDown() override {
    FreeFonts();
    g_optShadedFonts = 0;
    g_use565 = 0;
    platform::SetMessageBoxRecorder(nullptr);
    LoadHuesFrom({});
  }
  void load(const std::vector<std::optional<AsciiFontRecord>>& fonts) {
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  }
  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kPitch + x]; }
  int count(uint16_t colour) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour)); }
  // Columns of row y holding a non-zero pixel.
  std::vector<int> inkColumns(int y) const {
    std::vector<int> columns;
    for (int x = 0; x < kPitch; ++x)
      if (at(x, y)) columns.push_back(x);
    return columns;
  }
  int draw(int x, int y, int hue, int code, Rect clip = {0, 0, kPitch, kRows}) {
    return DrawAsciiGlyph(g_asciiFonts[1].get(), x, y, hue, code, pixels.data(), kPitch, clip);
  }

  static constexpr int kPitch = 64;
  static constexpr int kRows = 64;
  static constexpr int kFont = 1;
  std::vector<uint16_t> pixels;
};

TEST_F(AsciiFontsTest, AbsentNumbersAndGlyphs) {
  EXPECT_FALSE(IsFontLoaded(0));
  EXPECT_TRUE(IsFontLoaded(1));
  for (int font : {-1, 2, 24, 25}) EXPECT_FALSE(IsFontLoaded(font)) << font;
  EXPECT_TRUE(FontHasGlyph(1, 'A'));
  EXPECT_FALSE(FontHasGlyph(1, 31));
  EXPECT_FALSE(FontHasGlyph(1, 200));  // written with width 0
  EXPECT_FALSE(FontHasGlyph(0, 'A'));
  EXPECT_EQ(AsciiGlyphWidth(1, 'W'), 10);
  EXPECT_EQ(AsciiGlyphWidth(1, 256), 0);
  EXPECT_EQ(AsciiGlyphWidth(3, 'A'), 0);
}

TEST_F(AsciiFontsTest, AFileCutInsideAFontLeavesThatFontAbsent) {
  const std::vector<uint8_t> whole = datagen::EncodeAsciiFonts({TestFont(), TestFont()});
  const size_t firstFont = datagen::EncodeAsciiFonts({TestFont()}).size();
  // After the first font: nothing, the presence byte alone, inside a glyph header, inside pixels,
  // and one byte short of the whole second font.
  for (size_t cut : {firstFont, firstFont + 1, firstFont + 3, firstFont + 300, whole.size() - 1}) {
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
    LoadFontsFrom(bytes);
    EXPECT_TRUE(IsFontLoaded(0)) << cut;
    EXPECT_FALSE(IsFontLoaded(1)) << cut;
  }
  LoadFontsFrom(whole);
  EXPECT_TRUE(IsFontLoaded(1));
}

TEST_F(AsciiFontsTest, StartUpLoadsTheGeneratedFontsAndMarksThePartialHueOnes) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteAsciiFontsFile(dir.path()));
  testsupport::UseBaseDirectory(dir.path());
  InitFonts();
  for (int font = 0; font < 10; ++font) ASSERT_TRUE(IsFontLoaded(font)) << font;
  EXPECT_FALSE(IsFontLoaded(10));
  for (int font : {0, 1, 2, 3, 7}) EXPECT_NE(g_asciiFonts[font]->partialHue, 0u) << font;
  for (int font : {4, 5, 6, 8, 9}) EXPECT_EQ(g_asciiFonts[font]->partialHue, 0u) << font;
  EXPECT_TRUE(FontHasGlyph(0, 'q'));
  // Tails hang below the reference row by the font's own measure.
  EXPECT_EQ(g_asciiFonts[0]->descent['q' - 32], datagen::kReadingGlyphDescent * datagen::DataSetFontLook(0).scale);
}

TEST_F(AsciiFontsTest, HueZeroCopiesInkAtTheReferenceRow) {
  // Descent 2: the last row lies two rows below the reference row 10.
  EXPECT_EQ(draw(5, 10, 0, 'g'), 2);
  EXPECT_EQ(at(5, 8), kInk);
  EXPECT_EQ(at(6, 8), kMagenta);
  EXPECT_EQ(at(6, 9), 0);  // transparent
  EXPECT_EQ(at(5, 12), kInk);
  EXPECT_EQ(at(5, 7), 0);
  EXPECT_EQ(at(5, 13), 0);
}

TEST_F(AsciiFontsTest, HuesRecolourGreyOnlyInPartialFontsAndEverythingElsewhere) {
  std::vector<datagen::HueRecord> hues(3);
  hues[2] = datagen::RampHue(0x03E0, "green");
  LoadHuesFrom(datagen::EncodeHues(hues));
  const uint16_t greyHued = g_hueTable[2].colors[16];
  const uint16_t colourHued = g_hueTable[2].colors[31];  // by the red level of 0x7C1F

  g_asciiFonts[1]->partialHue = 1;
  draw(5, 10, 3, 'g');
  EXPECT_EQ(at(5, 8), greyHued);
  EXPECT_EQ(at(6, 8), kMagenta);

  g_asciiFonts[1]->partialHue = 0;
  draw(20, 10, 3, 'g');
  EXPECT_EQ(at(20, 8), greyHued);
  EXPECT_EQ(at(21, 8), colourHued);
}

TEST_F(AsciiFontsTest, ShadingDarkensFromTheFirstVisibleRowAndNeverBelowOne) {
  g_optShadedFonts = 1;
  AsciiFontRecord font = TestFont();
  font['#'] = AsciiGlyphFromRows({"#", "#", "#", "#", "#", "#"}, 0x0C63);  // channels 3, 3, 3
  load({std::nullopt, font});
  // Rows 0..5 at 10..15; the clip hides the first two, so row 12 is drawn row 0.
  draw(1, 15, 0, '#', Rect{0, 12, kPitch, kRows});
  EXPECT_EQ(at(1, 11), 0);
  const int expected[] = {3, 2, 2, 1};  // darkened by 0, 1, 1, 2
  for (int k = 0; k < 4; ++k) {
    int c = expected[k];
    EXPECT_EQ(at(1, 12 + k), c << 10 | c << 5 | c) << k;
  }
  // Row 0 of an unclipped glyph: a channel of 0 still becomes 1.
  font['#'] = AsciiGlyphFromRows({"#"}, 0x7C00);
  load({std::nullopt, font});
  draw(3, 3, 0, '#');
  EXPECT_EQ(at(3, 3), 0x7C00 | 0x0021);
}

TEST_F(AsciiFontsTest, A565BufferReceivesRepackedPixelsAndTheFontStays555) {
  g_use565 = 1;
  draw(5, 10, 0, 'g');
  EXPECT_EQ(at(6, 8), Repack565(kMagenta));
  EXPECT_EQ(g_asciiFonts[1]->glyphs['g' - 32]->pixels[1], kMagenta);
}

TEST_F(AsciiFontsTest, HorizontalClipIsAllOrNothing) {
  const Rect clip{10, 10, 20, 20};
  EXPECT_EQ(draw(9, 15, 0, 'A', clip), 0);
  EXPECT_EQ(draw(19, 15, 0, 'A', clip), 0);  // its second column would be at 20
  EXPECT_TRUE(inkColumns(14).empty());
  EXPECT_EQ(draw(18, 15, 0, 'A', clip), 2);
  EXPECT_EQ(inkColumns(14), std::vector<int>{18});
  // Every row clipped vertically still advances.
  EXPECT_EQ(draw(12, 40, 0, 'A', clip), 2);
  EXPECT_EQ(draw(12, 40, 0, 200, clip), 0);
}

struct WrapCase {
  const char* text;
  int width;
  int indent;
  std::vector<std::string> lines;
};

TEST_F(AsciiFontsTest, WordWrapLines) {
  const WrapCase cases[] = {
      {"abcd", 8, 0, {"abcd"}},                  // exactly as wide as the wrap width
      {"abcd", 7, 0, {"abc", "d"}},              // one pixel less
      {"a bcd", 6, 0, {"a b", "cd"}},            // a space at index 1 is never a break
      {"abc def", 10, 0, {"abc", "def"}},        // a space at index 3 breaks before the word
      {"abc  de", 6, 0, {"abc", " de"}},         // only the first of two spaces is dropped
      {"abcdefgh", 6, 0, {"abc", "def", "gh"}},  // a word longer than the width is cut inside
      {"Wab cd", 6, 0, {"Wab cd"}},              // a first character wider than the width
      {"abc def ghi", 10, 2, {"abc", "  def", "  ghi"}},
      {"abc def", 10, 6, {"abc", "      d", "      e", "      f"}},  // an indent wider than the width
      {"abc def", 4, 9, {"ab", "         c", "          ", "         d", "         e", "         f"}},
      {"", 10, 0, {""}},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(WrapAsciiText(kFont, c.text, c.width, c.indent), c.lines) << c.text << " / " << c.width;
  }
}

TEST_F(AsciiFontsTest, OnlyTheFirst254CharactersAreLaidOut) {
  std::string text(300, 'a');
  std::vector<std::string> lines = WrapAsciiText(kFont, text.c_str(), 1000, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 254u);
}

TEST_F(AsciiFontsTest, WrappedDrawPlacesCentredAndIndentedLines) {
  // Lines "abcdef" (12 wide) and "gh" (4 wide) in a 14-pixel wrap; glyphs have their ink in column 0.
  int height = DrawAsciiTextWrapped(10, 0, kFont, 0, "abcdef gh", 14, pixels.data(), kPitch, {0, 0, kPitch, kRows},
                                    0, 0, 1);
  EXPECT_EQ(height, 8);  // "gh" is 5 high with the descent of "g"
  EXPECT_EQ(inkColumns(0).front(), 11);  // 10 + (14 - 12) / 2
  EXPECT_EQ(inkColumns(3).front(), 15);  // 10 + (14 - 4) / 2
  pixels.assign(pixels.size(), 0);
  // A given line height; an indent of 2 puts the second line two space widths to the right.
  height = DrawAsciiTextWrapped(10, 0, kFont, 0, "abcdef gh", 14, pixels.data(), kPitch, {0, 0, kPitch, kRows}, 2,
                                10, 0);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(inkColumns(0).front(), 10);
  EXPECT_EQ(inkColumns(10).front(), 14);
  EXPECT_TRUE(inkColumns(3).empty());
  // An over-wide line centres left of x.
  pixels.assign(pixels.size(), 0);
  DrawAsciiTextWrapped(10, 0, kFont, 0, "W", 6, pixels.data(), kPitch, {0, 0, kPitch, kRows}, 0, 0, 1);
  EXPECT_EQ(inkColumns(0).front(), 8);
  EXPECT_EQ(DrawAsciiTextWrapped(0, 0, kFont, 0, "", 6, pixels.data(), kPitch, {0, 0, 1, 1}, 0, 7, 0), 7);
}

TEST_F(AsciiFontsTest, WrappedMeasuresAndPositions) {
  int width = -1, height = -1, baseline = -1;
  ASSERT_EQ(MeasureAsciiTextWrapped(kFont, "abc def hi", 10, &width, &height, &baseline, 0), 1);
  EXPECT_EQ(width, 6);
  EXPECT_EQ(height, 9);
  EXPECT_EQ(baseline, 2);
  EXPECT_EQ(MeasureAsciiTextWrapped(kFont, nullptr, 10, &width, &height, &baseline, 0), 0);

  struct Position {
    int index, x, y;
  };
  // Lines "abc" (0..2), "def" (4..6), "hi" (8..9); 3 and 7 are dropped spaces.
  const Position positions[] = {{0, 0, 0}, {2, 4, 0}, {3, 0, 0}, {4, 0, 3}, {6, 4, 3},
                                {7, 0, 0}, {8, 0, 6}, {9, 2, 6}, {10, 4, 6}, {50, 4, 6}};
  for (const Position& p : positions) {
    int x = -1, y = -1;
    MeasureAsciiTextLines(kFont, p.index, "abc def hi", 10, &x, &y);
    EXPECT_EQ(x, p.x) << p.index;
    EXPECT_EQ(y, p.y) << p.index;
  }
  EXPECT_EQ(FitAsciiTextInBox(kFont, "abc def hi", 10, 6, 3), 7);  // index 7 is a dropped space at (0, 0)
  EXPECT_EQ(FitAsciiTextInBox(kFont, "abc def hi", 10, 100, 100), 10);
}

TEST_F(AsciiFontsTest, OneLineMeasures) {
  int width = 0, height = 0, baseline = 0;
  MeasureAsciiText(kFont, "ag\x01", &width, &height, &baseline);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 5);   // 3 above the reference row plus the descent of 2
  EXPECT_EQ(baseline, 2);
  MeasureAsciiText(kFont, "", &width, &height, &baseline);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(baseline, -1);
  EXPECT_EQ(CountAsciiCharsFitting(kFont, "abcd", 6), 2);
  EXPECT_EQ(CountAsciiCharsFitting(kFont, "abcd", 7), 3);
  EXPECT_EQ(CountAsciiCharsFitting(kFont, "", 7), 0);
  EXPECT_EQ(LastAsciiWordBreak(kFont, "abc def", 10), 2);
  EXPECT_EQ(LastAsciiWordBreak(kFont, "abcdef", 7), 2);
  EXPECT_EQ(LastAsciiWordBreak(kFont, "abc", 6), -1);
  EXPECT_EQ(LastAsciiWordBreak(kFont, "Wa", 6), -1);
}

TEST_F(AsciiFontsTest, PrefixMeasureStopsAtTheTextsEnd) {
  std::vector<char> text{'a', 'b', '\0'};  // on the heap: a read past it is caught
  EXPECT_EQ(MeasureAsciiPrefix(kFont, 100, text.data()), 4);
  EXPECT_EQ(MeasureAsciiPrefix(kFont, 1, text.data()), 2);
  EXPECT_EQ(MeasureAsciiPrefix(0, 1, text.data()), 0);
}

TEST_F(AsciiFontsTest, EllipsisDrawsDotsOnlyWhenCut) {
  const Rect clip{0, 0, 20, kRows};
  ASSERT_EQ(DrawAsciiTextEllipsis(0, 5, kFont, 0, "abcdefhijk", pixels.data(), kPitch, clip), 1);
  EXPECT_EQ(inkColumns(3), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
  EXPECT_EQ(count(kDot), 0);

  pixels.assign(pixels.size(), 0);
  DrawAsciiTextEllipsis(0, 5, kFont, 0, "abcdefhijkl", pixels.data(), kPitch, clip);
  // Seven characters leave room for three 2-pixel dots before 20.
  EXPECT_EQ(inkColumns(3), (std::vector<int>{0, 2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(at(14, 5), kDot);
  EXPECT_EQ(at(18, 5), kDot);

  pixels.assign(pixels.size(), 0);
  DrawAsciiTextFromWide(0, 5, kFont, 0, u"ab\u4E2Dcdefhijkl", pixels.data(), kPitch, clip);
  EXPECT_EQ(inkColumns(3), (std::vector<int>{0, 2, 4, 6, 8, 10, 12}));
  EXPECT_EQ(at(18, 5), kDot);
}

TEST_F(AsciiFontsTest, OneLineDrawStopsAtTheFirstGlyphThatDrawsNothing) {
  DrawAsciiText(0, 5, kFont, 0, "ab\x01" "cd", pixels.data(), kPitch, {0, 0, kPitch, kRows});
  EXPECT_EQ(inkColumns(3), (std::vector<int>{0, 2}));
}

TEST_F(AsciiFontsTest, AnAbsentFontShowsTheMissingFontBox) {
  std::vector<platform::MessageBoxCall> calls;
  platform::SetMessageBoxRecorder([&](const platform::MessageBoxCall& call) { calls.push_back(call); });
  EXPECT_EQ(DrawAsciiText(0, 5, 0, 0, "a", pixels.data(), kPitch, {0, 0, kPitch, kRows}), 0);
  EXPECT_EQ(DrawAsciiTextEllipsis(0, 5, 7, 0, "a", pixels.data(), kPitch, {0, 0, kPitch, kRows}), 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].text, "Missing Font!");
  EXPECT_EQ(calls[0].caption, "Error");
  EXPECT_EQ(DrawAsciiTextWrapped(0, 0, 0, 0, "a", 10, pixels.data(), kPitch, {0, 0, kPitch, kRows}, 0, 0, 0), 0);
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
