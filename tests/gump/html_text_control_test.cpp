#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"
#include "gump/gm_call_list.h"
#include "gump/gump_fixture.h"
#include "gump/gump_manager.h"
#include "gump/html_text_control.h"
#include "gump/web_history.h"
#include "platform/keys.h"
#include "platform/spawn.h"
#include "text/messenger.h"
#include "view/gump_art_source.h"

namespace {

using datagen::UnicodeGlyphRecord;

// Letters advance 3 in the normal font; "x" is a single pixel.
std::map<char16_t, UnicodeGlyphRecord> Glyphs() {
  std::map<char16_t, UnicodeGlyphRecord> glyphs;
  for (char16_t c = u'a'; c <= u'z'; ++c) glyphs[c].rows = {"##"};
  // The blank second column keeps this glyph as wide as the other letters while lighting one
  // pixel.
  glyphs[u'x'].rows = {"#."};
  return glyphs;
}

// These codes lie in Unicode's private use area, so onKey can take characters and editing keys in
// one int without the two clashing.
constexpr int kKeyEnd = 0xE023, kKeyHome = 0xE024, kKeyLeft = 0xE025, kKeyDown = 0xE028, kKeyInsert = 0xE02D,
              kKeyDelete = 0xE02E;
// With neither frame nor bar the text area starts at (0, 0), so click coordinates need no offset.
constexpr uint32_t kBare = kHtmlNoFrame | kHtmlNoScrollBar;

class HtmlControlTest : public gumptest::GumpTest {
 protected:
  void SetUp() override {
    GumpTest::SetUp();
    ResetUnicodeTextState();
    font = datagen::EncodeUnicodeFont(Glyphs());
    for (int f = 0; f < 3; ++f) UseUnicodeFontBytes(f, font.data(), font.size());
    SetUnicodeSpaceWidth(4);
    ClearWebHistory();
    g_htmlCutBuffer.clear();
    // The link test compares the whole command queue, so each test starts on a new socket.
    DestroyMessengerSocket();
    CreateMessengerSocket();
    // The hook captures this fixture, so TearDown must clear it before the fixture is destroyed.
    // Only the last argument, the address, is kept.
    platform::SetSpawnHook([this](const platform::SpawnRequest& request, platform::SpawnError& error) {
      launches.push_back(request.arguments.back());
      error = platform::SpawnError::None;
      return 4242;
    });
  }
  void TearDown() override {
    platform::SetSpawnHook(nullptr);
    DestroyMessengerSocket();
    platform::OverrideKeyModifiers(nullptr);
    FreeUnicodeFonts();
    ResetUnicodeTextState();
    ClearWebHistory();
    GumpTest::TearDown();
  }
  HtmlTextControl* make(uint32_t flags, const std::u16string& text, int w = 60, int h = 40) {
    auto* control = new HtmlTextControl(nullptr, 7, flags, 0, 1);
    control->setBounds(0, 0, w, h);
    SetHtmlText(control, text, 0x1234);
    return control;
  }
  void shift(bool held) {
    // Static because the override receives its address, which must stay valid after this call
    // returns. The state holds until the next call or TearDown.
    static platform::KeyModifiers mods{};
    mods.shift = held;
    platform::OverrideKeyModifiers(&mods);
  }
  void click(HtmlTextControl* c, int x, int y) {
    c->onMouseDown(x, y);
    c->onMouseUp(x, y);
  }
  static std::u16string Text(HtmlTextControl* c) { return c->text(); }
  std::vector<uint8_t> font;
  std::vector<std::string> launches;
};

TEST_F(HtmlControlTest, AReadOnlyBareControlIgnoresEditingAndFillsItsBackground) {
  HtmlTextControl* c = make(0x86, u"<BODY BGCOLOR=5>ab</BODY>");
  EXPECT_EQ(c->textArea(), (Rect{0, 0, 60, 40}));  // no frame and no scroll bar: the whole control
  const Bitmap16* bitmap = c->currentBitmap();
  ASSERT_TRUE(bitmap);
  // Column 59 of row 39 is the last pixel of the 60 x 40 bitmap, far from the two letters, so it
  // shows the page's background.
  EXPECT_EQ(bitmap->pixels[59 + 39 * 60], 5);
  click(c, 1, 1);
  for (int key : {int{u'x'}, 8, kKeyDelete, 13, kKeyLeft}) c->onKey(key);
  EXPECT_EQ(c->selectionAnchor, -1);
  EXPECT_TRUE(Text(c) == u"ab");
  for (uint16_t v : bitmap->pixels) EXPECT_NE(v, 0x7FFF);  // no caret
}

TEST_F(HtmlControlTest, TheFrameAndScrollBarArtSetTheTextArea) {
  auto art = [](int w, int h) {
    datagen::AsciiArt picture{std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '#')), {{'#', 0x0421}}};
    return datagen::GumpArtRecord(picture);
  };
  std::map<uint32_t, datagen::IndexedRecord> records;
  for (uint32_t id = 3500; id <= 3508; ++id) records[id] = art(4, 5);
  records[3504] = art(0, 0);  // a missing centre piece never stalls the frame
  records[252] = art(15, 15);
  viewtest::GumpFilesSource source(records);
  HtmlTextControl* framed = make(0, u"ab");
  // Frame pieces are 4 wide and 5 high and the bar is 15 wide: right is 60 - 4 - 15 = 41 and
  // bottom is 40 - 5 = 35.
  EXPECT_EQ(framed->textArea(), (Rect{4, 5, 60 - 4 - 15, 35}));
  EXPECT_EQ(framed->currentBitmap()->pixels[0], 0x0421);
  HtmlTextControl* noBar = make(kHtmlNoScrollBar, u"ab");
  EXPECT_EQ(noBar->textArea().right, 56);
}

TEST_F(HtmlControlTest, ASingleLineFieldRefusesThe102ndCharacter) {
  HtmlTextControl* c = make(kBare | kHtmlSingleLine | kHtmlPlainText, std::u16string(100, u'a'), 400, 20);
  // Clearing the flag keeps the starting text, which a first press would otherwise empty.
  c->initialTextPending = 0;
  c->selectionAnchor = c->selectionEnd = 100;
  c->onKey(u'b');
  EXPECT_EQ(Text(c).size(), 101u);
  c->onKey(u'c');
  EXPECT_EQ(Text(c).size(), 101u);
  c->onKey(13);  // no line feed in a single line
  EXPECT_EQ(Text(c).size(), 101u);
}

TEST_F(HtmlControlTest, ShiftDeleteCutsAndShiftInsertPastes) {
  HtmlTextControl* c = make(kBare | kHtmlPlainText, u"abcdef");
  c->initialTextPending = 0;
  shift(true);
  c->onKey(kKeyInsert);  // nothing cut yet: nothing inserted
  EXPECT_TRUE(Text(c) == u"abcdef");
  // The selection is half open: 1 to 3 takes "b" and "c" and leaves the character at 3.
  c->selectionAnchor = 1;
  c->selectionEnd = 3;
  c->onKey(kKeyDelete);
  EXPECT_TRUE(Text(c) == u"adef");
  EXPECT_TRUE(g_htmlCutBuffer == u"bc");
  shift(false);
  c->onKey(kKeyEnd);
  shift(true);
  c->onKey(kKeyInsert);
  EXPECT_TRUE(Text(c) == u"adefbc");
  // The caret lands after the pasted text: 4 characters plus 2.
  EXPECT_EQ(c->selectionAnchor, 6);
}

TEST_F(HtmlControlTest, KeysEditAtTheCaretAndWithoutOne) {
  HtmlTextControl* c = make(kBare | kHtmlPlainText, u"abc");
  click(c, 4, 2);  // the press empties the initial text once
  EXPECT_TRUE(Text(c).empty());
  for (char16_t k : std::u16string(u"hello")) c->onKey(k);
  c->onKey(kKeyHome);
  c->onKey(kKeyDelete);
  // Tab inserts four spaces at the caret, and the Backspace that follows removes just one of them.
  c->onKey(9);
  EXPECT_TRUE(Text(c) == u"    ello");
  c->onKey(8);
  EXPECT_TRUE(Text(c) == u"   ello");
  c->onKey(0x263A);  // no glyph: refused
  EXPECT_TRUE(Text(c) == u"   ello");
  // Escape leaves no caret; the next key edits at the end instead of before the text.
  c->onKey(27);
  EXPECT_EQ(c->selectionAnchor, -1);
  c->onKey(u'z');
  EXPECT_TRUE(Text(c) == u"   elloz");
  c->onKey(27);
  c->onKey(8);
  EXPECT_TRUE(Text(c) == u"   ello");
  c->onKey(27);
  // Without a caret Backspace takes the last character, but Delete has nothing after the end to
  // remove.
  c->onKey(kKeyDelete);
  EXPECT_TRUE(Text(c) == u"   ello");
  c->selectionAnchor = 50;  // a stale caret past the end is clamped
  c->selectionEnd = -1;
  c->onKey(u'q');
  EXPECT_TRUE(Text(c) == u"   elloq");
}

TEST_F(HtmlControlTest, TheCaretStaysVisible) {
  HtmlTextControl* c = make(kBare | kHtmlPlainText, u"", 60, 40);
  c->initialTextPending = 0;
  c->selectionAnchor = c->selectionEnd = 0;
  for (int i = 0; i < 6; ++i) c->onKey(13);
  // Caret on line 5 (the first line feed opens no line; top 90): scrolled so that its bottom (108)
  // meets the area's bottom (40).
  EXPECT_EQ(c->scrollPosition, 68);
  // Home goes to the start of the whole text, not of the caret's line, and the view follows it to
  // 0.
  c->onKey(kKeyHome);
  EXPECT_EQ(c->scrollPosition, 0);
  c->onKey(kKeyDown);
  c->onKey(kKeyDown);
  EXPECT_EQ(c->selectionAnchor, 3);  // before the line feed that ends the third line
}

TEST_F(HtmlControlTest, AnchorLinksScrollAndSetHtmlTextResets) {
  std::u16string page = u"<A HREF=\"#end\">go</A>";
  for (int i = 0; i < 10; ++i) page += u"<BR>a";
  page += u"<A NAME=\"end\">x</A><BR>b<BR>b<BR>b";
  HtmlTextControl* c = make(kBare | kHtmlReadOnly, page);
  click(c, 1, 1);
  EXPECT_EQ(c->scrollPosition, 180);
  SetHtmlText(c, u"new", 1);
  EXPECT_EQ(c->scrollPosition, 0);
}

TEST_F(HtmlControlTest, ExternalLinksOpenOnlyWebPages) {
  HtmlTextControl* c = make(kBare | kHtmlReadOnly,
                            u"<A HREF=\"https://ok/\">e</A><BR><A HREF=\"file:///etc/passwd\">f</A><BR>"
                            u"<A HREF=\"/usr/share/applications/x.desktop\">d</A><BR><A HREF=\"http://a/\x01\">c</A><BR>"
                            u"<A HREF=\"page\" INT>i</A>",
                            60, 100);
  // Each link has its own 18-row line, so y = 1, 19, 37, 55 and 73 hit them in turn. The file
  // address, the bare path and the address with a control character launch nothing; the INT link
  // becomes a messenger command.
  for (int line = 0; line < 5; ++line) click(c, 1, 1 + 18 * line);
  EXPECT_EQ(launches, std::vector<std::string>{"https://ok/"});
  EXPECT_EQ(QueuedMessengerCommands(), std::vector<std::u16string>{u"/g page\r\n"});
  // Both slashes are required, the scheme's case is ignored, and a delete character is refused.
  EXPECT_FALSE(IsOpenableWebAddress("HTTP:/x"));
  EXPECT_TRUE(IsOpenableWebAddress("HTTPS://x/y?z"));
  EXPECT_FALSE(IsOpenableWebAddress("http://x/\x7F"));
}

TEST_F(HtmlControlTest, PressesReportTheNumberWhenAsked) {
  gumptest::ScriptGump window("window", 0, 0, 200, 200);
  auto* c = new HtmlTextControl(&window, 9, kBare | kHtmlReadOnly | kHtmlPressReports, 0, 1);
  c->setBounds(10, 10, 50, 30);
  SetHtmlText(c, u"ab", 1);
  c->onMouseDown(2, 2);
  // The parent receives the control's number, the constructor's second argument, and also the
  // press itself.
  EXPECT_EQ(window.clickedButtonValue, 9);
  EXPECT_EQ(gumptest::g_log.back(), "window down");
}

TEST_F(HtmlControlTest, AShiftResizeBelow30IsIgnored) {
  HtmlTextControl* c = make(kBare, u"ab", 40, 40);
  c->shiftResizes = 1;
  shift(true);
  c->onMouseDown(20, 20);
  EXPECT_EQ(c->resizing, 1);
  // Sizes are measured from the press point: 40 + (5 - 20) = 25 is under 30 and leaves the size
  // alone. The next drag gives 40 + 10 = 50 by 40 + 15 = 55, unaffected by the ignored one.
  c->onMouseDrag(5, 20);  // 25 wide
  EXPECT_EQ(c->width, 40);
  c->onMouseDrag(30, 35);
  EXPECT_EQ(c->width, 50);
  EXPECT_EQ(c->height, 55);
  EXPECT_EQ(g_callListSize.x, 50);
  c->onMouseUp(30, 35);
  EXPECT_EQ(c->resizing, 0);
}

}  // namespace
