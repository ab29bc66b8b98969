/*
 * Checks framed windows and the windows built on them: sizing, frame buttons, dragging,
 * minimizing, message boxes that answer an owner, the description editor and the browser window.
 * The fixture supplies generated pictures, a two-pixel letter font and a fresh messenger socket,
 * so expected positions can be worked out by hand. TestWindow and Owner record what reaches them.
 * The tests drive the windows through mouse calls, onKey and onCommand, then read those records,
 * the public fields or the queued messenger commands.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "graphics/gump_art.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"
#include "gump/button_gump.h"
#include "gump/framed_window.h"
#include "gump/gump_fixture.h"
#include "gump/html_text_control.h"
#include "gump/message_boxes.h"
#include "gump/minimize.h"
#include "gump/web_history.h"
#include "settings/client_core.h"
#include "text/messenger.h"
#include "view/gump_art_source.h"
#include "windows/web_browser_window.h"

namespace {

// A solid w by h picture in one nonzero colour, so no pixel is left at 0 and a layout depends on
// the size alone.
datagen::IndexedRecord Art(int w, int h) {
  datagen::AsciiArt picture{std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '#')),
                            {{'#', 0x0421}}};
  return datagen::GumpArtRecord(picture);
}

// The expected positions in the tests are sums of these sizes, so changing one here moves them.
// For example, a button 20 high above a frame 20 high stands at y 160 in a window of height 200.
std::map<uint32_t, datagen::IndexedRecord> Arts() {
  std::map<uint32_t, datagen::IndexedRecord> records;
  for (uint32_t id = 2600; id <= 2608; ++id) records[id] = Art(20, 20);
  for (uint32_t id : {4014u, 4016u, 4029u, 4031u, 4017u, 4019u, 4023u, 4025u, 4020u, 4022u}) records[id] = Art(60, 20);
  for (uint32_t id : {2703u, 2708u, 2709u, 2710u, 2711u}) records[id] = Art(10, 10);
  records[4001] = Art(30, 12);
  return records;
}

class TestWindow : public FramedWindow {
 public:
  // The first number of each pair is the button's kind, which is also its index in frameButtons.
  // The window size arrives only with finishWindow, so places measured from the right or bottom
  // edge can't be final before that call.
  TestWindow(int w, int h, std::vector<std::pair<int, int>> buttons) : FramedWindow(0) {
    beginWindow(10, 10);
    for (auto [kind, placement] : buttons) addFrameButton(kind, placement);
    finishWindow(nullptr, w, h);
  }
  void onCommand(int code) override { commands.push_back(code); }
  std::vector<int> commands;
};

class Owner : public Gump {
 public:
  Owner() : Gump(0, 0, 300, 300) { AddGump(this, nullptr); }
  // The result text is a global that a later answer may replace, so it is copied during the call;
  // results[i] and texts[i] belong to the same answer. Returning false asks the box to stay open,
  // which the message boxes obey and the description editor does not.
  bool onDialogResult(int code, int, int) override {
    results.push_back(code);
    texts.push_back(g_dialogResultText);
    return answer;
  }
  bool answer = true;
  std::vector<int> results;
  std::vector<std::u16string> texts;
};

class FramedWindowTest : public gumptest::GumpTest {
 protected:
  void SetUp() override {
    GumpTest::SetUp();
    source = std::make_unique<viewtest::GumpFilesSource>(Arts());
    std::map<char16_t, datagen::UnicodeGlyphRecord> glyphs;
    // Just the unaccented letters have glyphs, each a single row two pixels wide.
    for (char16_t c = u'a'; c <= u'z'; ++c) glyphs[c].rows = {"##"};
    for (char16_t c = u'A'; c <= u'Z'; ++c) glyphs[c].rows = {"##"};
    font = datagen::EncodeUnicodeFont(glyphs);
    // The same bytes serve fonts 0 to 2. They are kept in a member so that they stay valid until
    // TearDown frees the fonts.
    for (int f = 0; f < 3; ++f) UseUnicodeFontBytes(f, font.data(), font.size());
    ClearWebHistory();
    DestroyMessengerSocket();
    // Destroying the socket before creating it gives each test an empty command queue, whatever
    // ran earlier.
    CreateMessengerSocket();
  }
  void TearDown() override {
    DestroyMessengerSocket();
    FreeUnicodeFonts();
    ResetUnicodeTextState();
    ClearWebHistory();
    g_inWorld = false;
    // The base teardown runs while the art source is still there; the source goes last.
    GumpTest::TearDown();
    source.reset();
  }
  static bool Alive(const Gump* g) { return KZ_IS_VALID(g); }
  std::unique_ptr<viewtest::GumpFilesSource> source;
  std::vector<uint8_t> font;
};

// Framed windows have a floor of 320 by 160 and message boxes one of 150 by 100. Each dimension is
// raised separately: resizing to 0 by 400 gives 320 by 400. Zero and negative sizes end at the
// floor too, and a title of 300 characters is cut to 255.
TEST_F(FramedWindowTest, SizesAreRaisedToTheMinimum) {
  TestWindow* w = new TestWindow(100, 50, {});
  EXPECT_EQ(w->width, 320);
  EXPECT_EQ(w->height, 160);
  w->resizeWindow(0, 400);
  EXPECT_EQ(w->width, 320);
  EXPECT_EQ(w->height, 400);
  auto* box = new HtmlMessageBox(nullptr, 0, 0, 0, -5, 1, u"m", 0);
  EXPECT_EQ(box->width, 150);
  EXPECT_EQ(box->height, 100);
  FramedWindow::SetText(w->title, std::u16string(300, u'a'));
  EXPECT_EQ(w->title.size(), 255u);
}

TEST_F(FramedWindowTest, FourButtonsStandEquallySpaced) {
  TestWindow* w = new TestWindow(400, 200, {{5, 1}, {6, 3}, {7, 4}, {8, 5}});
  std::vector<int> xs;
  for (int kind = 5; kind <= 8; ++kind) xs.push_back(w->frameButtons[kind]->x);
  // The row is symmetric: 25 pixels stay free at the left, and 315 + 60 leaves 25 at the right of
  // 400. The gaps between the 60-pixel buttons are 36, 38 and 36, the middle one taking the
  // rounding.
  EXPECT_EQ(xs, (std::vector<int>{25, 121, 219, 315}));
  // The window height less the frame's 20 and the button's own 20.
  EXPECT_EQ(w->frameButtons[5]->y, 200 - 20 - 20);
  // A command button reports its kind to the window.
  w->frameButtons[6]->onMouseDown(1, 1);
  w->frameButtons[6]->onMouseUp(1, 1);
  EXPECT_EQ(w->commands, std::vector<int>{6});
}

// Dragging from (50, 50) to (80, 70) is a shift of (30, 20), which takes a window at (10, 10) to
// (40, 30). Without a button of kind 0 the same drag changes nothing.
TEST_F(FramedWindowTest, OnlyAWindowWithTheGripMovesWhenDragged) {
  TestWindow* fixed = new TestWindow(320, 160, {{2, 0}});
  fixed->onMouseDown(50, 50);
  fixed->onMouseDrag(80, 70);
  EXPECT_EQ(fixed->x, 10);
  TestWindow* movable = new TestWindow(320, 160, {{0, 0}});
  movable->onMouseDown(50, 50);
  movable->onMouseDrag(80, 70);
  EXPECT_EQ(movable->x, 40);
  EXPECT_EQ(movable->y, 30);
  EXPECT_EQ(movable->frameButtons[0]->x, 310);  // the grip in the bottom-right corner
}

TEST_F(FramedWindowTest, AMinimizedWindowRestoresOnADoubleClickOnly) {
  TestWindow* w = new TestWindow(320, 160, {{1, 0}});
  MinimizeGump(w);
  ASSERT_EQ(w->minimized, 1);
  EXPECT_TRUE(w->hitTest(1, 1));
  w->onMouseDown(1, 1);
  // The clock is moved past the double-click time with the button still down, and the tick lets
  // the window notice it. The release that follows then counts as neither half of a double click.
  s_now += GetDoubleClickTime() + 1;
  w->onMouseTick();
  w->onMouseUp(1, 1);
  EXPECT_EQ(w->minimized, 1);  // held: not a click
  w->onMouseDown(1, 1);
  w->onMouseUp(1, 1);
  s_now += 10;
  w->onMouseDown(1, 1);
  w->onMouseUp(1, 1);
  EXPECT_EQ(w->minimized, 0);
}

TEST_F(FramedWindowTest, TheMessageIsTextInStyleZeroAndHtmlOtherwise) {
  auto* plain = new HtmlMessageBox(nullptr, 0, 0, 200, 120, 1, u"<B>hi</B>", 0);
  EXPECT_EQ(plain->messageControl, nullptr);
  auto* html = new HtmlMessageBox(nullptr, 0, 0, 200, 120, 1, u"<B>hi</B>", 2);
  ASSERT_NE(html->messageControl, nullptr);
  ASSERT_NE(html->messageControl->document(), nullptr);
  EXPECT_EQ(html->messageControl->document()->textColour, 0x7FFF);
  // The tags are parsed rather than shown, so the run at index 1 holds the bare word.
  EXPECT_TRUE(html->messageControl->document()->runs[1].text == u"hi");
  EXPECT_FALSE(Alive(plain) && plain->frameButtons[3] == nullptr);
}

// Command 3 sends the box's own code and text to the owner, and command 4 cancels without a
// report. The count of four results at the end proves the latter: three refused answers and one
// accepted, with nothing added by either command 4.
TEST_F(FramedWindowTest, BoxesAnswerTheirOwner) {
  Owner* owner = new Owner();
  owner->answer = false;
  auto* html = new HtmlMessageBox(owner, 0, 0, 0, 0, 7, u"m", 0);
  auto* plain = new MessageBoxWindow(owner, 0, 0, 0, 0, 8, u"m");
  auto* editor = new DescriptionEditor(owner, 0, 0, 0, 0, 9, u"prompt", u"old");
  html->onCommand(3);
  plain->onCommand(3);
  editor->onCommand(3);
  EXPECT_EQ(owner->results, (std::vector<int>{7, 8, 9}));
  EXPECT_TRUE(owner->texts[2] == u"old");
  EXPECT_TRUE(Alive(html));
  EXPECT_TRUE(Alive(plain));
  // The editor closes even though the owner answered false.
  EXPECT_FALSE(Alive(editor));
  owner->answer = true;
  html->onCommand(3);
  EXPECT_FALSE(Alive(html));
  plain->onCommand(4);  // no Cancel on the plain box
  EXPECT_TRUE(Alive(plain));
  auto* cancelled = new HtmlMessageBox(owner, 0, 0, 0, 0, 7, u"m", 0);
  cancelled->onCommand(4);
  EXPECT_FALSE(Alive(cancelled));
  EXPECT_EQ(owner->results.size(), 4u);
  // With no owner to ask, command 3 simply closes the box.
  auto* parentless = new HtmlMessageBox(nullptr, 0, 0, 0, 0, 51, u"m", 0);
  parentless->onCommand(3);
  EXPECT_FALSE(Alive(parentless));
}

TEST_F(FramedWindowTest, TheDescriptionFieldTakesAtMost101Characters) {
  Owner* owner = new Owner();
  auto* editor = new DescriptionEditor(owner, 0, 0, 0, 0, 9, u"prompt", std::u16string(100, u'a'));
  EXPECT_TRUE(editor->title == u"Edit Description");
  // The caret is put behind the 100 letters, so 'b' becomes the 101st character and 'c' is
  // refused.
  editor->bodyControl->selectionAnchor = editor->bodyControl->selectionEnd = 100;
  editor->onKey(u'b');
  editor->onKey(u'c');
  EXPECT_EQ(editor->bodyControl->text().size(), 101u);
  editor->bodyControl->selectionAnchor = 0;
  editor->bodyControl->selectionEnd = 101;
  // Key 8 is backspace; with all 101 characters selected it empties the field, and the owner must
  // then receive an empty text instead of the old one.
  editor->onKey(8);
  editor->onCommand(3);
  EXPECT_TRUE(owner->texts.back().empty());
}

TEST_F(FramedWindowTest, TheBrowserBackButtonWalksTheHistory) {
  auto* browser = new WebBrowserWindow(0, 0, 0, 0);
  EXPECT_EQ(g_webBrowserWindow, browser);
  EXPECT_TRUE(browser->title == u"LOADING");
  EXPECT_EQ(g_webHistoryCount, 1);
  EXPECT_TRUE(g_webHistory[0] == kWebBrowserStartPage);
  AddWebHistory(u"http://a/");
  AddWebHistory(u"http://b/");  // position 1
  // Command 5 goes back from the page added last to the one before it, and the request leaves as a
  // queued messenger command.
  browser->onCommand(5);
  using Commands = std::vector<std::u16string>;
  EXPECT_EQ(QueuedMessengerCommands(), Commands{u"/g http://a/\r\n"});
  browser->showPage(u"<TITLE>Next</TITLE><BODY>x</BODY>");
  EXPECT_TRUE(browser->title == u"Next");
  // At -1 there is nothing to go back to: drawing greys the button, and command 5 queues no second
  // request.
  g_webHistoryPosition = -1;
  browser->drawBody();
  EXPECT_EQ(browser->frameButtons[5]->disabled, 1);
  browser->onCommand(5);
  EXPECT_EQ(QueuedMessengerCommands().size(), 1u);
  // Closing the browser while in the world queues a farewell line after the earlier request;
  // TearDown resets the flag for the next test.
  g_inWorld = true;
  browser->destroy();
  EXPECT_EQ(g_webBrowserWindow, nullptr);
  EXPECT_EQ(QueuedMessengerCommands(), (Commands{u"/g http://a/\r\n", u"ECHO: leaving\r\n"}));
}

}  // namespace

namespace {

// The data set's window pictures: a framed window of style 1 takes its frame width from them, and
// the hue picker its size.
TEST_F(FramedWindowTest, TheDataSetCarriesTheWindowArt) {
  source.reset();  // its destructor clears the record source
  // Assigning without the reset above would build the new source first and then run the old one's
  // destructor, which would clear the records just installed.
  source = std::make_unique<viewtest::GumpFilesSource>(datagen::SampleGumpArt());
  class Styled : public FramedWindow {
   public:
    Styled() : FramedWindow(1) {
      beginWindow(0, 0);
      addFrameButton(2, 0);
      finishWindow(nullptr, 400, 200);
    }
  };
  auto* w = new Styled();
  EXPECT_EQ(w->minimizedWidth, 60);
  EXPECT_EQ(w->frameButtons[2]->x, 400 - 12 - 16);
  const Bitmap16* frame = w->currentBitmap();
  ASSERT_TRUE(frame);
  EXPECT_NE(frame->pixels[0], 0);
  // The last pixel of the 400 by 200 picture; with the first one, it shows that the frame is
  // painted into opposite corners.
  EXPECT_NE(frame->pixels[static_cast<size_t>(199) * 400 + 399], 0);
  for (uint32_t id : {3000u, 3500u, 5054u, 9200u, 2600u}) {
    // Each base id starts a run of nine consecutive pictures, and a missing one would report an
    // area of 0.
    for (uint32_t piece = 0; piece < 9; ++piece) {
      int pw = 0, ph = 0;
      GetGumpSize(static_cast<int>(id + piece), pw, ph);
      EXPECT_GT(pw * ph, 0) << id + piece;
    }
  }
  for (uint32_t id : {4000u, 4031u, 2700u, 2703u, 2708u, 2711u, 241u, 249u, 210u, 211u, 252u, 2310u, 2313u, 2117u, 2118u}) {
    int pw = 0, ph = 0;
    GetGumpSize(static_cast<int>(id), pw, ph);
    EXPECT_GT(pw * ph, 0) << id;
  }
}

}  // namespace
