/*
 * Draws text into a 256 by 64 pixel buffer and checks which pixels receive ink, along with widths,
 * line breaks, caret positions and font choice. The fixture encodes hand-made glyphs with small
 * advances as font 0, so expected positions are simple sums, and ink shows as non-zero pixels on a
 * zeroed buffer. Font, style and shading are global state, so SetUp resets them before it loads
 * the font, and a test clears the buffer between the pictures it compares. The colour parsing
 * tests at the end need no fixture.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/html_colors.h"
#include "graphics/hues.h"
#include "graphics/unicode_text.h"
#include "platform/dialog.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"

namespace {

using datagen::UnicodeGlyphRecord;

// Drawing colours have to be non-zero, because row() and ink() take 0 for an empty pixel.
constexpr uint16_t kColour = 0x1234;
constexpr uint16_t kSelection = 0x0042;
constexpr int kPitch = 256;
constexpr int kRows = 64;

// Each string is one row of the glyph with '#' for ink. Its length sets the width, so trailing
// dots widen the advance without adding ink.
UnicodeGlyphRecord Glyph(std::vector<std::string> rows, int xOffset = 0, int yOffset = 0) {
  UnicodeGlyphRecord glyph;
  glyph.rows = std::move(rows);
  glyph.xOffset = static_cast<int8_t>(xOffset);
  glyph.yOffset = static_cast<int8_t>(yOffset);
  return glyph;
}

// Most glyphs put one ink pixel at the pen on the line's top row and advance 4.
std::map<char16_t, UnicodeGlyphRecord> TestGlyphs() {
  std::map<char16_t, UnicodeGlyphRecord> glyphs;
  // The advance is xOffset + width + 1: "#.." gives 0 + 3 + 1 = 4, 'i' gives 1 + 1 + 1 = 3 and '|'
  // gives -1 + 1 + 1 = 1. Expected positions throughout the tests are sums of these, so a changed
  // glyph shifts them. 'q' has no entry and serves as the character without a glyph.
  for (char16_t unit : std::u16string(u"a^MnXFc")) glyphs[unit] = Glyph({"#.."});
  glyphs[u'.'] = Glyph({"#"});                                   // advance 2
  glyphs[u'i'] = Glyph({"#"}, 1);                                // advance 3
  glyphs[u'W'] = Glyph({"#" + std::string(29, '.')});            // advance 31
  glyphs[u'w'] = Glyph({"#...."});                               // advance 6
  glyphs[u'\u4E2D'] = Glyph({"#...."});                          // advance 6, CJK
  glyphs[u'|'] = Glyph({"#"}, -1);                               // advance 1
  glyphs[u'x'] = Glyph(std::vector<std::string>(9, "#"));        // 9 rows
  glyphs[u'b'] = Glyph({"##"});
  glyphs[u'B'] = Glyph({"####", "####", "####", "####"}, 0, 2);  // a block on rows 2..5
  return glyphs;
}

class UnicodeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUnicodeTextState();
    g_use565 = 0;
    font0 = datagen::EncodeUnicodeFont(TestGlyphs());
    UseUnicodeFontBytes(0, font0.data(), font0.size());
    SetUnicodeFont(0);
    clear();
  }
  // Undoes what single tests change, such as the hue table and the message box recorder, whose
  // lambda refers to a vector local to its test.
  void TearDown() override {
    FreeUnicodeFonts();
    ResetUnicodeTextState();
    g_use565 = 0;
    platform::SetMessageBoxRecorder(nullptr);
    LoadHuesFrom({});
  }
  // Also gives the buffer its size, so it has to run before the first draw.
  void clear() { pixels.assign(static_cast<size_t>(kPitch) * kRows, 0); }
  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kPitch + x]; }
  // (column, colour) of every non-zero pixel of row y.
  std::vector<std::pair<int, uint16_t>> row(int y) const {
    std::vector<std::pair<int, uint16_t>> out;
    for (int x = 0; x < kPitch; ++x)
      if (at(x, y)) out.emplace_back(x, at(x, y));
    return out;
  }
  std::vector<std::pair<int, int>> ink() const {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kPitch; ++x)
        if (at(x, y)) out.emplace_back(x, y);
    return out;
  }
  void draw(const char16_t* text, int x, int y, uint16_t colour = kColour, Rect clip = {0, 0, kPitch, kRows}) {
    DrawUnicodeText(pixels.data(), kPitch, text, x, y, colour, clip);
  }
  static std::vector<std::u16string> lines(const std::u16string& text, int width) {
    std::vector<std::u16string> out;
    // A character dropped at a break lies in no span and so is missing from the result.
    for (const UnicodeLineSpan& span : WrapUnicodeText(text.c_str(), width))
      out.push_back(text.substr(static_cast<size_t>(span.start), static_cast<size_t>(span.length)));
    return out;
  }

  std::vector<uint8_t> font0;
  std::vector<uint16_t> pixels;
};

TEST_F(UnicodeTextTest, Advances) {
  struct Case {
    uint32_t style;
    uint8_t shading;
    char16_t unit;
    int nominal;
    int drawn;
  };
  // UnicodeCharAdvance and MeasureUnicodeText count the nominal width, MeasureUnicodeTextLine the
  // drawn one. They part only for 'q', which counts 1, or 1 + 2 = 3 with both style bits, yet
  // takes no room in a line. Italic (0x8) and bold (0x10) add 1 each, shading takes 1 off, and a
  // space stays 8 throughout.
  const Case cases[] = {
      {0, 0, u'a', 4, 4},       {0, 1, u'a', 3, 3},    {0x8, 0, u'a', 5, 5},  {0x10, 0, u'a', 5, 5},
      {0x18, 0, u'a', 6, 6},    {0, 0, u'i', 3, 3},    {0, 0, u'q', 1, 0},    {0, 1, u'q', 0, 0},
      {0x18, 0, u'q', 3, 0},    {0, 0, u' ', 8, 8},    {0x18, 1, u' ', 8, 8},
  };
  for (const Case& c : cases) {
    PushUnicodeTextStyle(c.style);
    SetUnicodeShading(c.shading);
    const char16_t text[] = {c.unit, c.unit, 0};
    int width = -1, height = -1, extra = -1;
    MeasureUnicodeTextLine(text, &width, &height, &extra);
    EXPECT_EQ(UnicodeCharAdvance(c.unit), c.nominal) << c.style << " " << char(c.unit);
    EXPECT_EQ(MeasureUnicodeText(text), 2 * c.nominal) << c.style << " " << char(c.unit);
    EXPECT_EQ(width, 2 * c.drawn) << c.style << " " << char(c.unit);
    EXPECT_EQ(height, 18);
    EXPECT_EQ(extra, 0);
    PopUnicodeTextStyle();
  }
}

TEST_F(UnicodeTextTest, ItalicShiftsTopRowsAndBoldDoublesColumns) {
  PushUnicodeTextStyle(0x8);
  draw(u"x", 10, 0);
  EXPECT_EQ(row(0), (std::vector<std::pair<int, uint16_t>>{{14, kColour}}));  // (9 - 1) / 2
  // A row shifts by half its distance from the bottom row: row 2 of 9 gives (8 - 2) / 2 = 3, and
  // row 8 stays put.
  EXPECT_EQ(row(2), (std::vector<std::pair<int, uint16_t>>{{13, kColour}}));
  EXPECT_EQ(row(8), (std::vector<std::pair<int, uint16_t>>{{10, kColour}}));
  clear();
  PushUnicodeTextStyle(0x10);
  draw(u"a", 10, 0);
  EXPECT_EQ(row(0), (std::vector<std::pair<int, uint16_t>>{{10, kColour}, {11, kColour}}));
  // Neither move writes at or past clip.right.
  clear();
  PushUnicodeTextStyle(0x18);
  // Row 0 moves to 14 and 15, both past the clip. Row 4 moves by 2 to 12 and 13, and only 12 is
  // left.
  draw(u"x", 10, 0, kColour, Rect{0, 0, 13, kRows});
  EXPECT_TRUE(row(0).empty());
  EXPECT_EQ(row(4), (std::vector<std::pair<int, uint16_t>>{{12, kColour}}));
  EXPECT_EQ(row(8), (std::vector<std::pair<int, uint16_t>>{{10, kColour}, {11, kColour}}));
}

TEST_F(UnicodeTextTest, UnderlineAndShading) {
  PushUnicodeTextStyle(0x20);
  draw(u"a a", 10, 0);
  std::vector<std::pair<int, uint16_t>> expected;
  for (int x = 10; x < 26; ++x) expected.emplace_back(x, kColour);  // 4 + 8 + 4 pixels
  EXPECT_EQ(row(14), expected);
  clear();
  PushUnicodeTextStyle(0);
  SetUnicodeShading(1);
  // 'b' advances 3, or 2 when shaded, so the second glyph starts at 12, right against the first.
  // 0x3DEF has 15 in each channel, half of 31 rounded down.
  draw(u"bb", 10, 0, 0x7FFF);
  // Each glyph row's first ink pixel is darkened; shading also takes a pixel off the advance.
  EXPECT_EQ(row(0), (std::vector<std::pair<int, uint16_t>>{{10, 0x3DEF}, {11, 0x7FFF}, {12, 0x3DEF}, {13, 0x7FFF}}));
}

TEST_F(UnicodeTextTest, ClippingAtEachEdge) {
  struct Case {
    Rect clip;
    int left, top, right, bottom;  // the part of the block (10..13, 2..5) that stays
  };
  // Right and bottom are exclusive: a right of 12 keeps columns 10 and 11. The last clip starts
  // past the block, so its empty range expects no ink.
  const Case cases[] = {
      {{0, 0, kPitch, kRows}, 10, 2, 14, 6}, {{12, 0, kPitch, kRows}, 12, 2, 14, 6},
      {{0, 0, 12, kRows}, 10, 2, 12, 6},     {{0, 4, kPitch, kRows}, 10, 4, 14, 6},
      {{0, 0, kPitch, 4}, 10, 2, 14, 4},     {{20, 0, kPitch, kRows}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    clear();
    draw(u"B", 10, 0, kColour, c.clip);
    std::vector<std::pair<int, int>> expected;
    for (int y = c.top; y < c.bottom; ++y)
      for (int x = c.left; x < c.right; ++x) expected.emplace_back(x, y);
    EXPECT_EQ(ink(), expected) << c.clip.left << "," << c.clip.top << "," << c.clip.right << "," << c.clip.bottom;
  }
}

TEST_F(UnicodeTextTest, ColourCodes) {
  // Hue 54 counts from 1 and sits at index 53. The hues must be loaded before proof is read from
  // the table.
  std::vector<datagen::HueRecord> hues(54);
  hues[53] = datagen::RampHue(0x5294, "hue 54");
  LoadHuesFrom(datagen::EncodeHues(hues));
  const uint16_t proof = g_hueTable[53].colors[30];
  using Ink = std::vector<std::pair<int, uint16_t>>;
  struct Case {
    const char16_t* text;
    int codes;
    uint16_t colour;
    uint8_t use565;
    Ink expected;
  };
  // A recognised code takes no width, so the letters of the first case sit at 0, 4 and 8, and ^n
  // returns to the caller's colour. An unknown code is drawn as two ordinary glyphs in the
  // caller's colour, but vanishes while a code's colour is on.
  const Case cases[] = {
      {u"a^Ma^na", 1, kColour, 0, {{0, kColour}, {4, 0x7C00}, {8, kColour}}},
      {u"a^Ma^na", 0, kColour, 0,
       {{0, kColour}, {4, kColour}, {8, kColour}, {12, kColour}, {16, kColour}, {20, kColour}, {24, kColour}}},
      {u"a^Xa", 1, kColour, 0, {{0, kColour}, {4, kColour}, {8, kColour}, {12, kColour}}},
      {u"^Ma^Xa", 1, kColour, 0, {{0, 0x7C00}, {4, 0x7C00}}},  // an unknown code while coloured
      {u"^Ma^Fa", 1, kColour, 0, {{0, 0x7C00}, {4, 0x319B}}},
      {u"a^", 1, kColour, 0, {{0, kColour}, {4, kColour}}},  // "^" last, in the caller's colour
      {u"^Ma^", 1, kColour, 0, {{0, 0x7C00}}},               // "^" last, coloured: dropped
      {u"^La^Ra", 1, kColour, 1, {{0, 0xFFE0}, {4, 0x94B2}}},
      {u"^Ma", 1, proof, 0, {{0, proof}, {4, proof}, {8, proof}}},  // the hue-54 colour ignores codes
  };
  for (const Case& c : cases) {
    clear();
    g_unicodeColorCodes = c.codes;
    g_use565 = c.use565;
    draw(c.text, 0, 0, c.colour);
    EXPECT_EQ(row(0), c.expected) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

TEST_F(UnicodeTextTest, SelectedRangeOverWrappedLines) {
  // "aaa" and "aaa" with the space between dropped; the range 2..4 covers the last "a" of the first
  // line and the first of the second.
  DrawUnicodeTextWrappedSelected(pixels.data(), 12, kPitch, u"aaa aaa", 0, 0, kColour, {0, 0, kPitch, kRows},
                                 kSelection, 2, 4);
  // The second line starts 18 rows down, the line height. Its first letter is index 4 of the whole
  // text, the dropped space being index 3.
  EXPECT_EQ(row(0), (std::vector<std::pair<int, uint16_t>>{{0, kColour}, {4, kColour}, {8, kSelection}}));
  EXPECT_EQ(row(18), (std::vector<std::pair<int, uint16_t>>{{0, kSelection}, {4, kColour}, {8, kColour}}));
  clear();
  g_unicodeColorCodes = 1;  // the selected draw never reads codes
  // Both ends of the range are included, so 1 to 1 selects just the 'M'.
  DrawUnicodeTextSelected(pixels.data(), kPitch, u"^Ma", 0, 0, kColour, {0, 0, kPitch, kRows}, kSelection, 1, 1);
  EXPECT_EQ(row(0), (std::vector<std::pair<int, uint16_t>>{{0, kColour}, {4, kSelection}, {8, kColour}}));
}

TEST_F(UnicodeTextTest, EllipsisWholeOrCutWithDots) {
  const Rect clip{0, 0, 23, kRows};
  DrawUnicodeTextEllipsis(pixels.data(), kPitch, u"aaaaa", 0, 0, kColour, clip);
  EXPECT_EQ(row(0).size(), 5u);
  clear();
  // Six letters (24 wide): four fit before the 6 pixels of dots; the cut falls two letters before
  // the end, so only two dots follow.
  DrawUnicodeTextEllipsis(pixels.data(), kPitch, u"aaaaaa", 0, 0, kColour, clip);
  EXPECT_EQ(row(0), (std::vector<std::pair<int, uint16_t>>{
                        {0, kColour}, {4, kColour}, {8, kColour}, {12, kColour}, {16, kColour}, {18, kColour}}));
  clear();
  // Nine letters leave five after the cut, enough for all three dots.
  DrawUnicodeTextEllipsis(pixels.data(), kPitch, u"aaaaaaaaa", 0, 0, kColour, clip);
  EXPECT_EQ(row(0).size(), 7u);  // four letters and three dots
}

TEST_F(UnicodeTextTest, LineBreaks) {
  struct Case {
    std::u16string text;
    int width;
    std::vector<std::u16string> lines;
  };
  // In the CJK case 6 + 6 + 4 + 3 = 19 fits but c would make 23, so the line goes back to the
  // break after the second CJK character. The equally wide w offers no such break, and the line is
  // cut between letters. In "ab cd" the space would bring 7 to 15, past 12, so it is dropped. A
  // line may be exactly as wide as the limit.
  const Case cases[] = {
      {u"a\r\nb", 100, {u"a", u"", u"b"}},  // CR LF leaves an empty line
      {u"\nab", 100, {u"", u"ab"}},
      {u"a\rb", 100, {u"a", u"b"}},
      {u"ab\n", 100, {u"ab", u""}},
      {u"\u4E2D\u4E2Dabc", 20, {u"\u4E2D\u4E2D", u"abc"}},  // a break allowed after CJK
      {u"wwabc", 20, {u"wwab", u"c"}},                      // the same widths without CJK
      {u"Wab cd", 20, {u"Wab cd"}},                         // one character wider than the width
      {u"aaaaaaa", 10, {u"aa", u"aa", u"aa", u"a"}},        // a word longer than the width
      {u"aaaaa", 20, {u"aaaaa"}},                           // an exact fit
      {u"aaaaa", 19, {u"aaaa", u"a"}},
      {u"ab cd", 12, {u"ab", u"cd"}},
      {u"", 10, {u""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lines(c.text, c.width), c.lines) << std::string(c.text.begin(), c.text.end()) << " / " << c.width;
  }
  // A break at the very first character gives -1. The answer -2 means that the text stays one
  // line: it fits, or its first character alone is too wide, as W is with 31 pixels.
  EXPECT_EQ(FindUnicodeLineBreak(u"\nab", 100), -1);
  EXPECT_EQ(FindUnicodeLineBreak(u"ab", 100), -2);
  EXPECT_EQ(FindUnicodeLineBreak(u"Wab", 20), -2);
  // Null gives no lines at all, while the empty string above gives one empty line.
  EXPECT_TRUE(WrapUnicodeText(nullptr, 10).empty());
}

TEST_F(UnicodeTextTest, ALongLineBreaksAt199AndEveryViewAgrees) {
  const std::u16string text(300, u'|');  // 1 pixel each, so the whole text fits the width
  ASSERT_EQ(WrapUnicodeText(text.c_str(), 1000).size(), 2u);
  // A line holds at most 199 characters even when the width would allow more, which leaves 101 for
  // the second.
  EXPECT_EQ(lines(text, 1000)[0].size(), 199u);
  int width = 0, height = 0, extra = -1;
  MeasureUnicodeTextWrapped(text.c_str(), 1000, &width, &height, &extra);
  EXPECT_EQ(width, 199);
  EXPECT_EQ(height, 36);
  struct Caret {
    int index, x, y;
  };
  // Index 199 is the start of the second line, not the end of the first; 250 lies 250 - 199 = 51
  // pixels into it.
  for (const Caret& c : {Caret{198, 198, 0}, Caret{199, 0, 18}, Caret{250, 51, 18}, Caret{300, 101, 18}}) {
    int x = -1, y = -1;
    MeasureUnicodePrefixWrapped(c.index, text.c_str(), 1000, &x, &y);
    EXPECT_EQ(x, c.x) << c.index;
    EXPECT_EQ(y, c.y) << c.index;
  }
  DrawUnicodeTextWrapped(pixels.data(), 1000, kPitch, text.c_str(), 10, 0, kColour, {0, 0, kPitch, kRows}, 0);
  EXPECT_EQ(row(0).size(), 199u);
  // The glyph's x offset of -1 puts the first ink one pixel left of the pen at 10.
  EXPECT_EQ(row(0).front().first, 9);
  EXPECT_EQ(row(18).size(), 101u);
  // The point (50, 18) is 50 characters into the second line: 199 + 50 = 249.
  EXPECT_EQ(FitUnicodeTextInBox(text.c_str(), 1000, 50, 18), 249);

  // Glyphless units under shading advance 0: any length is one "line" by width alone.
  SetUnicodeShading(1);
  const std::u16string glyphless(1000, u'q');
  // Five lines of 199 characters and one of 5: here the character limit alone makes the breaks.
  EXPECT_EQ(WrapUnicodeText(glyphless.c_str(), 10).size(), 6u);
}

TEST_F(UnicodeTextTest, WrappedDrawCentresEachLine) {
  // "aaaa" (16) and "aa" (8) in an 18-pixel wrap.
  DrawUnicodeTextWrapped(pixels.data(), 18, kPitch, u"aaaa aa", 10, 0, kColour, {0, 0, kPitch, kRows}, 1);
  // Half the free width goes to the left: (18 - 16) / 2 = 1 and (18 - 8) / 2 = 5, added to x = 10.
  EXPECT_EQ(row(0).front().first, 11);
  EXPECT_EQ(row(18).front().first, 15);
  // A break after a space keeps the space on the line (a break may follow any space): "aaa " is 20.
  EXPECT_EQ(lines(u"aaa aa", 20), (std::vector<std::u16string>{u"aaa ", u"aa"}));
  int width = -1, height = -1, extra = -1;
  MeasureUnicodeTextWrapped(nullptr, 20, &width, &height, &extra);
  EXPECT_EQ(width, -1);  // a null text leaves the outputs alone
  MeasureUnicodeTextWrapped(u"", 20, &width, &height, &extra);
  EXPECT_EQ(height, 18);
}

TEST_F(UnicodeTextTest, OneLineMeasures) {
  std::vector<char16_t> text{u'a', u'b', 0};  // on the heap: a read past it is caught
  // A count past the end stops at the terminator.
  EXPECT_EQ(MeasureUnicodePrefix(100, text.data()), 4 + 3);
  EXPECT_EQ(MeasureUnicodePrefix(0, text.data()), 0);
  EXPECT_EQ(MeasureUnicodePrefix(-3, text.data()), 0);
  // The sum has to stay below the limit here, unlike in wrapping: one letter of 4 does not fit 4,
  // but two letters, 8 in all, fit 9.
  EXPECT_EQ(CountUnicodeCharsFitting(u"aaa", 4), 0);
  EXPECT_EQ(CountUnicodeCharsFitting(u"aaa", 9), 2);
  EXPECT_EQ(CountUnicodeCharsFitting(u"aaa", 13), 3);
}

TEST_F(UnicodeTextTest, FontsChosenByStyleFallBackToFontZero) {
  std::vector<uint8_t> font2 = datagen::EncodeUnicodeFont({});
  UseUnicodeFontBytes(2, font2.data(), font2.size());
  struct Case {
    uint32_t style;
    int font;
  };
  // Font 1 is not loaded yet, so style 0 falls back to font 0; once it is loaded below, the same
  // style chooses 1. With 0x2 and 0x4 both set, font 2 is chosen.
  for (const Case& c : {Case{0, 0}, Case{0x2, 2}, Case{0x4, 0}, Case{0x6, 2}, Case{0x8000, 0}}) {
    PushUnicodeTextStyle(c.style);
    EXPECT_EQ(GetUnicodeFont(), c.font) << c.style;
    EXPECT_EQ(GetUnicodeTextStyle(), c.style);
  }
  SetUnicodeFont(0);
  PushUnicodeTextStyle(0x2);
  PushUnicodeTextStyle(0x10);  // one level only: the second push overwrites the save
  // The second push saved font 2 and style 0x2, so the pop returns to those, not to the state
  // before both pushes.
  PopUnicodeTextStyle();
  EXPECT_EQ(GetUnicodeFont(), 2);
  EXPECT_EQ(GetUnicodeTextStyle(), 0x2u);
  for (auto [asked, chosen] : {std::pair{1, 0}, std::pair{2, 2}, std::pair{7, 0}, std::pair{-1, 0}}) {
    SetUnicodeFont(asked);
    EXPECT_EQ(GetUnicodeFont(), chosen) << asked;
  }
  UseUnicodeFontBytes(1, font2.data(), font2.size());
  PushUnicodeTextStyle(0);
  EXPECT_EQ(GetUnicodeFont(), 1);
  EXPECT_TRUE(IsUnicodeTextCentred() == false && IsUnicodeTextAlignedRight() == false);
}

TEST_F(UnicodeTextTest, NoFontFilesLeaveOnlySpaces) {
  testsupport::TempDir dir;
  testsupport::UseBaseDirectory(dir.path());
  // Loading from an empty directory replaces the fixture's font. Being loaded thus means that
  // loading was done, not that a font was found.
  LoadUnicodeFonts();
  EXPECT_TRUE(AreUnicodeFontsLoaded());
  EXPECT_FALSE(IsUnicodeFontPresent(0));
  EXPECT_TRUE(HasUnicodeGlyph(u' '));
  EXPECT_FALSE(HasUnicodeGlyph(u'a'));
  // Each missing glyph counts 1 and the space 8; the drawn line below takes only the 8.
  EXPECT_EQ(MeasureUnicodeText(u"a b"), 10);
  int width = 0;
  MeasureUnicodeTextLine(u"a b", &width, nullptr, nullptr);
  EXPECT_EQ(width, 8);
  PushUnicodeTextStyle(0x20);
  draw(u"a b", 0, 0);
  EXPECT_EQ(row(14).size(), 8u);  // only the space advances and underlines
}

TEST_F(UnicodeTextTest, TheGeneratedFontFilesLoadFromTheBaseDirectory) {
  testsupport::TempDir dir;
  ASSERT_TRUE(datagen::WriteUnicodeFontFiles(dir.path()));
  testsupport::UseBaseDirectory(dir.path());
  // With the fixture's font gone, the next query loads the files by itself, so they and the base
  // directory have to be in place before it.
  FreeUnicodeFonts();
  for (int font = 0; font < 3; ++font) EXPECT_TRUE(IsUnicodeFontPresent(font)) << font;
  SetUnicodeFont(0);
  EXPECT_TRUE(HasUnicodeGlyph(u'\u4E2D'));
  int x = 0, y = 0, w = 0, h = 0;
  EXPECT_NE(GetUnicodeGlyph(u'A', &x, &y, &w, &h), nullptr);
  const datagen::UnicodeGlyphRecord a = datagen::DataSetUnicodeGlyphs(0).at(u'A');  // the font's own measure
  EXPECT_EQ(w, static_cast<int>(a.rows[0].size()));
  EXPECT_EQ(h, static_cast<int>(a.rows.size()));
  // Null does not have to mean a missing character: the space has no bitmap but still reports its
  // width.
  EXPECT_EQ(GetUnicodeGlyph(u' ', &x, &y, &w, &h), nullptr);
  EXPECT_EQ(w, 8);
  SetUnicodeFont(2);
  EXPECT_FALSE(HasUnicodeGlyph(u'\u4E2D'));
  SetUnicodeFont(1);
  GetUnicodeGlyph(u'A', &x, &y, &w, &h);
  EXPECT_EQ(x, 1);
}

TEST_F(UnicodeTextTest, HostileFontFiles) {
  struct Case {
    const char* what;
    size_t extra;        // bytes after the offset table
    uint32_t offset;     // of "a"
    uint8_t header[4];   // written at the offset when it lies inside the file
    bool glyph;
  };
  const uint32_t end = static_cast<uint32_t>(kUnicodeOffsetTableBytes);
  // The last two header bytes are the width and height, read as signed: 0xF8 is -8 and 0xFF is -1.
  // A glyph 8 wide and 2 high takes 4 header bytes and 2 row bytes, so 5 bytes after the table are
  // one too few and 6 are just enough. The first offset equals the file's size.
  const Case cases[] = {
      {"offset past the end", 4, end + 4, {0, 0, 0, 0}, false},
      {"header passing the end", 3, end, {0, 0, 0, 0}, false},
      {"rows passing the end", 5, end, {0, 0, 8, 2}, false},
      {"negative width", 8, end, {0, 0, 0xF8, 1}, false},
      {"negative height", 8, end, {0, 0, 1, 0xFF}, false},
      {"huge offset", 8, 0xFFFFFFFFu, {0, 0, 0, 0}, false},
      {"empty glyph at the very end", 4, end, {0, 0, 0, 0}, true},
      {"rows ending at the end", 6, end, {0, 0, 8, 2}, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file(kUnicodeOffsetTableBytes + c.extra, 0);
    // The table holds four bytes per character, lowest byte first, indexed by the character's
    // code.
    for (int b = 0; b < 4; ++b) file[u'a' * 4 + b] = static_cast<uint8_t>(c.offset >> (8 * b));
    for (size_t b = 0; b < 4; ++b)
      if (c.offset + b < file.size()) file[c.offset + b] = c.header[b];
    UseUnicodeFontBytes(0, file.data(), file.size());
    EXPECT_EQ(HasUnicodeGlyph(u'a'), c.glyph) << c.what;
    // No result is compared; the calls send drawing and measuring through the odd glyph too.
    draw(u"aaa", 0, 0);
    MeasureUnicodeText(u"aaa");
  }
  std::vector<uint8_t> shortFile(kUnicodeOffsetTableBytes - 1, 0);
  UseUnicodeFontBytes(0, shortFile.data(), shortFile.size());
  EXPECT_FALSE(IsUnicodeFontPresent(0));
  EXPECT_FALSE(HasUnicodeGlyph(u'a'));
}

TEST_F(UnicodeTextTest, UnreasonableSpaceWidthIsReportedAndKept) {
  std::vector<platform::MessageBoxCall> calls;
  platform::SetMessageBoxRecorder([&](const platform::MessageBoxCall& call) { calls.push_back(call); });
  SetUnicodeSpaceWidth(20);
  EXPECT_TRUE(calls.empty());
  // 0 is reported yet still stored, so the message is a warning and not a refusal.
  SetUnicodeSpaceWidth(0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "Unreasonable width of space character.");
  EXPECT_EQ(calls[0].caption, "");
  EXPECT_EQ(GetUnicodeSpaceWidth(), 0);
}

TEST(HtmlColorsTest, Names) {
  struct Case {
    const char16_t* name;
    int colour;
  };
  // Case is ignored, and a known name at the start is enough, as in "Reddish". A mere part of a
  // name, such as "re", gives -1, the answer for no match. Black is 0x0001, not 0.
  const Case cases[] = {
      {u"red", 0x7C00},        {u"RED", 0x7C00},   {u"Reddish", 0x7C00}, {u"DarkGreen", 0x0168},
      {u"black", 0x0001},      {u"white", 0x7BDE}, {u"grey", 0x3DEF},    {u"teal", 0x01EF},
      {u"darkred", 0x3C00},    {u"chartreuse", -1}, {u"", -1},           {u"re", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHtmlColorName(c.name), c.colour);
  EXPECT_EQ(ParseHtmlColorName(nullptr), -1);
}

TEST(HtmlColorsTest, Values) {
  struct Case {
    const char16_t* value;
    int colour;
  };
  // The # form keeps the top five bits of each byte: FF, 80, 00 become 31, 16, 0, so 0x7E00. Other
  // text is read as decimal if it starts with a digit. A later sign does not end the number, and a
  // minus negates the whole, so "1-5" is -15. A different start gives -1, colour names included.
  const Case cases[] = {
      {u"#FF8000", 0x7E00}, {u"#ffffff", 0x7FFF}, {u"31", 31}, {u"1-5", -15}, {u"1+2", 12}, {u"12px", 12},
      {u"red", -1},         {u"-5", -1},          {u"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHtmlColor(c.value), c.colour);
}

}  // namespace
