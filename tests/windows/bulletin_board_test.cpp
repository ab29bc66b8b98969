// Bulletin boards as the player and the server see them: the board opens and asks for the summaries
// of the messages put on it, threads collapse and expand, a double click asks for a body, the
// message window shows it and replies; the compose window posts exactly what was typed.
#include <algorithm>
#include <string>
#include <vector>

#include "datagen/scene_graphics.h"
#include "graphics/back_buffer.h"
#include "graphics/unicode_text.h"
#include "gump/resize_gump.h"
#include "gump/thumb_gump.h"
#include "gump/unicode_input_control.h"
#include "net/message_budget.h"
#include "platform/clock.h"
#include "support/bytes.h"
#include "support/message_writer.h"
#include "support/read_cost.h"
#include "support/screen_text.h"
#include "support/world_messages.h"
#include "view/view_fixture.h"
#include "windows/book_fixture.h"
#include "windows/bulletin_board.h"
#include "world/object_manager.h"

namespace booktest {
namespace {

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;
using testsupport::PutByteText;
using testsupport::WithLength;
using G = datagen::SceneGraphics;

// This serial is put on the ground in SetUp, because a show message for a board that is not in the
// world opens no window.
constexpr uint32_t kBoard = 0x40000500;
// The four serials differ from one another only in their last byte, so a test can tell which
// message a request names from its end: a final 0x04 is kThird.
constexpr uint32_t kFirst = 0x40000501, kSecond = 0x40000502, kReply = 0x40000503, kThird = 0x40000504;
// Flat colours for the marker and line arts, distinct from each other, so that one pixel of a
// line's picture tells which art was drawn there.
constexpr uint16_t kMarkerCollapsed = 0x5555, kMarkerExpanded = 0x6666, kLineArt = 0x1111;

Bytes ShowBoard(uint32_t board, const std::string& name) { return testsupport::BoardShowMessage(board, name); }

// A parent of 0 makes the message the top of a thread; a non-zero parent makes it a reply to that
// message.
Bytes Summary(uint32_t board, uint32_t message, uint32_t parent, const std::string& poster, const std::string& subject,
              const std::string& time) {
  return testsupport::BoardSummaryMessage(board, message, parent, poster, subject, time);
}

// Body lines are sent with their NUL, as a server does; `raw` lines go as given.
Bytes Body(uint32_t board, uint32_t message, const std::string& subject, const std::vector<std::string>& lines,
           bool raw = false) {
  // The two zero bytes after the id hold the place of the message length, which WithLength fills
  // in at the end once the size is known.
  Bytes b{0x71, 0, 0, 2};
  Put32(b, board);
  Put32(b, message);
  PutByteText(b, "Ann");
  PutByteText(b, subject);
  PutByteText(b, "day 3");
  Put16(b, 0x0190);
  Put16(b, 0x83EA);
  // This count must match the number of pairs the loop below writes, or the reader would take the
  // line count from the wrong place.
  b.push_back(2);
  for (int i = 0; i < 2; ++i) {
    Put16(b, 0x1517);
    Put16(b, 0);
  }
  // The line count is a single byte, so a test can send at most 255 lines; the longest body here
  // has 100.
  b.push_back(uint8_t(lines.size()));
  // The NUL is added as a one-character string because appending the literal "\0" would add
  // nothing. It counts in the line's length, so "first line" goes with length 11.
  for (const std::string& line : lines) PutByteText(b, raw ? line : line + std::string(1, '\0'));
  return WithLength(b);
}

// Serves plain single-coloured arts of known sizes, so positions and markers can be worked out by
// hand, and feeds server messages through handle(). What the client answers collects in `sent`,
// what it draws in `screen`.
class BoardTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    viewtest::ResetView({800, 600}, {800, 600});
    arts[2170] = Block(400, 380, 0x0101);
    arts[5411] = Block(10, 14, kLineArt);
    arts[5401] = Block(14, 14, 0x0202);
    // The marker arts are 12 pixels wide at the left of a line: pixel 2,2 falls inside the marker,
    // while 18,2 is past it and shows the line art.
    arts[55] = Block(12, 12, kMarkerCollapsed);
    arts[56] = Block(12, 12, kMarkerExpanded);
    arts[2080] = Block(270, 40, 0x0303);
    arts[2081] = Block(270, 40, 0x0303);
    arts[2082] = Block(270, 40, 0x0303);
    arts[2094] = Block(20, 10, 0x0404);
    arts[2088] = Block(14, 14, 0x0505);
    // No test reads the colour of these, so they share one block. Two arts are looked up by number
    // among a window's children: 2180 here and 2094 above.
    for (int art : {2084, 2085, 2180, 2182, 2179, 2091, 2101}) arts[uint32_t(art)] = Block(12, 6, 0x0606);
    serveArts();
    groundItem(kBoard, G::kContainer);
  }
  void TearDown() override {
    // A body asked for and never answered would hold back the next test's requests.
    g_boardMessageRequest = {};
    BookTest::TearDown();
  }

  BulletinBoardGump* board() { return FindBulletinBoardGump(kBoard); }
  // Gives null both when the board is closed and when it has no line for the message. A collapsed
  // reply still has a line, which is found here with `active` false.
  BBLineGump* line(uint32_t message) {
    BulletinBoardGump* b = board();
    if (b == nullptr) return nullptr;
    for (BBLineGump* l : b->lines()) {
      if (l->messageSerial == message) return l;
    }
    return nullptr;
  }
  // The server puts a message item on the board.
  void putMessage(uint32_t serial) {
    handle(testsupport::ContainerItemMessage({serial, 0x0EB0, 0, 1, 10, 10, kBoard, 0}));
  }
  // The board with three threads, the second holding one reply.
  void openFourMessages() {
    // The board is opened before its messages arrive, so each message put on it makes the client
    // ask for a summary. The four summaries are then handed over in thread order.
    handle(ShowBoard(kBoard, "Town board"));
    for (uint32_t m : {kFirst, kSecond, kReply, kThird}) putMessage(m);
    handle(Summary(kBoard, kFirst, 0, "Ann", "Hello", "day 1"));
    handle(Summary(kBoard, kSecond, 0, "Bo", "Sale", "day 2"));
    handle(Summary(kBoard, kReply, kSecond, "Cy", "RE: Sale", "day 3"));
    handle(Summary(kBoard, kThird, 0, "Di", "Lost cat", "day 4"));
    // Drops those four summary requests, so the tests can count what is sent from zero.
    sent.clear();
    screen.take();
  }
  // The screen where the board lists its nth line from the top (counted from 0).
  Rect listRow(int row) {
    // The board must be open, as the pointer is not checked. Rows are 18 pixels high from y 159,
    // so row 1 covers 177 up to 195, relative to the window.
    BulletinBoardGump* b = board();
    return Rect{b->x + 109, b->y + 159 + 18 * row, b->x + 354, b->y + 159 + 18 * (row + 1)};
  }
  // A line's text as the board draws it.
  static testsupport::TextPicture lineText(const std::u16string& text) {
    // The top bit of the text colour is masked off for comparing with the presented screen;
    // LowestTextRow reads a window's own bitmap and compares the full value.
    return testsupport::UnicodeTextPicture(1, text, kBoardTextColour & 0x7FFF);
  }
  // Walks the top-level windows from the head of the list and keeps those for which the given
  // predicate holds, in list order.
  static std::vector<Gump*> topLevel(bool (Gump::*kind)() const) {
    std::vector<Gump*> out;
    for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
      if ((g->*kind)()) out.push_back(g);
    }
    return out;
  }
  // With several message windows open this is the one nearest the head of the list, so tests that
  // need a particular one search by owner or by `composing` instead.
  static BBMsgGump* messageWindow() {
    auto all = topLevel(&Gump::isBBMsgGump);
    return all.empty() ? nullptr : static_cast<BBMsgGump*>(all.front());
  }
  // A pixel of a window's picture (a line out of sight has none).
  static uint16_t pixel(Gump* g, int x, int y) {
    if (g == nullptr || g->layers.empty() || !g->layers[0].bitmap) {
      // ADD_FAILURE does not leave the function, so a value is returned that none of the callers'
      // expected colours equals, in place of reading through a null picture.
      ADD_FAILURE() << "no picture";
      return 0xFFFF;
    }
    const Bitmap16& b = *g->layers[0].bitmap;
    return b.pixels[size_t(y) * b.width + size_t(x)];
  }
  // Keys go straight to the window, one call per character. Enter (13) and Backspace (8) are sent
  // by the tests themselves.
  void type(BBMsgGump* window, const std::u16string& text) {
    for (char16_t c : text) window->onKey(c);
  }
  testsupport::PresentedScreen screen;
};

TEST_F(BoardTest, TheBoardOpensOnceAndAsksForTheSummariesOfItsMessages) {
  // This message is on the board before the window exists. Opening the window does not ask for it
  // either: the single request counted below is for kSecond.
  putMessage(kFirst);
  EXPECT_TRUE(sent.empty()) << "no board window yet: nothing asked";
  handle(ShowBoard(kBoard, "Town board"));
  // A second show message for an open board must reuse its window.
  handle(ShowBoard(kBoard, "Town board"));
  ASSERT_EQ(topLevel(&Gump::isBulletinBoardGump).size(), 1u);
  EXPECT_EQ(board()->name, u"Town board");
  putMessage(kSecond);
  ASSERT_EQ(sent.size(), 1u);
  // Id 0x71, length 0x000C (12 bytes), subcommand 4 for a summary, then the board's serial and the
  // message's.
  EXPECT_EQ(sent[0], (Bytes{0x71, 0x00, 0x0C, 0x04, 0x40, 0x00, 0x05, 0x00, 0x40, 0x00, 0x05, 0x02}));
  handle(ShowBoard(0x40000999, "Nowhere"));
  EXPECT_EQ(topLevel(&Gump::isBulletinBoardGump).size(), 1u) << "an unknown board opens nothing";
}

TEST_F(BoardTest, AReplyHidesUnderItsCollapsedThreadUntilExpanded) {
  openFourMessages();
  // The position is compared only for shown rows, so hidden ones are written as 0, 0.
  struct Row {
    uint32_t message;
    bool shown;
    int x, y;
  };
  auto expect = [&](const std::vector<Row>& rows, const char* when) {
    for (const Row& r : rows) {
      BBLineGump* l = line(r.message);
      // Inside a lambda ASSERT_NE returns from the lambda alone: the remaining rows are skipped,
      // but the test itself goes on.
      ASSERT_NE(l, nullptr) << when;
      EXPECT_EQ(l->active, r.shown) << when << " " << std::hex << r.message;
      if (r.shown) {
        EXPECT_EQ(l->x, r.x) << when << " " << std::hex << r.message;
        EXPECT_EQ(l->y, r.y) << when << " " << std::hex << r.message;
      }
    }
  };
  // The hidden reply takes up no row: kThird stands directly below kSecond, at 159 + 2 * 18 = 195.
  expect({{kFirst, true, 109, 159}, {kSecond, true, 109, 177}, {kReply, false, 0, 0}, {kThird, true, 109, 195}},
         "collapsed");
  EXPECT_EQ(pixel(line(kSecond), 2, 2), kMarkerCollapsed);
  EXPECT_EQ(pixel(line(kFirst), 2, 2), 0) << "no replies: no marker";
  EXPECT_EQ(pixel(line(kFirst), 18, 2), kLineArt);

  // The point 4,4 lies on the marker, and a click there toggles the thread. The reply then takes
  // the row at 195, indented by 20, and pushes kThird down to 213.
  clickAt(line(kSecond), 4, 4);
  expect({{kFirst, true, 109, 159}, {kSecond, true, 109, 177}, {kReply, true, 129, 195}, {kThird, true, 109, 213}},
         "expanded");
  EXPECT_EQ(pixel(line(kSecond), 2, 2), kMarkerExpanded);
  // The indent is taken off the width, so the reply's right edge stays in line with the others:
  // 129 + (w - 20) = 109 + w.
  EXPECT_EQ(line(kReply)->width, line(kFirst)->width - 20);

  clickAt(line(kSecond), 4, 4);
  expect({{kReply, false, 0, 0}, {kThird, true, 109, 195}}, "collapsed again");
}

TEST_F(BoardTest, ADoubleClickAsksForTheBodyOnceUntilItArrives) {
  openFourMessages();
  // The point 60,5 is on the line's text, clear of the marker, so the double click does not fold
  // the thread.
  doubleClickAt(line(kFirst), 60, 5);
  // One pending request holds back those for other messages too, so this double click sends
  // nothing.
  doubleClickAt(line(kThird), 60, 5);
  ASSERT_EQ(sent.size(), 1u) << "a request is pending";
  // Subcommand 3 asks for a body; the rest has the same layout as a summary request.
  EXPECT_EQ(sent[0], (Bytes{0x71, 0x00, 0x0C, 0x03, 0x40, 0x00, 0x05, 0x00, 0x40, 0x00, 0x05, 0x01}));
  handle(Body(kBoard, kFirst, "Hello", {"first line", "second line"}));
  BBMsgGump* window = messageWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->body, (std::vector<std::u16string>{u"first line", u"second line"}));
  EXPECT_EQ(window->poster, u"Ann");
  EXPECT_EQ(window->subject, u"Hello");
  doubleClickAt(line(kThird), 60, 5);
  ASSERT_EQ(sent.size(), 2u) << "the body cleared the pending request";
  EXPECT_EQ(sent[1].back(), 0x04);
}

// Whatever the next body holds (a message the client does not have, a body cut before its lines or
// its texts), it clears the pending request: the next double click asks again.
TEST_F(BoardTest, AnyBodyClearsThePendingRequest) {
  struct Case {
    const char* name;
    // Keeping 14 bytes leaves the 12-byte head (id, length, subcommand, two serials) and two bytes
    // of the first text; 30 bytes end before the line count.
    size_t keep;  // bytes of the body kept (0: whole)
    uint32_t message;
  };
  const Case cases[] = {{"unknown message", 0, 0x40009999}, {"cut in its texts", 14, kFirst}, {"cut before its lines", 30, kFirst}};
  g_boardMessageRequest = {};  // no request left over from another board
  openFourMessages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = sent.size();
    // The request is for kThird while the bodies below name other messages: the request is cleared
    // without the serials having to match.
    doubleClickAt(line(kThird), 60, 5);
    ASSERT_EQ(sent.size(), before + 1) << "the request goes";
    EXPECT_EQ(sent.back().back(), 0x04);
    Bytes body = Body(kBoard, c.message, "Hello", {"first line"});
    if (c.keep != 0) body.resize(c.keep);
    // The length is written again after the cut, so the message is whole as far as its length
    // field tells and the shortage shows only while its contents are read.
    handle(WithLength(body));
    EXPECT_EQ(messageWindow(), nullptr);
  }
  doubleClickAt(line(kThird), 60, 5);
  // Three requests from the cases and this one; openFourMessages emptied `sent` before them.
  EXPECT_EQ(sent.size(), 4u) << "the last body cleared the pending request";
}

TEST_F(BoardTest, BodiesKeepTheirFirstEightyLinesAndEmptyLengthsGiveEmptyLines) {
  openFourMessages();
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
  handle(Body(kBoard, kFirst, "Long", lines));
  BBMsgGump* window = messageWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->body.size(), 80u);
  EXPECT_EQ(window->body.back(), u"line 79");
  // The window is destroyed so that messageWindow() finds the one opened by the next body.
  window->destroy();

  // Raw lines carry no NUL of their own, so their lengths are 0, 1 and 3. Length 0 must not be
  // taken down to -1; it gives an empty line, as length 1 does.
  handle(Body(kBoard, kFirst, "Odd", {"", "x", "abc"}, true));
  window = messageWindow();
  ASSERT_NE(window, nullptr);
  // Each line keeps at most its length - 1 characters: the last byte is its end.
  EXPECT_EQ(window->body, (std::vector<std::u16string>{u"", u"", u"ab"}));
  window->destroy();

  Bytes cut = Body(kBoard, kFirst, "Cut", {"whole", "cut short"});
  // The last line announces 10 bytes ("cut short" and its NUL) but only 6 remain. It is dropped
  // whole, not shown in part.
  cut.resize(cut.size() - 4);
  handle(WithLength(cut));
  window = messageWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->body, (std::vector<std::u16string>{u"whole"})) << "the line past the message's end is not read";
}

TEST_F(BoardTest, FieldsPastTheirLimitsAreCut) {
  openFourMessages();
  // An overlong subject and no body lines at all still open a window.
  handle(Body(kBoard, kFirst, std::string(120, 's'), {}));
  BBMsgGump* window = messageWindow();
  ASSERT_NE(window, nullptr);
  (void)window;
  // Built by hand because Body() fixes the poster and the time, and all three texts must be
  // overlong here. The two single zero bytes at the end are the pair count and the line count.
  Bytes b{0x71, 0, 0, 2};
  Put32(b, kBoard);
  Put32(b, kSecond);
  PutByteText(b, std::string(60, 'p'));
  PutByteText(b, std::string(100, 's'));
  PutByteText(b, std::string(70, 't'));
  Put16(b, 0);
  Put16(b, 0);
  b.push_back(0);
  b.push_back(0);
  handle(WithLength(b));
  BBMsgGump* second = nullptr;
  for (Gump* g : topLevel(&Gump::isBBMsgGump)) {
    // The first message's window is still open, so the second is picked by its owner serial.
    if (g->ownerSerial == kSecond) second = static_cast<BBMsgGump*>(g);
  }
  ASSERT_NE(second, nullptr);
  // The texts sent have 60, 100 and 70 characters; what is kept is 29, 79 and 39.
  EXPECT_EQ(second->poster.size(), 29u);
  EXPECT_EQ(second->subject.size(), 79u);
  EXPECT_EQ(second->time.size(), 39u);
}

TEST_F(BoardTest, ReplyingToAReplyPostsUnderTheThreadsTopMessage) {
  openFourMessages();
  // The thread has to be expanded first, since a collapsed reply has no visible line to double
  // click.
  clickAt(line(kSecond), 4, 4);
  doubleClickAt(line(kReply), 60, 5);
  handle(Body(kBoard, kReply, "RE: Sale", {"how much?"}));
  BBMsgGump* view = messageWindow();
  ASSERT_NE(view, nullptr);
  view->reply();
  BBMsgGump* compose = nullptr;
  for (Gump* g : topLevel(&Gump::isBBMsgGump)) {
    // The window being replied to stays open beside the new one, so the compose window is told
    // apart by its flag.
    if (static_cast<BBMsgGump*>(g)->composing) compose = static_cast<BBMsgGump*>(g);
  }
  ASSERT_NE(compose, nullptr);
  // Threads are one level deep: the new message goes under kSecond, the reply's own parent, and
  // not under the reply.
  EXPECT_EQ(compose->parentSerial, kSecond);
  ASSERT_NE(compose->subjectInput, nullptr);
  // The prefix is added even when the subject already begins with it.
  EXPECT_EQ(compose->subjectInput->text(), u"RE: RE: Sale");
  SetKeyboardFocus(compose);
  type(compose, u"ten");
  compose->onKey(13);
  type(compose, u"gold");
  sent.clear();
  compose->send();
  ASSERT_EQ(sent.size(), 1u);
  // The subject's length byte is 13: twelve characters of "RE: RE: Sale" and the NUL. The length
  // of the whole message is left at 0 until the rest is appended.
  Bytes expected{0x71, 0x00, 0x00, 0x05, 0x40, 0x00, 0x05, 0x00, 0x40, 0x00, 0x05, 0x02, 13};
  for (char c : std::string("RE: RE: Sale")) expected.push_back(uint8_t(c));
  expected.push_back(0);
  // Enter split the typed text, so two body lines follow, each with a length that counts its NUL.
  expected.push_back(2);
  for (const std::string s : {"ten", "gold"}) {
    expected.push_back(uint8_t(s.size() + 1));
    expected.insert(expected.end(), s.begin(), s.end());
    expected.push_back(0);
  }
  // The total is 12 + 14 + 1 + 5 + 6 = 38 bytes, so the low length byte is enough and the high one
  // stays 0.
  expected[2] = uint8_t(expected.size());
  EXPECT_EQ(sent[0], expected);
  // The window found now is the one that was replied to, which is why the pointer is not null.
  EXPECT_EQ(messageWindow()->composing, false) << "the compose window closed after posting";
}

TEST_F(BoardTest, ANewThreadWithAnEmptySubjectSendsOneZeroByteForIt) {
  openFourMessages();
  board()->post();
  BBMsgGump* compose = messageWindow();
  ASSERT_NE(compose, nullptr);
  ASSERT_TRUE(compose->composing);
  EXPECT_EQ(compose->time, u"-/-");
  compose->send();
  ASSERT_EQ(sent.size(), 1u);
  // Fourteen bytes: parent 0 for a new thread, then a zero subject length with no NUL after it,
  // then a zero line count for the untouched body.
  EXPECT_EQ(sent[0], (Bytes{0x71, 0x00, 0x0E, 0x05, 0x40, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(BoardTest, TheEditorWrapsWordsAndKeepsAtMostSeventyNineLines) {
  openFourMessages();
  board()->post();
  BBMsgGump* compose = messageWindow();
  ASSERT_NE(compose, nullptr);
  SetKeyboardFocus(compose);
  const int wrapWidth = compose->textArea.right - compose->textArea.left - 2;
  std::u16string words;
  // Builds the longest run of "word " that still fits the editor's line, measured in font 1 with
  // the trailing space included, so whatever is typed next must wrap whatever the font's widths
  // are.
  while (true) {
    std::u16string next = words + u"word ";
    int w = 0, h = 0, e = 0;
    SetUnicodeFont(1);
    MeasureUnicodeTextLine(next.c_str(), &w, &h, &e);
    if (w > wrapWidth) break;
    words = next;
  }
  type(compose, words + u"carried");
  ASSERT_EQ(compose->body.size(), 2u);
  EXPECT_EQ(compose->body[1], u"carried") << "the last word goes to the next line";
  EXPECT_EQ(compose->caretLine, 1);
  // The caret travels with the carried word and ends behind its seven letters.
  EXPECT_EQ(compose->caretColumn, 7);

  // Fills the body to its limit of 79 lines, the last one already full to its width, and puts the
  // caret at that line's end. Wrapping has no further line to go to.
  compose->body.assign(78, u"x");
  compose->body.push_back(words);
  compose->caretLine = 78;
  compose->caretColumn = int(words.size());
  type(compose, u"overflow");
  EXPECT_EQ(compose->body.size(), 79u) << "the overflow of the last line is dropped";
  EXPECT_TRUE(compose->full);
  compose->caretLine = 79;
  compose->onKey(13);
  EXPECT_EQ(compose->body.size(), 79u) << "Enter adds no 80th line";

  compose->body = {u"ab", u"cd"};
  compose->caretLine = 1;
  compose->caretColumn = 0;
  // Backspace at column 0 joins the line to the one above, and the caret stands at the seam,
  // column 2, behind "ab".
  compose->onKey(8);
  EXPECT_EQ(compose->body, (std::vector<std::u16string>{u"abcd"}));
  EXPECT_EQ(compose->caretColumn, 2);
}

TEST_F(BoardTest, WithoutItsFontTheMessageBodyStillLaysOut) {
  // The fonts go before the board is opened, so the list lines are laid out without them as well.
  FreeFonts();
  openFourMessages();
  handle(Body(kBoard, kFirst, "Hello", {"one", "two"}));
  BBMsgGump* window = messageWindow();
  ASSERT_NE(window, nullptr);
  // A line height of at least 1 has to hold even with no font to measure.
  EXPECT_GE(window->bodyLineHeight, 1);
  window->scrollDown();
  EXPECT_EQ(window->firstVisible, 1);
}

// The lowest row of the window that holds body text (drawn in the board's text colour).
int LowestTextRow(BBMsgGump* window) {
  const Bitmap16& b = *window->layers[0].bitmap;
  // Searches upward from the bottom edge and stops at the top of the text area; -1 means no text
  // was found. The window must have a picture at least 200 pixels wide, because columns 30 to 199
  // are read unchecked.
  for (int y = b.height - 1; y >= window->textArea.top; --y) {
    for (int x = 30; x < 200; ++x) {
      if (b.pixels[size_t(y) * b.width + size_t(x)] == kBoardTextColour) return y;
    }
  }
  return -1;
}

TEST_F(BoardTest, TheMessageWindowGrowsByItsGripAndShowsMoreOfTheBody) {
  openFourMessages();
  std::vector<std::string> lines;
  // Forty lines are more than the body area holds at either height, so the text reaches the bottom
  // of the area both before and after the resize.
  for (int i = 0; i < 40; ++i) lines.push_back("line " + std::to_string(i));
  handle(Body(kBoard, kFirst, "Long", lines));
  BBMsgGump* window = messageWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->height, 300);
  Gump* grip = nullptr;
  Gump* reply = nullptr;
  for (Gump* c = window->firstChild; c; c = c->next) {
    if (c->artId == 2094) grip = c;
    if (c->artId == 2180) reply = c;
  }
  ASSERT_NE(grip, nullptr);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(grip->x, 139);
  EXPECT_EQ(grip->y, 300 - 10 - 3);
  const int replyY = reply->y;
  const int lastTextBefore = LowestTextRow(window);
  // The body area ends at 240, and its last drawn line must come within two line heights of that;
  // otherwise the growth measured later would prove little.
  EXPECT_GT(lastTextBefore, 300 - 10 - 50 - 2 * window->bodyLineHeight);
  EXPECT_LT(lastTextBefore, 300 - 10 - 24) << "the body stays above the Reply button's row";
  const uint16_t bottomLeft = pixel(window, 5, 299);

  SetCapturedGump(grip);
  // The grip is driven directly, without the mouse routing, so it is made the captured gump by
  // hand. The press brings up an outline that takes the drag.
  grip->onMouseDown(2, 2);
  ResizeGump* outline = ActiveResizeGump();
  ASSERT_NE(outline, nullptr);
  outline->onMouseDrag(500, 40);
  EXPECT_EQ(outline->width, window->width) << "only the height changes";
  // Dragging up to 40 asks for far less than the minimum, so the outline stops at 260.
  EXPECT_EQ(outline->height, 260) << "a message window is never shorter than 260 rows";
  outline->onMouseDrag(500, 420);
  // The release applies the outline's height to the window; the checks below then expect a picture
  // of the new height and the lower parts moved by 120.
  outline->onMouseUp(500, 420);

  EXPECT_EQ(window->height, 420);
  ASSERT_EQ(window->layers[0].bitmap->height, 420);
  EXPECT_EQ(window->textArea.bottom, 420 - 10 - 50);
  EXPECT_EQ(grip->y, 420 - 10 - 3);
  EXPECT_EQ(reply->y, replyY + 120);
  // The thumb at the end of its track touches the bottom of the body area, 360, so the scroll
  // range has grown with the window.
  EXPECT_EQ(window->thumb->trackEndY + window->thumb->height, 420 - 10 - 50);
  // The area grew by 120 rows; the margin of 20 allows for a last line that does not fit whole.
  EXPECT_GT(LowestTextRow(window), lastTextBefore + 100) << "more body lines are drawn";
  EXPECT_LT(LowestTextRow(window), 420 - 10 - 24);
  EXPECT_EQ(pixel(window, 5, 419), bottomLeft) << "the frame's bottom moved down with the window";
}

TEST_F(BoardTest, AComposeWindowKeepsItsTextAndCaretThroughAResize) {
  openFourMessages();
  BulletinBoardGump* b = board();
  ASSERT_NE(b, nullptr);
  b->compose(0, u"");
  BBMsgGump* compose = messageWindow();
  ASSERT_NE(compose, nullptr);
  SetKeyboardFocus(compose);
  // Thirty times "row" and Enter leave 31 lines, the last one empty with the caret on it, at index
  // 30.
  for (int i = 0; i < 30; ++i) {
    type(compose, u"row");
    compose->onKey(13);
  }
  compose->resize(compose->width, 260, 0);
  EXPECT_EQ(compose->body.size(), 31u);
  EXPECT_EQ(compose->caretLine, 30);
  // Typing after the resize shows that the caret still edits the last line, and lets the view
  // scroll to it.
  compose->onKey(u'x');
  EXPECT_EQ(compose->body.back(), u"x");
  EXPECT_GE(compose->caretLine, compose->firstVisible);
  // The lower edge of the caret's line, counted from the first visible line, must not pass the end
  // of the body area.
  EXPECT_LE((compose->caretLine - compose->firstVisible + 1) * compose->bodyLineHeight,
            compose->textArea.bottom - compose->textArea.top)
      << "the caret stays inside the shorter body area";
}

TEST_F(BoardTest, AMessageLeavingTheWorldTakesItsLineAndClosingReleasesTheMessages) {
  openFourMessages();
  handle(testsupport::DeleteObjectMessage(kReply));
  EXPECT_EQ(line(kReply), nullptr);
  // A marker needs at least one reply; with the reply gone the pixel is empty again, as on a
  // thread that had none.
  EXPECT_EQ(pixel(line(kSecond), 2, 2), 0) << "the thread has no replies left";
  handle(testsupport::DeleteObjectMessage(kFirst));
  screen.take();
  // With the thread collapsed kThird stood at 195; one line fewer above it brings it to 177.
  EXPECT_EQ(line(kThird)->y, 177);
  EXPECT_TRUE(screen.showsWhole(lineText(u"Bo - Sale [day 2]"), listRow(0))) << "the lines after it move up";
  EXPECT_TRUE(screen.showsWhole(lineText(u"Di - Lost cat [day 4]"), listRow(1)));
  EXPECT_EQ(screen.count(listRow(2), kBoardTextColour & 0x7FFF), 0) << "nothing is listed after them";
  // A right click closes the board. The messages it held leave the world with it, while the board
  // item itself stays.
  board()->onRightMouseUp(0, 0);
  FreeDeadGumps();
  EXPECT_EQ(board(), nullptr);
  for (uint32_t m : {kFirst, kSecond, kThird}) EXPECT_EQ(find(m), nullptr) << std::hex << m;
  EXPECT_NE(find(kBoard), nullptr);
}

// A board of 3,000 posts open beside a chest of 31,023 items. Its summaries, 2,000 of them in one read,
// are laid out once for the frame that shows them. What leaves the world beside the board (the chest with all
// it holds) costs what it costs without the board, and so do the board's own posts going all at once
// (sent again, each to be summarised again): each message within the budget the test programs hold
// every message to. The board lists what it holds before and after.
TEST_F(BoardTest, WhatLeavesTheWorldBesideABoardOfThousandsOfPostsCostsNoMoreForIt) {
  // The serial ranges must not meet: the chest's items go up in steps of 0x10000 per message, nine
  // in all, and end well below kPosts.
  constexpr uint32_t kChest = 0x40001000, kChestItems = 0x40100000, kPosts = 0x40200000;
  constexpr int kPostCount = 3000, kChestMessages = 9, kMostRecords = 3447;
  // The board is opened before its posts arrive, so they are handled with its window present.
  handle(ShowBoard(kBoard, "Town board"));
  std::vector<testsupport::ContainedItem> posts;
  for (int i = 0; i < kPostCount; ++i) posts.push_back({kPosts + uint32_t(i), 0x0EB0, 0, 1, 10, 10, kBoard, 0});
  handle(testsupport::ContainerContentMessage(posts));
  std::vector<Bytes> summaries;
  for (int i = 0; i < kPostCount; ++i) {
    // Every fourth post a thread, the three after it its replies.
    summaries.push_back(Summary(kBoard, kPosts + uint32_t(i), i % 4 == 0 ? 0 : kPosts + uint32_t(i - i % 4), "Ann",
                                "Notice " + std::to_string(i), "day 1"));
  }
  // The first thousand, then the rest in one read.
  constexpr int kBefore = 1000;
  for (int i = 0; i < kBefore; ++i) handle(summaries[size_t(i)]);
  // A frame is taken here so that laying out the first thousand lines is not counted in the
  // measurement below.
  screen.take();
  {
    const testsupport::ReadCost read;
    for (int i = kBefore; i < kPostCount; ++i) handle(summaries[size_t(i)]);
    const double frameStart = platform::ThreadCpuMs();
    screen.take();
    // The frame is timed apart from the messages and added to them, so layout put off until
    // drawing still counts. It is the thread's processor time, which other programs' work does not
    // add to.
    EXPECT_LE(read.ms() + platform::ThreadCpuMs() - frameStart, kMessageBudgetScaledMs)
        << "2,000 summaries in one read and the frame after them";
  }
  groundItem(kChest, G::kChest, 1, 1);
  for (int k = 0; k < kChestMessages; ++k) {
    std::vector<testsupport::ContainedItem> items;
    for (int i = 0; i < kMostRecords; ++i)
      items.push_back({kChestItems + uint32_t(k * 0x10000 + i), G::kPile, 0, 1, uint16_t(45 + i % 100), 70, kChest, 0});
    handle(testsupport::ContainerContentMessage(items));
  }
  screen.take();
  EXPECT_TRUE(screen.showsWhole(lineText(u"Ann - Notice 0 [day 1]"), listRow(0)));
  // Posts 1 to 3 are folded under post 0, so the second row is post 4.
  EXPECT_TRUE(screen.showsWhole(lineText(u"Ann - Notice 4 [day 1]"), listRow(1))) << "the replies folded";

  // One message removes the chest and what it holds; its first item is looked up as a sample.
  handle(testsupport::DeleteObjectMessage(kChest));
  EXPECT_EQ(find(kChestItems), nullptr);
  screen.take();
  EXPECT_TRUE(screen.showsWhole(lineText(u"Ann - Notice 0 [day 1]"), listRow(0))) << "the board keeps its lines";
  EXPECT_TRUE(screen.showsWhole(lineText(u"Ann - Notice 4 [day 1]"), listRow(1)));

  sent.clear();
  // Sending the board's contents again replaces the posts it had. Their lines go with them, and
  // the new ones are not listed until their summaries arrive.
  handle(testsupport::ContainerContentMessage(posts));
  EXPECT_EQ(sent.size(), size_t(kPostCount)) << "each post sent again asks for its summary";
  screen.take();
  // The list area is 165 pixels high, enough for nine rows of 18, so text left in any visible row
  // would be counted.
  const Rect list{board()->x + 109, board()->y + 159, board()->x + 354, board()->y + 324};
  EXPECT_EQ(screen.count(list, kBoardTextColour & 0x7FFF), 0) << "the posts that went took their lines";
}

}  // namespace
}  // namespace booktest
