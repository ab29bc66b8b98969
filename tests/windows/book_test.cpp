// Books as the player and the server see them: headers open and rename, pages arrive and are asked
// for, the editor's keys change the pages and the caret, and closing sends the changes back.
#include <algorithm>
#include <string>
#include <vector>

#include "base/strings.h"
#include "datagen/scene_graphics.h"
#include "datagen/fonts.h"
#include "graphics/bitmap16.h"
#include "graphics/fonts.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_manager.h"
#include "gump/unicode_input_control.h"
#include "support/bytes.h"
#include "support/message_writer.h"
#include "support/world_extras.h"
#include "windows/book_fixture.h"
#include "windows/book_gump.h"
#include "world/object_manager.h"

namespace booktest {
namespace {

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;
using testsupport::SetLength;
using G = datagen::SceneGraphics;
using Lines = std::vector<std::u16string>;

constexpr uint32_t kBook = 0x40000200;

// The two zero bytes after the id are room for the length, which SetLength fills in once the
// message is complete. Each text is preceded by its size with the closing zero counted, so "Tales"
// is sent as 6 and then six bytes.
Bytes HeaderEx(uint32_t serial, bool all, bool editable, uint16_t pages, const std::string& title,
               const std::string& author) {
  Bytes b{0xD4, 0, 0};
  Put32(b, serial);
  b.push_back(all);
  b.push_back(editable);
  Put16(b, pages);
  for (const std::string* t : {&title, &author}) {
    Put16(b, uint16_t(t->size() + 1));
    b.insert(b.end(), t->begin(), t->end());
    b.push_back(0);
  }
  SetLength(b);
  return b;
}

// This form has no length field, since its size is fixed: 1 + 4 + 1 + 1 + 2 + 60 + 30 = 99 bytes.
// Short texts are padded with zeros; a text that fills its field has no closing zero.
Bytes Header93(uint32_t serial, bool all, bool editable, uint16_t pages, const std::string& title,
               const std::string& author) {
  Bytes b{0x93};
  Put32(b, serial);
  b.push_back(all);
  b.push_back(editable);
  Put16(b, pages);
  Bytes t(60, 0), a(30, 0);
  std::copy_n(title.begin(), std::min<size_t>(title.size(), 60), t.begin());
  std::copy_n(author.begin(), std::min<size_t>(author.size(), 30), a.begin());
  b.insert(b.end(), t.begin(), t.end());
  b.insert(b.end(), a.begin(), a.end());
  return b;
}

// One page as the server sends it, numbered from 1. Tests also use number 0 or one past the end to
// have a page refused.
struct PageIn {
  uint16_t number;
  std::vector<std::string> lines;
};
// Each page is its number, its line count and then its lines, each closed by a zero. The count is
// written as given, even above what a page can hold, so that refusals can be tested.
Bytes Pages(uint32_t serial, const std::vector<PageIn>& pages) {
  Bytes b{0x66, 0, 0};
  Put32(b, serial);
  Put16(b, uint16_t(pages.size()));
  for (const PageIn& p : pages) {
    Put16(b, p.number);
    Put16(b, uint16_t(p.lines.size()));
    for (const std::string& line : p.lines) {
      b.insert(b.end(), line.begin(), line.end());
      b.push_back(0);
    }
  }
  SetLength(b);
  return b;
}

// A request has the shape of a one-page message, but its line count is 0xFFFF and no text follows.
// The length is written out directly: 1 + 2 + 4 + 2 + 2 + 2 = 13.
Bytes PageRequest(uint32_t serial, uint16_t page) {
  Bytes b{0x66, 0, 13};
  Put32(b, serial);
  Put16(b, 1);
  Put16(b, page);
  Put16(b, 0xFFFF);
  return b;
}

// A changed page travels to the server in the same form as a page coming from it, one page to a
// message, so the builder for incoming pages also gives the expected bytes.
Bytes PageText(uint32_t serial, uint16_t page, const std::vector<std::string>& lines) {
  PageIn in{page, lines};
  Bytes b = Pages(serial, {in});
  return b;
}

// Widens byte by byte, which is right for ASCII only; a UTF-8 sequence would become several wrong
// characters.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class BookGumpTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    groundItem(kBook, G::kPile);
  }
  // Looks the gump up anew at each call, so a test that closes and reopens the book does not get
  // the old pointer from here.
  BookGump* book() { return FindBookGumpOf(FindObjectBySerial(kBook)); }
  int bookCount() {
    int n = 0;
    for (Gump* g = g_gumpListHead; g; g = g->next) n += g->isBookGump();
    return n;
  }
  // An editable book of n pages holding all of them, with its pages filled.
  BookGump* writable(uint16_t pages, const std::vector<PageIn>& content = {}) {
    // The book is opened and filled by messages, as a server would do it. Clearing sent afterwards
    // leaves a test with just the messages its own actions cause.
    handle(HeaderEx(kBook, true, true, pages, "T", "A"));
    if (!content.empty()) handle(Pages(kBook, content));
    sent.clear();
    return book();
  }
  // Puts the caret on a line of a page on view (column by pixels from the page's left edge).
  void caretAt(BookGump* b, int pageNumber, int line, int dx = 1000) {
    // The left page of the spread carries currentPage's number; any other number is taken as the
    // right page, so the caller must have turned to the right spread. On the title page
    // currentPage is 0 and page 1 lies on the right.
    const bool left = pageNumber == b->currentPage();
    // The text of the left page starts at x 38 and that of the right at 224. The default dx of
    // 1000 is capped at 150 to keep the click on the page, and then serves below as the sign to
    // press End.
    const int x = (left ? 38 : 224) + std::min(dx, 150);
    const int y = 32 + line * b->lineHeight() + b->lineHeight() / 2;
    clickAt(b, x, y);
    if (dx >= 1000) {
      // The end of the line: press End.
      b->onKey(0xE023);
    }
  }
  int linesPerPage(const BookGump* b) const { return std::min(20, 178 / b->lineHeight()); }
};

// A second header for an open book changes its title and author only. The new flags, the new page
// count and the spread on view are checked one by one because the message carries different values
// for the first two.
TEST_F(BookGumpTest, HeadersOpenABookOfAKnownObjectAndRenameAnOpenOne) {
  handle(HeaderEx(0x40000999, false, false, 4, "Lost", "Nobody"));
  EXPECT_EQ(bookCount(), 0) << "an unknown serial opens nothing";

  handle(Header93(kBook, false, false, 5, "Tales", "Ann"));
  BookGump* b = book();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->title(), u"Tales");
  EXPECT_EQ(b->author(), u"Ann");
  EXPECT_EQ(b->pageCount(), 5);
  EXPECT_FALSE(b->holdsAllPages());
  EXPECT_EQ(b->x, 0);
  EXPECT_EQ(b->width, 400);
  b->nextPages();
  const int spread = b->currentPage();

  handle(HeaderEx(kBook, true, true, 40, "Tales II", "Bo"));
  EXPECT_EQ(bookCount(), 1);
  EXPECT_EQ(b->title(), u"Tales II");
  EXPECT_EQ(b->author(), u"Bo");
  EXPECT_EQ(b->pageCount(), 5) << "flags and page count of the open book stay";
  EXPECT_FALSE(b->holdsAllPages());
  EXPECT_EQ(b->currentPage(), spread);
}

// The limits are one below the field sizes of 60 and 30, which leaves room for a closing zero: 59
// and 29 characters remain.
TEST_F(BookGumpTest, LongHeaderTextsAreCutToTheirFields) {
  const std::string title(80, 'x'), author(50, 'y');
  handle(HeaderEx(kBook, true, true, 2, title, author));
  ASSERT_NE(book(), nullptr);
  EXPECT_EQ(book()->title(), std::u16string(59, u'x'));
  EXPECT_EQ(book()->author(), std::u16string(29, u'y'));
}

// The title page has only page 1 beside it, so opening asks for one page and a turn asks for two.
TEST_F(BookGumpTest, ABookThatDoesNotHoldItsPagesAsksForThePagesOnView) {
  handle(HeaderEx(kBook, false, false, 5, "T", "A"));
  EXPECT_EQ(sent, (std::vector<Bytes>{PageRequest(kBook, 1)}));
  sent.clear();
  book()->nextPages();
  EXPECT_EQ(sent, (std::vector<Bytes>{PageRequest(kBook, 2), PageRequest(kBook, 3)}));
  sent.clear();
  book()->nextPages();
  // The first of these two turns reaches pages 4 and 5; the second finds no further spread and
  // must not ask for them again.
  book()->nextPages();
  EXPECT_EQ(sent, (std::vector<Bytes>{PageRequest(kBook, 4), PageRequest(kBook, 5)}));
  sent.clear();
  book()->nextPages();  // pages 4 and 5 are the last spread
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(book()->currentPage(), 4);
}

TEST_F(BookGumpTest, ABookOfNoPagesShowsOnlyItsTitlePage) {
  handle(HeaderEx(kBook, false, false, 0, "Empty", "A"));
  EXPECT_TRUE(sent.empty());
  BookGump* b = book();
  b->nextPages();
  EXPECT_EQ(b->currentPage(), 0);
  const Bitmap16& picture = *b->layers[0].bitmap;
  // The point (395, 5) lies inside the 30 by 30 area at the top right where a forward corner would
  // be drawn, so the plain book colour proves its absence.
  EXPECT_EQ(picture.pixels[5 * picture.width + 395], kBookColour) << "no forward corner";
}

TEST_F(BookGumpTest, TheCornersShowWhereThePagesTurn) {
  handle(HeaderEx(kBook, false, false, 5, "T", "A"));
  BookGump* b = book();
  // Goes through the layer at each call, so it sees the picture as it is after a turn.
  auto at = [&](int x, int y) { return b->layers[0].bitmap->pixels[size_t(y) * 400 + size_t(x)]; };
  EXPECT_EQ(at(5, 5), kBookColour) << "no back corner on the title page";
  EXPECT_EQ(at(395, 5), kForwardCorner);
  clickAt(b, 395, 5);
  EXPECT_EQ(b->currentPage(), 2);
  EXPECT_EQ(at(5, 5), kBackCorner);
  clickAt(b, 5, 5);
  EXPECT_EQ(b->currentPage(), 0);
}

TEST_F(BookGumpTest, DoubleClickingTheForwardCornerShowsTheLastSpread) {
  struct Case {
    uint16_t pages;
    // Left pages are even, with 0 for the title page. Five pages end with 4 and 5 on view, four
    // end with 4 alone on the left, and a single page is already beside the title.
    int left;
  } cases[] = {{5, 4}, {4, 4}, {1, 0}};
  for (const Case& c : cases) {
    handle(HeaderEx(kBook, true, false, c.pages, "T", "A"));
    BookGump* b = book();
    doubleClickAt(b, 395, 5);
    EXPECT_EQ(b->currentPage(), c.left) << c.pages;
    // The title page has no back corner, so going back is tried only when the book has left it.
    if (c.left > 0) {
      doubleClickAt(b, 5, 5);
      EXPECT_EQ(b->currentPage(), 0);
    }
    // The old book must be gone before the next case: a header for an open book would keep the
    // previous page count.
    b->destroy();
    FreeDeadGumps();
  }
}

// The book holds all its pages, so a page is taken whether or not it is on view.
TEST_F(BookGumpTest, PagesArriveIntoTheirPlacesAndOthersAreRefused) {
  BookGump* b = writable(3);
  handle(Pages(kBook, {{1, {"one", "two", "three", "four"}}, {2, {"x"}}}));
  EXPECT_EQ(b->pageLines(1), (Lines{u"one", u"two", u"three", u"four"}));
  handle(Pages(kBook, {{1, {"a", "b", "c"}}}));
  EXPECT_EQ(b->pageLines(1), (Lines{u"a", u"b", u"c"})) << "a shorter page leaves no old lines";
  const size_t held = b->allocatedPages();
  // Three refusals in one message: page 0 is below the first, page 4 is past the last of three,
  // and 21 lines are one more than a page can have. The unchanged allocation count shows that no
  // storage was made for them.
  handle(Pages(kBook, {{0, {"zero"}}, {4, {"past"}}, {3, std::vector<std::string>(21, "many")}}));
  EXPECT_EQ(b->allocatedPages(), held);
  EXPECT_TRUE(b->pageLines(3).empty());
  // A line that is too long is cut and not refused: of 100 characters, 79 stay.
  handle(Pages(kBook, {{3, {std::string(100, 'w')}}}));
  EXPECT_EQ(b->pageLines(3), (Lines{std::u16string(79, u'w')}));
  EXPECT_TRUE(sent.empty()) << "received pages are not changes";
}

// Pages 1 and 4 are valid numbers in a book of nine but are not on view, so they are dropped. The
// count of two shows that they were not stored out of sight either.
TEST_F(BookGumpTest, ABookShowingTwoPagesTakesOnlyThePagesOnView) {
  handle(HeaderEx(kBook, false, false, 9, "T", "A"));
  BookGump* b = book();
  b->nextPages();  // pages 2 and 3
  handle(Pages(kBook, {{1, {"old"}}, {2, {"left"}}, {3, {"right"}}, {4, {"later"}}}));
  EXPECT_EQ(b->pageLines(2), (Lines{u"left"}));
  EXPECT_EQ(b->pageLines(3), (Lines{u"right"}));
  EXPECT_EQ(b->allocatedPages(), 2u);
}

// 65535 is the largest count the 16-bit field can carry. Storage has to follow the pages written,
// not the count, so one far page costs one allocation.
TEST_F(BookGumpTest, AHugePageCountAllocatesOnlyWrittenPages) {
  BookGump* b = writable(65535, {{60000, {"far"}}});
  EXPECT_EQ(b->pageLines(60000), (Lines{u"far"}));
  EXPECT_EQ(b->allocatedPages(), 1u);
}

TEST_F(BookGumpTest, OnlyABookHoldingItsPagesAndEditableTakesKeys) {
  struct Case {
    bool all, editable, edits;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    handle(HeaderEx(kBook, c.all, c.editable, 2, "T", "A"));
    BookGump* b = book();
    // A book that does not hold its pages still takes page 1, which is on view beside the title.
    // The "x" then gives the refused key something it must leave unchanged.
    if (!c.all) handle(Pages(kBook, {{1, {"x"}}}));
    clickAt(b, 230, 40);
    b->onKey('q');
    EXPECT_EQ(b->pageLines(1).empty() ? u"" : b->pageLines(1)[0], c.edits ? u"q" : (c.all ? u"" : u"x"))
        << c.all << c.editable;
    // The title field follows the same rule as the pages: both flags have to be set.
    EXPECT_EQ(b->titleInput->editable, c.edits ? 1 : 0);
    b->destroy();
    FreeDeadGumps();
  }
}

// The editor: (pages, caret, key) -> (pages, caret).
TEST_F(BookGumpTest, EditorKeys) {
  // Plain keys arrive as their character code, the others as codes from 0xE000 up, so both kinds
  // go through the same onKey.
  constexpr int BS = 8, ENTER = 13, HOME = 0xE024, END = 0xE023, LEFT = 0xE025, RIGHT = 0xE027, UP = 0xE026,
                DOWN = 0xE028, DEL = 0xE02E;
  // The expected pages list what must be left on all three, so a key that spills into a page it
  // should not touch fails the case as well.
  struct Case {
    const char* name;
    std::vector<PageIn> pages;  // a book of 3 pages; the spread shows pages 2 and 3
    int page, line, column;     // where the caret is put
    std::vector<int> keys;
    std::vector<std::vector<std::string>> after;  // pages 1..3
    int endPage, endLine, endColumn;
  } cases[] = {
      {"typed", {{2, {"ab"}}}, 2, 0, 1, {'x', 'y'}, {{}, {"axyb"}, {}}, 2, 0, 3},
      {"typed on an empty page", {}, 3, 0, 0, {'k', 'z'}, {{}, {}, {"kz"}}, 3, 0, 2},
      {"backspace", {{2, {"abc"}}}, 2, 0, 2, {BS}, {{}, {"ac"}, {}}, 2, 0, 1},
      {"backspace empties the page", {{2, {"a"}}}, 2, 0, 1, {BS}, {{}, {}, {}}, 2, 0, 0},
      {"backspace joins lines", {{2, {"ab", "cd"}}}, 2, 1, 0, {BS}, {{}, {"abcd"}, {}}, 2, 0, 2},
      {"backspace joins pages", {{2, {"ab"}}, {3, {"cd", "ef"}}}, 3, 0, 0, {BS}, {{}, {"abcd"}, {"ef"}}, 2, 0, 2},
      {"enter splits", {{2, {"abcd"}}}, 2, 0, 2, {ENTER}, {{}, {"ab", "cd"}, {}}, 2, 1, 0},
      {"delete", {{2, {"abc"}}}, 2, 0, 0, {DEL}, {{}, {"bc"}, {}}, 2, 0, 0},
      {"delete joins the next line", {{2, {"ab", "cd"}}}, 2, 0, 2, {DEL}, {{}, {"abcd"}, {}}, 2, 0, 2},
      {"delete at the very end", {{2, {"ab"}}}, 2, 0, 2, {DEL, DEL}, {{}, {"ab"}, {}}, 2, 0, 2},
      {"home and end", {{2, {"abc"}}}, 2, 0, 1, {END, 'x', HOME, 'y'}, {{}, {"yabcx"}, {}}, 2, 0, 1},
      {"left to the previous line", {{2, {"ab", "cd"}}}, 2, 1, 0, {LEFT, 'x'}, {{}, {"abx", "cd"}, {}}, 2, 0, 3},
      {"right to the next line", {{2, {"ab", "cd"}}}, 2, 0, 2, {RIGHT, 'x'}, {{}, {"ab", "xcd"}, {}}, 2, 1, 1},
      {"down to the right page", {{2, {"ab"}}, {3, {"cd"}}}, 2, 0, 1, {DOWN, DOWN, 'x'}, {{}, {"ab"}, {"xcd"}}, 3, 0, 1},
      {"up to the left page", {{2, {"ab"}}, {3, {"cd"}}}, 3, 0, 1, {UP, 'x'}, {{}, {"ab", "x"}, {"cd"}}, 2, 1, 1},
  };
  for (const Case& c : cases) {
    BookGump* b = writable(3, c.pages);
    b->nextPages();
    caretAt(b, c.page, c.line, c.column == 0 ? 0 : 1000);
    if (c.column != 0) {
      // caretAt has put the caret at the end of the line, so one Left is needed for each character
      // beyond the wanted column: in "ab", column 1 takes one.
      for (int i = int(b->pageLines(c.page)[size_t(c.line)].size()); i > c.column; --i) b->onKey(LEFT);
    }
    for (int key : c.keys) b->onKey(key);
    for (int p = 1; p <= 3; ++p) {
      Lines expected;
      for (const std::string& s : c.after[size_t(p - 1)]) expected.push_back(U(s));
      EXPECT_EQ(b->pageLines(p), expected) << c.name << " page " << p;
    }
    EXPECT_EQ(b->caret().page, c.endPage) << c.name;
    EXPECT_EQ(b->caret().line, c.endLine) << c.name;
    EXPECT_EQ(b->caret().column, c.endColumn) << c.name;
    // Closing sends the pages changed in this case, so sent is cleared after it and not before.
    b->destroy();
    FreeDeadGumps();
    sent.clear();
  }
}

// Words of "aaaa" until a line of the page's font no longer takes another.
std::string FullLine() {
  // The current font is shared state and measuring depends on it, so it is switched to font 1 for
  // the loop and put back before returning.
  const int saved = GetUnicodeFont();
  SetUnicodeFont(1);
  std::string line = "aaaa";
  while (true) {
    const std::string longer = line + " aaaa";
    const std::u16string wide(longer.begin(), longer.end());
    // A result of -2 means that the whole text fits in 156 pixels. The second test keeps the line
    // within 79 characters even where the glyphs are narrow enough for more.
    if (FindUnicodeLineBreak(wide.c_str(), 156) != -2 || longer.size() > 79) break;
    line = longer;
  }
  SetUnicodeFont(saved);
  return line;
}

TEST_F(BookGumpTest, TypingPastTheWrapWidthCarriesTheLastWordDown) {
  const std::string full = FullLine();
  BookGump* b = writable(2, {{1, {full}}});
  caretAt(b, 1, 0);
  for (char ch : std::string(" bbbbbbbb")) b->onKey(ch);
  // The space typed before the word stays at the end of the first line, and the word moves down
  // whole. The caret goes with it, to column 8 behind the eighth b.
  EXPECT_EQ(b->pageLines(1), (Lines{U(full + " "), u"bbbbbbbb"}));
  EXPECT_EQ(b->caret().line, 1);
  EXPECT_EQ(b->caret().column, 8);
}

TEST_F(BookGumpTest, ALongWordTypedAtTheEndOfAFullRightPageTurnsTheSpread) {
  const std::string full = FullLine();
  handle(HeaderEx(kBook, true, true, 3, "T", "A"));
  BookGump* b = book();
  // How many lines fill a page depends on the line height, so the book has to be open before its
  // content can be made.
  const int n = linesPerPage(b);
  handle(Pages(kBook, {{1, std::vector<std::string>(size_t(n), full)}, {2, {"next"}}}));
  sent.clear();
  caretAt(b, 1, n - 1);
  for (char ch : std::string(" cccccccc")) b->onKey(ch);
  EXPECT_EQ(b->pageLines(1).size(), size_t(n));
  // The carried word is put in front of the line already there, with no space added, and the caret
  // stands between the two at column 8.
  EXPECT_EQ(b->pageLines(2)[0], u"ccccccccnext");
  EXPECT_EQ(b->currentPage(), 2) << "the caret went on to page 2, the left page of the next spread";
  EXPECT_EQ(b->caret().page, 2);
  EXPECT_EQ(b->caret().line, 0);
  EXPECT_EQ(b->caret().column, 8);
  EXPECT_EQ(sent.size(), 2u) << "the turn sent the two changed pages";
}

// With one page there is nowhere to carry a word to, so a key that would overflow the page has to
// be refused without dropping text already written.
TEST_F(BookGumpTest, TypingAtTheEndOfTheLastPageKeepsWhatIsWritten) {
  const std::string full = FullLine();
  handle(HeaderEx(kBook, true, true, 1, "T", "A"));
  BookGump* b = book();
  const int n = linesPerPage(b);
  handle(Pages(kBook, {{1, std::vector<std::string>(size_t(n), full)}}));
  caretAt(b, 1, n - 1);
  for (char ch : std::string(" dddddddd")) b->onKey(ch);
  const Lines after = b->pageLines(1);
  ASSERT_EQ(after.size(), size_t(n));
  EXPECT_EQ(Lines(after.begin(), after.end() - 1), Lines(size_t(n - 1), U(full)));
  EXPECT_EQ(after.back().substr(0, full.size()), U(full)) << "the words already written stay";
  // The typed text is nine characters with its space. A length below full + 9 therefore means that
  // at least one key was refused.
  EXPECT_LT(after.back().size(), full.size() + 9) << "the keys that no longer fit were refused";
  SetUnicodeFont(1);
  EXPECT_EQ(FindUnicodeLineBreak(after.back().c_str(), 156), -2) << "the last line still fits";
  EXPECT_EQ(b->caret().page, 1);
  // Enter would need one more line than the page has, so it changes neither the line count nor the
  // page the caret is on.
  b->onKey(13);
  EXPECT_EQ(b->pageLines(1).size(), size_t(n));
  EXPECT_EQ(b->caret().page, 1);
}

TEST_F(BookGumpTest, EnterOnAFullPagePushesItsLastLineToTheNextPage) {
  handle(HeaderEx(kBook, true, true, 3, "T", "A"));
  BookGump* b = book();
  const int n = linesPerPage(b);
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back("l" + std::to_string(i));
  handle(Pages(kBook, {{1, lines}, {2, {"p2"}}}));
  caretAt(b, 1, 0, 0);
  // Enter at the very start of the page inserts an empty line above "l0". Every line moves down by
  // one and the last no longer fits: with 12 lines, "l11" goes in front of "p2".
  b->onKey(13);
  EXPECT_EQ(b->pageLines(1).size(), size_t(n));
  EXPECT_EQ(b->pageLines(1)[0], u"");
  EXPECT_EQ(b->pageLines(1)[1], u"l0");
  EXPECT_EQ(b->pageLines(2), (Lines{U("l" + std::to_string(n - 1)), u"p2"}));
}

TEST_F(BookGumpTest, BackspaceOnAFullPagePullsTheNextPageUp) {
  handle(HeaderEx(kBook, true, true, 3, "T", "A"));
  BookGump* b = book();
  const int n = linesPerPage(b);
  std::vector<std::string> lines(size_t(n), "w");
  handle(Pages(kBook, {{1, lines}, {2, {"up", "stay"}}}));
  caretAt(b, 1, 1, 0);
  b->onKey(8);
  Lines expected(size_t(n - 1), u"w");
  expected[0] = u"ww";
  expected.push_back(u"up");
  EXPECT_EQ(b->pageLines(1), expected);
  EXPECT_EQ(b->pageLines(2), (Lines{u"stay"}));
}

TEST_F(BookGumpTest, NarrowLinesNeverPassTheLineLimit) {
  // Two lines of 60 characters whose glyphs are missing (no width): the join keeps every line within 79.
  const std::u16string narrow(60, u'\x01');
  handle(HeaderEx(kBook, true, true, 2, "T", "A"));
  BookGump* b = book();
  ASSERT_TRUE(b->setPage(1, {narrow, narrow}));
  caretAt(b, 1, 1, 0);
  b->onKey(8);
  for (int p = 1; p <= 2; ++p) {
    for (const std::u16string& line : b->pageLines(p)) EXPECT_LE(line.size(), 79u);
  }
  size_t total = 0;
  for (int p = 1; p <= 2; ++p) {
    for (const std::u16string& line : b->pageLines(p)) total += line.size();
  }
  // The overflow may end up on either page, so the sum is checked and not where the characters
  // went.
  EXPECT_EQ(total, 120u) << "nothing was lost";
}

TEST_F(BookGumpTest, ClosingSendsTheHeaderThenEachChangedPageInOrder) {
  BookGump* b = writable(4, {{1, {"one"}}, {3, {"three"}}});
  b->nextPages();
  // Page 3 is edited before page 2, yet the messages must come in page order and not in the order
  // of the edits.
  caretAt(b, 3, 0);
  b->onKey('!');
  caretAt(b, 2, 0, 0);
  b->onKey('k');
  b->onKey('z');
  b->previousPages();
  EXPECT_EQ(sent, (std::vector<Bytes>{PageText(kBook, 2, {"kz"}), PageText(kBook, 3, {"three!"})})) << "a turn commits";
  sent.clear();
  b->titleInput->setText(u"New");
  // The book is told here that its title field has changed, as typing into the field would do; the
  // header is expected because of it.
  b->onChildChanged(b->titleInput);
  caretAt(b, 1, 0);
  b->onKey('s');
  b->onRightMouseUp(10, 10);
  // Pages 2 and 3 went out with the turn and are not sent again. The header goes back with both
  // flags and the page count at zero, and its title is the new one.
  EXPECT_EQ(sent, (std::vector<Bytes>{HeaderEx(kBook, false, false, 0, "New", "A"), PageText(kBook, 1, {"ones"})}));
  EXPECT_EQ(bookCount(), 0);
}

// No page is turned here, so closing is the first and only commit and has to carry both changes at
// once.
TEST_F(BookGumpTest, TheFirstCommitCarriesEveryChangedPageAscending) {
  BookGump* b = writable(4);
  b->nextPages();
  caretAt(b, 3, 0, 0);
  b->onKey('c');
  caretAt(b, 2, 0, 0);
  b->onKey('b');
  b->destroy();
  EXPECT_EQ(sent, (std::vector<Bytes>{PageText(kBook, 2, {"b"}), PageText(kBook, 3, {"c"})}));
}

// The answer takes the form of the header that opened the book. Both texts are sent even though
// only the author changed.
TEST_F(BookGumpTest, A93BookAnswersWithA93Header) {
  handle(Header93(kBook, true, true, 1, "Old", "Me"));
  BookGump* b = book();
  b->authorInput->setText(u"You");
  b->onChildChanged(b->authorInput);
  b->destroy();
  Bytes expected = Header93(kBook, false, false, 0, "Old", "You");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], expected);
}

TEST_F(BookGumpTest, HeaderTextsAreCutAtACharacterBoundary) {
  // 30 two-byte characters: 60 bytes, cut to 58 rather than splitting the 30th.
  std::string title;
  for (int i = 0; i < 30; ++i) title += "\xC3\xA9";
  handle(Header93(kBook, true, true, 1, "x", "y"));
  BookGump* b = book();
  b->titleInput->setText(std::u16string(30, u'\u00E9'));
  b->onChildChanged(b->titleInput);
  b->destroy();
  ASSERT_EQ(sent.size(), 1u);
  const Bytes& m = sent[0];
  // The title starts at offset 9, after the id, serial, two flags and page count: 1 + 4 + 1 + 1 +
  // 2.
  ASSERT_EQ(m.size(), 99u);
  EXPECT_EQ(Bytes(m.begin() + 9, m.begin() + 9 + 58), Bytes(title.begin(), title.begin() + 58));
  // One byte of the 60 is kept for the closing zero. The 59 left would split the last character,
  // so 29 whole ones are written and both remaining bytes are zero.
  EXPECT_EQ(m[9 + 58], 0);
  EXPECT_EQ(m[9 + 59], 0);
}

TEST_F(BookGumpTest, TheObjectGoingMeansNothingIsSent) {
  BookGump* b = writable(2);
  caretAt(b, 1, 0);
  b->onKey('a');
  handle(testsupport::DeleteObjectMessage(kBook));
  // Deleting the object may already have taken the book with it, so the pointer is checked first.
  // If the book is still there, closing it must not send the pending "a".
  if (IsValidObject(b, __FILE__, __LINE__)) b->destroy();
  EXPECT_TRUE(sent.empty());
}

TEST_F(BookGumpTest, TypedTextIsDrawnOnThePage) {
  BookGump* b = writable(2);
  // The reference is taken before the typing and read after it, so the test needs the book to
  // redraw into the same bitmap.
  const Bitmap16& picture = *b->layers[0].bitmap;
  auto inkOnRightPage = [&] {
    int n = 0;
    // The area covers the start of the first line on the right page, where page 1 is beside the
    // title.
    for (int y = 32; y < 50; ++y) {
      for (int x = 224; x < 300; ++x) n += picture.pixels[size_t(y) * 400 + size_t(x)] == 0xC8C6;
    }
    return n;
  };
  EXPECT_EQ(inkOnRightPage(), 0);
  caretAt(b, 1, 0);
  b->onKey('W');
  EXPECT_GT(inkOnRightPage(), 0);
}

TEST_F(BookGumpTest, WithoutItsFontTheBookStillTakesClicksAndKeys) {
  FreeFonts();  // font 4 missing: its lines measure 0 pixels
  BookGump* b = writable(2);
  // A click is turned into a line with the line height, and linesPerPage divides by it, so it must
  // never reach 0.
  EXPECT_GE(b->lineHeight(), 1);
  clickAt(b, 230, 100);
  for (char ch : std::string("abc")) b->onKey(ch);
  b->onKey(13);
  b->onKey(0xE028);
  EXPECT_EQ(b->pageLines(1).front(), u"abc");
  // At a height of 1 the page would have room for 178 lines; the limit of 20 still has to hold.
  for (int p = 1; p <= 2; ++p) EXPECT_LE(b->pageLines(p).size(), 20u);
}

// With the data set's fonts the demo's book shows its author whole: the author field, one line of
// ASCII font 4 and four pixels high, holds the line of the Unicode font it shows the name in.
TEST_F(BookGumpTest, WithTheDataSetsFontsTheDemosBookShowsItsAuthorWhole) {
  using testsupport::WorldExtras;
  // Replaces the sample fonts from SetUp, since the check is about the real measures of the field
  // and of the text in it.
  LoadFontsFrom(datagen::DataSetAsciiFontBytes());
  static std::vector<uint8_t> unicode[3];  // mapped until the fixture frees the fonts
  for (int font = 0; font < 3; ++font) {
    unicode[font] = datagen::EncodeUnicodeFont(datagen::DataSetUnicodeGlyphs(font));
    UseUnicodeFontBytes(font, unicode[font].data(), unicode[font].size());
  }
  groundItem(WorldExtras::kWritableBook, WorldExtras::kWritableBookGraphic);
  std::string log;
  Bytes use{0x06};
  // The use message carries the serial with its highest byte first.
  for (int shift : {24, 16, 8, 0}) use.push_back(uint8_t(WorldExtras::kWritableBook >> shift));
  for (const Bytes& answer : WorldExtras().answer(use, log)) handle(answer);
  BookGump* b = FindBookGumpOf(FindObjectBySerial(WorldExtras::kWritableBook));
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->author(), u"Keeper");
  // The name drawn alone, unclipped, in the field's font: every one of its pixels shows in the field.
  const int previous = GetUnicodeFont();
  SetUnicodeFont(1);
  Bitmap16 alone(200, 40);
  DrawUnicodeText(alone.pixels.data(), alone.width, u"Keeper", 0, 0, 0x7FFF, Rect{0, 0, 200, 40});
  SetUnicodeFont(previous);
  auto ink = [](const Bitmap16& bitmap) {
    return static_cast<int>(std::count_if(bitmap.pixels.begin(), bitmap.pixels.end(), [](uint16_t p) { return p != 0; }));
  };
  // Without this, a font that draws nothing would make the next check pass with 0 on both sides.
  ASSERT_GT(ink(alone), 30);
  // Counts pixels that are not zero, so the colour of the field's text does not matter; a row cut
  // off at its edge would lower the count.
  EXPECT_EQ(ink(*b->authorInput->layers[0].bitmap), ink(alone));
  // The book's lines are ASCII font 4's: fourteen pixels apart.
  EXPECT_EQ(b->lineHeight(), 14);
}

TEST_F(BookGumpTest, TheTestServersBookOpensAndReadsBackWhatWasWritten) {
  using testsupport::WorldExtras;
  groundItem(WorldExtras::kWritableBook, WorldExtras::kWritableBookGraphic);
  WorldExtras extras;
  std::string log;
  Bytes use{0x06};
  for (int shift : {24, 16, 8, 0}) use.push_back(uint8_t(WorldExtras::kWritableBook >> shift));
  for (const Bytes& answer : extras.answer(use, log)) handle(answer);
  BookGump* b = FindBookGumpOf(FindObjectBySerial(WorldExtras::kWritableBook));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->title(), u"Loopback Notes");
  EXPECT_EQ(b->pageLines(2), (Lines{u"Second,", u"two lines."}));
  // Two pixels right of the page's left edge and one below its top, which puts the caret before
  // the first character.
  clickAt(b, 226, 33);
  b->onKey('k');
  b->onKey('z');
  b->onRightMouseUp(5, 5);
  ASSERT_EQ(sent.size(), 1u);
  // What the client sent goes back into the same test server, so its log proves that the server
  // can read the message and not just that the bytes look right.
  extras.answer(sent[0], log);
  EXPECT_NE(log.find("book page 1: kzThe first page."), std::string::npos) << log;
}

}  // namespace
}  // namespace booktest
