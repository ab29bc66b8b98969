/*
 * Checks the small HTML subset from parsing to pixels. A document is parsed into runs of text with
 * a style, colour, link and indent; measuring and rendering lay those runs out over a given width,
 * and link clicks and caret positions are answered from the same layout. The fixtures install
 * three tiny fonts with known advances, so the expected widths and single pixels can be worked out
 * by hand. The web history is shared state that decides whether a link counts as visited, so it is
 * cleared around the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "gump/html_document.h"
#include "gump/web_history.h"
#include "graphics/back_buffer.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"

namespace {

using datagen::UnicodeGlyphRecord;

UnicodeGlyphRecord Glyph(std::vector<std::string> rows, int xOffset = 0, int yOffset = 0) {
  UnicodeGlyphRecord glyph;
  glyph.rows = std::move(rows);
  glyph.xOffset = static_cast<int8_t>(xOffset);
  glyph.yOffset = static_cast<int8_t>(yOffset);
  return glyph;
}

// Letters advance 4 in the large font (0), 3 in the normal one (1) and 2 in the small one (2); the
// CJK unit advances 6; "x" is one ink pixel at the pen, "t" a three-row bar, "." one pixel.
std::map<char16_t, UnicodeGlyphRecord> FontGlyphs(int ink) {
  std::map<char16_t, UnicodeGlyphRecord> glyphs;
  // The advance is the glyph's width plus one: ink 3, 2 and 1 give the 4, 3 and 2 named above.
  for (char16_t c = u'a'; c <= u'z'; ++c) glyphs[c] = Glyph({std::string(ink, '#')});
  for (char16_t c = u'A'; c <= u'Z'; ++c) glyphs[c] = Glyph({std::string(ink, '#')});
  // The blank columns keep "x" as wide as the other letters, so it advances the same while inking
  // one pixel.
  glyphs[u'x'] = Glyph({std::string("#") + std::string(ink - 1, '.')});
  glyphs[u't'] = Glyph({"#", "#", "#"});
  glyphs[u'.'] = Glyph({"#"});
  glyphs[u'\u4E2D'] = Glyph({"#####"});
  return glyphs;
}

// Expected values of one run. Colour and link are -1 where no tag sets them; otherwise link is an
// index into the document's links.
struct RunCase {
  std::u16string text;
  uint32_t style;
  int colour;
  int link;
  int indent;
};

class HtmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUnicodeTextState();
    g_use565 = 0;
    fonts[0] = datagen::EncodeUnicodeFont(FontGlyphs(3));
    fonts[1] = datagen::EncodeUnicodeFont(FontGlyphs(2));
    fonts[2] = datagen::EncodeUnicodeFont(FontGlyphs(1));
    // The encoded bytes live in the fixture, so they outlast the font tables, which TearDown frees
    // before the members are destroyed.
    for (int f = 0; f < 3; ++f) UseUnicodeFontBytes(f, fonts[f].data(), fonts[f].size());
    SetUnicodeSpaceWidth(4);
    ClearWebHistory();
  }
  void TearDown() override {
    FreeUnicodeFonts();
    ResetUnicodeTextState();
    ClearWebHistory();
  }
  static void ExpectRuns(const HtmlDocument& doc, const std::vector<RunCase>& expected, const std::u16string& source) {
    // The sizes must match before the loop, which indexes the document's runs by the expected
    // count.
    ASSERT_EQ(doc.runs.size(), expected.size()) << std::string(source.begin(), source.end());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_TRUE(doc.runs[i].text == expected[i].text) << "run " << i << " of " << std::string(source.begin(), source.end());
      EXPECT_EQ(doc.runs[i].style, expected[i].style) << "run " << i << " of " << std::string(source.begin(), source.end());
      EXPECT_EQ(doc.runs[i].colour, expected[i].colour) << "run " << i;
      EXPECT_EQ(doc.runs[i].link, expected[i].link) << "run " << i;
      EXPECT_EQ(doc.runs[i].indent, expected[i].indent) << "run " << i;
    }
  }
  std::vector<uint8_t> fonts[3];
};

struct ParseCase {
  std::u16string text;
  uint32_t flags;
  std::vector<RunCase> runs;
};

// Each opening tag starts a new run, so a text that begins with a tag has an empty run first.
// Block tags add line feeds inside their own run, as in "\nmid\n" for CENTER. A closing tag with
// nothing open ends the whole text: "text</X> more" keeps only "text". A backslash before a tag
// keeps the tag as text, and the backslash stays as well.
TEST_F(HtmlTest, ParsesTheSubsetIntoRuns) {
  // The bits of a run's style are not the constructor's flags: in a style 0x4000 is right
  // alignment, while as a flag it draws a shadow. Flag 0x20 turns tags off, 0x40 turns links off,
  // and 0x800 and 0x1000 give runs the styles 0x10 and 0x8 without any tag. BASEFONT size 1 gives
  // style 0x2, size 7 gives 0x4, and size 4 clears an enclosing BIG.
  const ParseCase cases[] = {
      {u"<B>bold</B> plain", 0, {{u"", 0, -1, -1, 0}, {u"bold", 0x10, -1, -1, 0}, {u" plain", 0, -1, -1, 0}}},
      {u"text</X> more", 0, {{u"text", 0, -1, -1, 0}}},
      {u"<CENTER>mid</CENTER>after", 0, {{u"", 0, -1, -1, 0}, {u"\nmid\n", 0x8000, -1, -1, 0}, {u"after", 0, -1, -1, 0}}},
      {u"<BASEFONT SIZE=1>s", 0, {{u"", 0, -1, -1, 0}, {u"s", 0x2, -1, -1, 0}}},
      {u"<BASEFONT SIZE=+2>s", 0, {{u"", 0, -1, -1, 0}, {u"s", 0x2, -1, -1, 0}}},
      {u"<BASEFONT size=7 color=red>s", 0, {{u"", 0, -1, -1, 0}, {u"s", 0x4, 0x7C00, -1, 0}}},
      {u"<BIG><BASEFONT SIZE=4>n", 0, {{u"", 0, -1, -1, 0}, {u"", 0x4, -1, -1, 0}, {u"n", 0, -1, -1, 0}}},
      // Inside a BASEFONT level only its own closing tag closes; it ends the element around it too.
      {u"<B><BASEFONT SIZE=1>a</B>b</BASEFONT>c", 0,
       {{u"", 0, -1, -1, 0}, {u"", 0x10, -1, -1, 0}, {u"a", 0x12, -1, -1, 0}, {u"b", 0x12, -1, -1, 0},
        {u"c", 0, -1, -1, 0}}},
      {u"<IMG SRC=x>pic", 0, {{u"", 0, -1, -1, 0}, {u"pic", 0x8, -1, -1, 0}}},
      {u"<big>a</BIG>b</b>c", 0, {{u"", 0, -1, -1, 0}, {u"a", 0x4, -1, -1, 0}, {u"b", 0, -1, -1, 0}}},
      {u"<H2><H1>x", 0, {{u"", 0, -1, -1, 0}, {u"", 0x200, -1, -1, 0}, {u"x", 0x100, -1, -1, 0}}},
      {u"<STRONG><EM>x", 0, {{u"", 0, -1, -1, 0}, {u"", 0x80, -1, -1, 0}, {u"x", 0x40, -1, -1, 0}}},
      {u"<DIV ALIGN=RIGHT>r</DIV>", 0, {{u"", 0, -1, -1, 0}, {u"\nr\n", 0x4000, -1, -1, 0}, {u"", 0, -1, -1, 0}}},
      {u"<CENTER><P ALIGN>l", 0, {{u"", 0, -1, -1, 0}, {u"\n", 0x8000, -1, -1, 0}, {u"\nl", 0, -1, -1, 0}}},
      {u"<BQ>q</BQ>", 0, {{u"", 0, -1, -1, 0}, {u"\nq\n", 0, 0x01E0, -1, 20}, {u"", 0, -1, -1, 0}}},
      {u"a<BR>b", 0, {{u"a", 0, -1, -1, 0}, {u"\nb", 0, -1, -1, 0}}},
      {u"a\\<B>b", 0, {{u"a\\<B>b", 0, -1, -1, 0}}},
      {u"<B>x</B>", 0x20, {{u"<B>x</B>", 0, -1, -1, 0}}},
      {u"a<B>b", 0x800, {{u"a", 0x10, -1, -1, 0}, {u"b", 0x10, -1, -1, 0}}},
      {u"a", 0x1000, {{u"a", 0x8, -1, -1, 0}}},
      // Without links the A tag is skipped and its closing tag, at the outermost level, ends the text.
      {u"<A HREF=\"http://a/\">x</A>y", 0x40, {{u"", 0, -1, -1, 0}, {u"x", 0, -1, -1, 0}}},
      {u"<A HREF=\"h\">x</A>y", 0, {{u"", 0, -1, -1, 0}, {u"x", 0x10000, -1, 0, 0}, {u"y", 0, -1, -1, 0}}},
      // A text that ends inside a tag, or after a final backslash, ends there.
      {u"abc<B", 0, {{u"abc", 0, -1, -1, 0}}},
      {u"ab\\", 0, {{u"ab\\", 0, -1, -1, 0}}},
      {u"<A HREF=>never", 0, {{u"", 0, -1, -1, 0}}},
  };
  for (const ParseCase& c : cases) {
    // The text colour 5 belongs to the document; the runs are expected to keep -1 and not a copy
    // of it.
    HtmlDocument doc(c.text, c.flags, 5);
    ExpectRuns(doc, c.runs, c.text);
  }
}

TEST_F(HtmlTest, HeadTitleAndBodyAttributes) {
  // Colours come as #RRGGBB, as a name with or without quotes, or as a plain number taken as it
  // is. With g_use565 at 0, full red becomes 0x7C00 and blue 0x001F. Only what stands between the
  // BODY tags becomes text, so there is no empty run in front and "ignored" is dropped.
  HtmlDocument doc(u"<TITLE>Page</TITLE><BODY TEXT=#FF0000 BGCOLOR=red LINK=\"BLUE\" VLINK=123 TOPMARGIN=5 "
                   u"LEFTMARGIN=7 RIGHTMARGIN=2 BOTTOMMARGIN=3>x</BODY>ignored",
                   0, 9);
  EXPECT_TRUE(doc.title == u"Page");
  EXPECT_EQ(doc.textColour, 0x7C00);
  EXPECT_EQ(doc.backgroundColour, 0x7C00);
  EXPECT_EQ(doc.linkColour, 0x001F);
  EXPECT_EQ(doc.visitedLinkColour, 123);
  EXPECT_EQ(doc.topMargin, 5);
  EXPECT_EQ(doc.leftMargin, 7);
  EXPECT_EQ(doc.rightMargin, 2);
  EXPECT_EQ(doc.bottomMargin, 3);
  ExpectRuns(doc, {{u"x", 0, -1, -1, 0}}, u"body");

  // With no tags the text colour is the constructor's 9 and the link colours have their own
  // defaults.
  HtmlDocument defaults(u"x", 0, 9);
  EXPECT_TRUE(defaults.title == u"VIRELUNE");
  EXPECT_EQ(defaults.textColour, 9);
  EXPECT_EQ(defaults.linkColour, 0x673F);
  EXPECT_EQ(defaults.visitedLinkColour, 0x7C00);

  // Titles are cut at 255 characters, and the text after the long title must still be found.
  HtmlDocument longTitle(u"<TITLE>" + std::u16string(300, u't') + u"</TITLE><BODY>b</BODY>", 0, 1);
  EXPECT_EQ(longTitle.title.size(), 255u);
  ExpectRuns(longTitle, {{u"b", 0, -1, -1, 0}}, u"long title");

  // Without a BODY tag the text is read from the start, so the title's words appear as a run too,
  // and reading stops at the closing TITLE tag before "rest".
  HtmlDocument noBody(u"<TITLE>Tt</TITLE>rest", 0, 1);
  EXPECT_TRUE(noBody.title == u"Tt");
  ExpectRuns(noBody, {{u"", 0, -1, -1, 0}, {u"Tt", 0, -1, -1, 0}}, u"no body");

  HtmlDocument cutBody(u"<BODY TEXT=RED", 0, 1);
  EXPECT_TRUE(cutBody.runs.empty() || cutBody.runs[0].text.empty());
}

TEST_F(HtmlTest, LinksCarryTheirAttributes) {
  // The escaped quote belongs to the address and does not end it. INT needs no value to mark the
  // link internal, and an A tag with only a NAME still counts as a link, with an empty address.
  HtmlDocument doc(u"<A HREF=\"http://x/\\\"q\" INT NAME=\"n\">go</A><A NAME=\"e\"></A>", 0, 1);
  ASSERT_EQ(doc.linkCount(), 2);
  EXPECT_TRUE(doc.links[0].address == u"http://x/\"q");
  EXPECT_TRUE(doc.links[0].name == u"n");
  EXPECT_EQ(doc.links[0].internal, 1);
  EXPECT_TRUE(doc.links[1].address.empty());
  EXPECT_EQ(doc.links[1].internal, 0);
  HtmlDocument longAddress(u"<A HREF=\"" + std::u16string(400, u'h') + u"\">x</A>", 0, 1);
  ASSERT_EQ(longAddress.linkCount(), 1);
  EXPECT_EQ(longAddress.links[0].address.size(), 255u);
}

TEST_F(HtmlTest, StoresKeepTheirLimits) {
  std::u16string many;
  // Each BR opens a run, so 1100 of them make 1101 with the first "a". Doubling the text would
  // give 2201, which is past the limit.
  for (int i = 0; i < 1100; ++i) many += u"a<BR>";
  EXPECT_EQ(HtmlDocument(many, 0, 1).runCount(), 1101);
  many += many;
  EXPECT_EQ(HtmlDocument(many, 0, 1).runCount(), kHtmlRunsMax);

  std::u16string links;
  for (int i = 0; i < 520; ++i) links += u"<A HREF=\"h\">x</A>";
  HtmlDocument doc(links, 0, 1);
  EXPECT_EQ(doc.linkCount(), kHtmlLinksMax);
  // The A tags past the limit are skipped; their text stays as ordinary text.
  EXPECT_EQ(doc.runs.back().link, -1);
  EXPECT_TRUE(doc.runs.back().text == u"x");
}

TEST_F(HtmlTest, DeepNestingNeitherRecursesNorFails) {
  std::u16string deep;
  // None of the tags is closed, so the nesting is as deep as the text is long; a parser that
  // called itself for each level would exhaust the stack. The run limit must cut the result
  // without an error.
  for (int i = 0; i < 100000; ++i) deep += u"<B>";
  HtmlDocument bold(deep + u"x", 0, 1);
  EXPECT_EQ(bold.runCount(), kHtmlRunsMax);
  std::u16string fonts;
  // Mixes three kinds of open element, so that unwinding at the closing BASEFONT is covered as
  // well. Of the 30000 A tags opened inside one another only one becomes a link.
  for (int i = 0; i < 30000; ++i) fonts += u"<BASEFONT SIZE=1><A HREF=\"x\"><DIV>";
  HtmlDocument mixed(fonts + u"</BASEFONT>tail", 0, 1);
  EXPECT_EQ(mixed.linkCount(), 1);
  std::vector<uint16_t> pixels(64 * 64);
  RenderHtml(&mixed, pixels.data(), 64, 64, nullptr, 0, -1, -1, true);
}

// One text and the size expected for it when laid out in the given width.
struct MeasureCase {
  std::u16string text;
  uint32_t flags;
  int width;
  int outWidth;
  int outHeight;
};

TEST_F(HtmlTest, MeasuresOverWidths) {
  // Normal letters are 3 wide, a space is 4 and a line is 18 high, so "ab cd" takes 16. At width
  // 15 it breaks at the space into two lines of 6, unless flag 0x8 forbids wrapping. Text without
  // spaces can break between CJK units: two of 6 fit in 13. Flag 0x10 cuts instead of wrapping,
  // leaving six letters, 18 wide, in 20. A trailing BR adds no line. With margins the last case is
  // 5 + 6 wide and 2 + 18 + 3 high.
  const MeasureCase cases[] = {
      {u"ab cd", 0, 100, 16, 18},
      {u"ab cd", 0, 15, 6, 36},
      {u"ab cd", 0x8, 15, 16, 18},
      {u"\u4E2D\u4E2D\u4E2D\u4E2D", 0, 13, 12, 36},
      {u"<CENTER>ab</CENTER>", 0, 100, 52, 18},
      {u"<DIV ALIGN=RIGHT>ab</DIV>", 0, 100, 99, 18},
      {u"<BQ>ab</BQ>", 0, 100, 26, 18},
      {u"<BIG>aaaa", 0x100, 14, 12, 18},
      {u"<BIG>aaaa", 0x100, 10, 8, 18},
      {u"<BIG>aaaa", 0, 100, 16, 18},
      {u"aaaaaaaaaa", 0x10, 20, 18, 18},
      {u"ab\ncd", 0x1, 100, 12, 18},
      {u"ab\ncd", 0, 100, 6, 36},
      {u"ab<BR>", 0, 100, 6, 18},
      {u"<BODY LEFTMARGIN=5 TOPMARGIN=2 BOTTOMMARGIN=3>ab</BODY>", 0, 100, 11, 23},
  };
  for (const MeasureCase& c : cases) {
    HtmlDocument doc(c.text, c.flags, 1);
    // Starting at -1 shows that both results are really written.
    int w = -1, h = -1;
    MeasureHtml(&doc, c.width, &w, &h);
    EXPECT_EQ(w, c.outWidth) << std::string(c.text.begin(), c.text.end()) << " at " << c.width;
    EXPECT_EQ(h, c.outHeight) << std::string(c.text.begin(), c.text.end()) << " at " << c.width;
  }
  HtmlDocument doc(u"ab", 0, 1);
  int w = 0, h = 0;
  // The 10 is added to the 6 of "ab"; in the next call the final 1 limits the measure to the first
  // letter.
  MeasureHtml(&doc, 100, &w, &h, 10, 0);
  EXPECT_EQ(w, 16);
  MeasureHtml(&doc, 100, &w, &h, 0, 1);
  EXPECT_EQ(w, 3);
  HtmlDocument empty(u"", 0, 1);
  // The runs are emptied by hand to give the measure a document with none at all.
  empty.runs.clear();
  MeasureHtml(&empty, 100, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

// Renders into a 40 x 40 buffer that starts at zero, so a pixel that is not zero has been written.
// Rendering does not clear the buffer; a test that renders again and looks at all ink must zero it
// first.
class HtmlPixelsTest : public HtmlTest {
 protected:
  static constexpr int kW = 40, kH = 40;
  std::vector<uint16_t> px = std::vector<uint16_t>(kW * kH, 0);
  uint16_t at(int x, int y) const { return px[y * kW + x]; }
  int render(HtmlDocument& doc, const Rect* clip = nullptr, int scroll = 0, int anchor = -1, int end = -1) {
    return RenderHtml(&doc, px.data(), kW, kH, clip, scroll, anchor, end, false);
  }
  // Pixels that are not zero, as (x, y, value).
  std::vector<std::tuple<int, int, int>> ink() const {
    // Goes row by row from the top and left to right within a row; expected lists must use the
    // same order.
    std::vector<std::tuple<int, int, int>> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (at(x, y)) out.emplace_back(x, y, at(x, y));
    return out;
  }
};

TEST_F(HtmlPixelsTest, GlyphStyles) {
  using P = std::vector<std::tuple<int, int, int>>;
  HtmlDocument plain(u"x", 0x2, 0x1234);
  // The result is the height of the text, one line of 18, and not that of the ink.
  EXPECT_EQ(render(plain), 18);
  EXPECT_EQ(ink(), (P{{0, 0, 0x1234}}));
  px.assign(px.size(), 0);
  HtmlDocument bold(u"<B>x", 0x2, 0x1234);
  render(bold);
  // Bold repeats the pixel one column to the right.
  EXPECT_EQ(ink(), (P{{0, 0, 0x1234}, {1, 0, 0x1234}}));
  px.assign(px.size(), 0);
  HtmlDocument italic(u"<I>t", 0x2, 0x1234);
  render(italic);
  // Italic leans the bar by moving its top row one column to the right.
  EXPECT_EQ(ink(), (P{{1, 0, 0x1234}, {0, 1, 0x1234}, {0, 2, 0x1234}}));
  px.assign(px.size(), 0);
  HtmlDocument underline(u"<U>x", 0x2, 0x1234);
  render(underline);
  // The underline lies in row 14 and spans the letter's whole advance of 3, not only its ink.
  EXPECT_EQ(ink(), (P{{0, 0, 0x1234}, {0, 14, 0x1234}, {1, 14, 0x1234}, {2, 14, 0x1234}}));
  px.assign(px.size(), 0);
  HtmlDocument shadow(u"x", 0x4002, 0x1234);
  render(shadow);
  // The shadow adds the right and lower neighbours in colour 1.
  EXPECT_EQ(ink(), (P{{0, 0, 0x1234}, {1, 0, 1}, {0, 1, 1}}));
  px.assign(px.size(), 0);
  // The outline's left and upper neighbours fall outside the text area and are not written.
  HtmlDocument outline(u"x", 0x8002, 0x1234);
  const Rect area{2, 2, 30, 30};
  render(outline, &area);
  EXPECT_EQ(ink(), (P{{2, 2, 0x1234}, {3, 2, 1}, {2, 3, 1}}));
}

TEST_F(HtmlPixelsTest, SelectionAndCaretStayInTheTextArea) {
  using P = std::vector<std::tuple<int, int, int>>;
  HtmlDocument doc(u"xx", 0, 0x1234);
  const Rect area{0, 0, 10, 5};
  // Selects from character 0 up to, but not including, character 1.
  render(doc, &area, 0, 0, 1);
  // The first cell (3 wide) inverted over the area's 5 rows; nothing below.
  P expected;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x) expected.emplace_back(x, y, x == 0 && y == 0 ? (~0x1234 & 0x7FFF) : 1);
  std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) {
    return std::get<1>(a) != std::get<1>(b) ? std::get<1>(a) < std::get<1>(b) : std::get<0>(a) < std::get<0>(b);
  });
  // The second glyph is drawn at 3.
  P got = ink();
  // The cell gives 3 x 5 = 15 pixels and the unselected second glyph one more.
  EXPECT_EQ(got.size(), expected.size() + 1);
  EXPECT_EQ(at(3, 0), 0x1234);
  for (int y = 5; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(at(x, y), 0) << x << "," << y;

  // Caret between the characters: one column, complemented; under scroll only the visible rows.
  px.assign(px.size(), 0);
  // Equal anchor and end make a caret, here after one character, at x = 3. Scrolled by 10, the
  // 18-pixel line has only 18 - 10 = 8 rows left in view.
  render(doc, nullptr, 10, 1, 1);
  for (int y = 0; y < kH; ++y) EXPECT_EQ(at(3, y), y < 8 ? 0x7FFF : 0) << y;
  EXPECT_EQ(at(0, 0), 0);  // the glyphs' row lies above the buffer

  // A selected line feed inverts an 8-pixel block.
  px.assign(px.size(), 0);
  HtmlDocument feed(u"x\nx", 0, 0x1234);
  // Character 1 is the line feed; its block starts after the "x" at column 3 and ends before
  // column 11.
  render(feed, nullptr, 0, 1, 2);
  for (int x = 3; x < 11; ++x) EXPECT_EQ(at(x, 5), 1) << x;
  EXPECT_EQ(at(11, 5), 0);
  EXPECT_EQ(at(0, 18), 0x1234);
}

TEST_F(HtmlPixelsTest, NothingIsWrittenOutsideTheTextArea) {
  // The negative margins push the text past the upper left corner, and shadow, outline, italic and
  // underline all reach beyond a glyph's own cell. The selection end of 40 lies past the end of
  // the text.
  std::u16string text = u"<BODY LEFTMARGIN=-9 TOPMARGIN=-9><H1><I><U>tttxx \u4E2D</U></I></H1><B>tt xx tt</B>";
  for (int scroll : {-20, -5, 0, 7, 30}) {
    px.assign(px.size(), 0);
    HtmlDocument doc(text, 0xC000, 0x1234);
    const Rect area{5, 5, 20, 20};
    render(doc, &area, scroll, 0, 40);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (x < 5 || x >= 20 || y < 5 || y >= 20) {
          ASSERT_EQ(at(x, y), 0) << x << "," << y << " scroll " << scroll;
        }
  }
}

TEST_F(HtmlPixelsTest, LinksResolveAnchorsAddressesAndTopics) {
  HtmlDocument doc(u"<A NAME=\"top\"></A>aa<BR><A HREF=\"#TOP\">j</A> <A HREF=\"http://w/\">e</A> "
                   u"<A HREF=\"in\" INT>i</A> <A HREF=\"?Topic5\">t</A> <A HREF=\"#none\">n</A>",
                   0x2, 0x1234);
  // The scroll is given only here. HandleHelpLink takes plain buffer positions, so it depends on
  // the document having been rendered first with the scroll that is on view.
  render(doc, nullptr, 4);
  std::u16string address;
  // Second line (y 14..31 under scroll 4): j at 0..3, e at 7..10, i at 14..17, t at 21..24.
  EXPECT_EQ(HandleHelpLink(&doc, 1, 20, address), 0);  // the content y of "top"
  EXPECT_TRUE(address.empty());
  EXPECT_EQ(HandleHelpLink(&doc, 8, 20, address), 0);
  EXPECT_TRUE(address == u"http://w/");
  EXPECT_EQ(g_webHistoryCount, 1);
  // A result of 1 marks an internal link, where the address names a document to open; the external
  // link before it returned 0 with its address.
  EXPECT_EQ(HandleHelpLink(&doc, 15, 20, address), 1);
  EXPECT_TRUE(address == u"in");
  EXPECT_EQ(HandleHelpLink(&doc, 22, 20, address), -1);
  EXPECT_TRUE(address.empty());
  // An anchor that does not exist gives -1, as does a click on empty space in the next check.
  EXPECT_EQ(HandleHelpLink(&doc, 29, 20, address), -1);
  EXPECT_EQ(HandleHelpLink(&doc, 39, 39, address), -1);
  EXPECT_EQ(g_webHistoryCount, 2);

  // Followed addresses draw in the visited colour, in this document and in a new one.
  px.assign(px.size(), 0);
  render(doc, nullptr, 4);
  EXPECT_EQ(at(7, 14), 0x7C00);
  // The address differs from the followed one only in case and still counts as visited.
  HtmlDocument again(u"<A HREF=\"HTTP://W/\">e</A>", 0x2, 1);
  px.assign(px.size(), 0);
  render(again);
  EXPECT_EQ(at(0, 0), 0x7C00);
  HtmlDocument fresh(u"<A HREF=\"http://z/\">e</A>", 0x2, 1);
  px.assign(px.size(), 0);
  render(fresh);
  EXPECT_EQ(at(0, 0), 0x673F);
}

TEST(WebHistoryTest, TheRingKeepsTheLast500) {
  ClearWebHistory();
  for (int i = 0; i < 501; ++i) {
    // The digit and the number of "z" together make every entry different: entry 25 is "a5zz".
    AddWebHistory(u"a" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + std::u16string(i / 10, u'z'));
  }
  // The count goes on past the 500 slots. The 501st entry, "a0" with 50 "z", has replaced the
  // oldest one in slot 0, while the second entry is still found, whatever its case.
  EXPECT_EQ(g_webHistoryCount, 501);
  EXPECT_EQ(g_webHistoryPosition, 499);
  EXPECT_TRUE(g_webHistory[0] == u"a0" + std::u16string(50, u'z'));
  EXPECT_TRUE(IsInWebHistory(u"A1"));
  ClearWebHistory();
}

TEST_F(HtmlTest, CharacterPositionsOfTheEditableRun) {
  // The characters are counted with the line feed: "ab cd" is 0 to 4, the line feed 5, and "e" and
  // "f" are 6 and 7.
  HtmlDocument doc(u"ab cd\nef", 0x20, 1);
  const Rect area{10, 20, 31, 100};  // 21 wide: "ab cd" is 16, fits
  int x = 0, y = 0;
  ASSERT_TRUE(doc.caretPosition(0, &x, &y, area, 0));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  // Position 7 lies after the "e" of the second line: x = 10 + 3, y = 20 + 18.
  ASSERT_TRUE(doc.caretPosition(7, &x, &y, area, 0));
  EXPECT_EQ(x, 13);
  EXPECT_EQ(y, 38);
  // x = 14 is 4 into the line, inside the second cell, which covers 3 to 5.
  EXPECT_EQ(doc.charIndexAt(14, 21, area, 0), 1);
  EXPECT_EQ(doc.charIndexAt(30, 21, area, 0), 5);   // past the line's end: its line feed
  EXPECT_EQ(doc.charIndexAt(5, 40, area, 0), 0);    // left of the text
  EXPECT_EQ(doc.charIndexAt(12, 10, area, 0), -1);  // above
  EXPECT_EQ(doc.charIndexAt(12, 90, area, 0), 8);   // below the last line
  // A point above the area counts as text once the scroll is added: 3 - 20 + 18 = 1 lies in the
  // first line.
  EXPECT_EQ(doc.charIndexAt(14, 3, area, 18), 1);
  // Wrapping at the space in a narrow area puts "cd" on the second line.
  const Rect narrow{0, 0, 12, 100};
  // "ab " takes 10 of the 12 and "c" would reach 13, so position 3 starts the second line.
  ASSERT_TRUE(doc.caretPosition(3, &x, &y, narrow, 0));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 18);
  // Adding flag 0x2 makes the same kind of text refuse both questions: no caret position and an
  // index of -1.
  HtmlDocument readOnly(u"ab", 0x22, 1);
  EXPECT_FALSE(readOnly.caretPosition(0, &x, &y, area, 0));
  EXPECT_EQ(readOnly.charIndexAt(12, 21, area, 0), -1);
}

}  // namespace
