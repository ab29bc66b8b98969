// The game master's help queue as the GM meets it: the count line, the call shown as a page, the
// menu ids turned into speech or 0x12 bytes, and the escalation's text and both message forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <vector>

#include "datagen/contrast.h"
#include "graphics/system_text.h"
#include "gump/gm_call_list.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "gump/popup_list.h"
#include "gump/resize_gump.h"
#include "gump/thumb_gump.h"
#include "gump/text_log.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "support/chat_messages.h"
#include "support/world_messages.h"
#include "text/escalate_gump.h"
#include "text/gm_call_list.h"
#include "text/text_fixture.h"
#include "world/facets.h"
#include "world/mobile_drawing.h"
#include "settings/client_core.h"
#include "net/message_budget.h"

namespace {

using testsupport::Bytes;
using testsupport::HelpCallFields;

// Collects what the client sends in sent and what it tells the player in s_lines, so the tests can
// check a call's effects from outside. The line list is static because the hook's lambda captures
// nothing.
class GMCallListTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    CreateGameConnection();
    // The span is copied into a vector of its own, so the bytes can still be checked after the
    // send has returned.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    // The hue is put before the text, which is why the expected lines begin with "33 ".
    g_showSystemMessageHook = [](int hue, int, const char* text) { s_lines.push_back(std::to_string(hue) + " " + text); };
    s_lines.clear();
    g_gmCurrentCall = HelpQueueCall{};
    g_gmCallSelection = 0;
    // 0x42 is 66, the number that shows up in the spoken "=fl #66".
    g_playerSerial = 0x00000042;
  }
  // The hook and the pointers to the list are cleared before the base class takes its part down.
  // The sink holds this fixture, so it must be removed before the fixture ends.
  void TearDown() override {
    g_showSystemMessageHook = nullptr;
    g_gmCallListWindow = nullptr;
    g_gmCallSelection = 0;
    g_playerSerial = 0;
    TextTest::TearDown();
    SetGameMessageSink(nullptr);
    DestroyConnectionAtExit();
  }
  // Runs a message through the handler that is registered for its first byte. The ASSERT leaves
  // only this helper, so a missing handler is reported while the test itself goes on.
  static void handle(const Bytes& wire) {
    Bytes m = testsupport::HandlerForm(wire);
    MessageHandler handler = FindMessageHandler(m[0]);
    ASSERT_NE(handler, nullptr);
    const MessageCostMeter meter(m.data());
    handler(m.data());
  }
  // The spoken texts (0xAD, UTF-16 big-endian after the 12-byte head) and the 0x12 commands.
  std::vector<std::string> spoken() const {
    // Only the low byte of each unit is kept, so this reads plain ASCII speech; the closing zero
    // is dropped. The test i + 1 < size keeps an odd last byte from being read as half a unit.
    std::vector<std::string> out;
    for (const Bytes& m : sent) {
      if (m[0] != 0xAD) continue;
      std::string text;
      for (size_t i = 12; i + 1 < m.size(); i += 2)
        if (m[i + 1] != 0) text.push_back(static_cast<char>(m[i + 1]));
      out.push_back(text);
    }
    return out;
  }
  std::vector<Bytes> textCommands() const {
    std::vector<Bytes> out;
    for (const Bytes& m : sent)
      if (m[0] == 0x12) out.push_back(m);
    return out;
  }
  // Without a list it gives a marker text, so a comparison fails with something readable instead
  // of following a null pointer.
  static std::string page() {
    if (!g_gmCallListWindow) return "(no list)";
    // The text the list shows, its line breaks as "|".
    std::string shown;
    for (const HtmlRun& run : g_gmCallListWindow->document()->runs)
      for (char16_t c : run.text) shown.push_back(c == u'\n' ? '|' : static_cast<char>(c));
    return shown;
  }

  std::vector<Bytes> sent;
  static std::vector<std::string> s_lines;
};
std::vector<std::string> GMCallListTest::s_lines;

TEST_F(GMCallListTest, TheCountIsToldInWords) {
  // Zero takes the plural like 12 does; only 1 changes both the verb and the noun.
  handle(testsupport::QueueCountMessage(0));
  handle(testsupport::QueueCountMessage(1));
  handle(testsupport::QueueCountMessage(12));
  EXPECT_EQ(s_lines, (std::vector<std::string>{
                         "33 There are currently 0 calls in the global queue that you can answer.",
                         "33 There is currently 1 call in the global queue that you can answer.",
                         "33 There are currently 12 calls in the global queue that you can answer."}));
}

TEST_F(GMCallListTest, ACallIsShownAsAPageAndItsCustomerMarked) {
  HelpCallFields call;
  handle(testsupport::HelpCallMessage(call));
  ASSERT_NE(g_gmCallListWindow, nullptr);
  EXPECT_EQ(g_gmCallListWindow->callListMode, 1);
  EXPECT_EQ(g_gmCallListWindow->x, 10);
  EXPECT_EQ(g_gmCallListWindow->width, 300);
  EXPECT_EQ(page(), "Customer: Ada 100 (200) |Coords: Loopback (1000,2000,-5) map " + std::string(GetFacetName(0)) +
                        "|ID: 7|Rank: 2  Volume: 3|Type: STUCK|Call Time: 1h 1s||[enu] Help me");
  // The selection is the customer's serial, 0x300 or 768, which the menu commands later name.
  EXPECT_EQ(g_gmCallSelection, 0x00000300u);
  // The newer form with its type text.
  call.callId = -16;
  // With a callId of -16 the page shows the id and type as texts from the message, not the number
  // 7 and a name for the type code. A serial of 0xFFFFFFFF marks the customer as offline.
  call.serial = 0xFFFFFFFF;
  handle(testsupport::HelpCallMessage(call));
  EXPECT_NE(page().find("Customer: Ada 100 (200) Offline|"), std::string::npos);
  EXPECT_NE(page().find("ID: GQ-1|"), std::string::npos);
  EXPECT_NE(page().find("Type: Stuck in a wall|"), std::string::npos);
}

// The window stands over whatever the world shows at its place: its words are drawn in an ink of
// their own, the same over a white world as over a black one, and read on the page.
TEST_F(GMCallListTest, ThePageReadsOverALightAndADarkWorld) {
  handle(testsupport::HelpCallMessage(HelpCallFields{}));
  ASSERT_NE(g_gmCallListWindow, nullptr);
  const Rect area = g_gmCallListWindow->textArea();
  // textArea() is relative to the window, so the window's own place is added to get screen
  // coordinates.
  const PageReading read = readPage(g_gmCallListWindow->x + area.left, g_gmCallListWindow->y + area.top,
                                    area.right - area.left, area.bottom - area.top);
  // An empty page would pass the two checks for zero below, so this one makes sure there are words
  // to judge.
  EXPECT_GT(read.ink, 500) << "the page shows no words";
  EXPECT_EQ(read.throughs, 0) << "pixels of the page that show the world behind the window";
  EXPECT_EQ(read.faint, 0) << "pixels of its words below the reading contrast against the page " << std::hex
                           << read.page;
}

TEST_F(GMCallListTest, AgesAndTypesInThePage) {
  // A larger unit starts only past its full size: 60 stays "60s" and 3600 stays "60m 0s". In 3601
  // the minutes are zero and are left out, while 7322 is 2 * 3600 + 2 * 60 + 2.
  const std::pair<uint32_t, std::string> ages[] = {
      {59, "59s"}, {60, "60s"}, {61, "1m 1s"}, {3600, "60m 0s"}, {3601, "1h 1s"}, {7322, "2h 2m 2s"}};
  for (const auto& [seconds, text] : ages) EXPECT_EQ(GMCallAge(seconds), text) << seconds;
  // The named codes have a gap between 4 and 8; code 5 falls into it and gives UNKNOWN.
  const std::pair<uint32_t, std::string> types[] = {{0, "STUCK"},    {1, "OTHER"},    {2, "HARASSMENT"}, {3, "ADVICE"},
                                                    {4, "TRANSFER"}, {8, "HELPME"},   {5, "UNKNOWN"}};
  for (const auto& [code, text] : types) {
    HelpQueueCall call;
    call.callId = 3;
    call.typeCode = code;
    const std::u16string wide = GMCallPage(call);
    // The search runs up to the "<BR>", so a type text with anything added after it does not
    // match.
    EXPECT_NE(std::string(wide.begin(), wide.end()).find("Type: " + text + "<BR>"), std::string::npos) << code;
  }
}

TEST_F(GMCallListTest, NothingAvailableAndTextOnlyCallsChangeNothing) {
  HelpCallFields call;
  handle(testsupport::HelpCallMessage(call));
  const std::string before = page();
  HelpCallFields nothing;
  // An id of -1 only brings the system line; the call already shown and its selection stay.
  nothing.callId = -1;
  handle(testsupport::HelpCallMessage(nothing));
  EXPECT_EQ(s_lines.back(), "33 There is nothing in the queue available to you at this time.");
  HelpCallFields textOnly;
  textOnly.callId = -16;
  // With this field at 0 the newer form is passed over. The serial 0x999 differs from the one
  // selected, so taking the call by mistake would show in g_gmCallSelection.
  textOnly.textOnly = 0;
  textOnly.serial = 0x999;
  handle(testsupport::HelpCallMessage(textOnly));
  EXPECT_EQ(page(), before);
  EXPECT_EQ(g_gmCurrentCall.callId, 7);
  EXPECT_EQ(g_gmCallSelection, 0x00000300u);
}

TEST_F(GMCallListTest, ACallOnAnotherShardIsNotSelected) {
  HelpCallFields call;
  call.sameShard = 0;
  call.shard = "Elsewhere";
  handle(testsupport::HelpCallMessage(call));
  EXPECT_EQ(s_lines.back(), "33 You are not connected to Elsewhere!");
  // SetUp cleared the selection, so 0 shows that this call never set it.
  EXPECT_EQ(g_gmCallSelection, 0u);
}

TEST_F(GMCallListTest, MenuIdsSpeakTheirCommands) {
  HelpCallFields call;
  handle(testsupport::HelpCallMessage(call));
  // 768 is the customer's serial 0x300 in decimal and 66 is the player's own 0x42, so ids 47 and
  // 48 speak the same command for different mobiles.
  const std::pair<int, std::string> cases[] = {
      {20, "=go #768"}, {5, "=tr #768"}, {3, "=ip #768"}, {46, "=ss 768"}, {47, "=fl #768"}, {48, "=fl #66"},
  };
  for (const auto& [id, text] : cases) {
    ChooseGMCallMenuItem(id);
    ASSERT_FALSE(spoken().empty());
    EXPECT_EQ(spoken().back(), text) << id;
  }
  ChooseGMCallMenuItem(21);
  // tolower needs a value in the range of unsigned char, hence the inner cast. In the expected
  // text the z of -5 is written as an unsigned 32-bit number, 4294967296 - 5 = 4294967291.
  const char facetLetter = static_cast<char>(std::tolower(static_cast<unsigned char>(GetFacetName(0)[0])));
  EXPECT_EQ(spoken().back(), std::string("=tp (1000 2000 4294967291) ") + facetLetter);
  // Ids without an item do nothing.
  const size_t count = sent.size();
  ChooseGMCallMenuItem(13);
  ChooseGMCallMenuItem(44);
  EXPECT_EQ(sent.size(), count);
}

TEST_F(GMCallListTest, ClosingACallSendsItsCategory) {
  HelpCallFields call;
  handle(testsupport::HelpCallMessage(call));
  // Drops what was sent so far, so the counts below cover only the closing.
  sent.clear();
  ChooseGMCallMenuItem(24);  // Harassment - Verbal: category 17
  EXPECT_EQ(spoken(), std::vector<std::string>{"=fl #66"});
  const std::vector<Bytes> commands = textCommands();
  ASSERT_EQ(commands.size(), 2u);
  // The length of 14 counts everything: the id, two length bytes, the type byte, nine characters
  // and the closing zero.
  EXPECT_EQ(commands[0], (Bytes{0x12, 0, 14, 0x6B, 'v', 'i', 's', 'l', 'i', 's', 't', ' ', '0', 0}));
  EXPECT_EQ(commands[1], (Bytes{0x12, 0, 7, 0xDB, '1', '7', 0}));
  EXPECT_EQ(g_gmCallListWindow, nullptr);
  EXPECT_EQ(g_gmCallSelection, 0u);
  // The newer form closes with its id text and the word CLOSE.
  call.callId = -16;
  handle(testsupport::HelpCallMessage(call));
  sent.clear();
  ChooseGMCallMenuItem(41);  // Stuck - Valid: category 20
  // The id text ends in a zero, then come three parts with a two-byte length each. CLOSE counts 5
  // without a terminator. The two wide texts are low byte first and count theirs: "20" is 3 units
  // or 6 bytes, "No Details" is 11 units or 22 bytes.
  const Bytes expected = {0x12, 0, 48, 0xF7, 'G', 'Q', '-', '1', 0, 0, 5, 'C', 'L', 'O', 'S', 'E', 0, 6, '2', 0, '0', 0,
                          0,    0, 0,  22,   'N', 0,   'o', 0,   ' ', 0, 'D', 0, 'e', 0, 't', 0,   'a', 0, 'i', 0,
                          'l',  0, 's', 0,   0,   0};
  ASSERT_EQ(textCommands().size(), 2u);
  EXPECT_EQ(textCommands()[1], expected);
}

TEST_F(GMCallListTest, TheMenuIsAListOfTheItems) {
  HelpCallFields call;
  handle(testsupport::HelpCallMessage(call));
  OpenGMCallMenu(g_gmCallListWindow, 5, 5);
  PopupList* list = nullptr;
  // The list is a child of a top-level gump, so looking one level below the gump list is enough to
  // find it.
  for (Gump* g = g_gumpListHead; g; g = g->next)
    for (Gump* c = g->firstChild; c; c = c->next)
      if (auto* p = dynamic_cast<PopupList*>(c)) list = p;
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->log->entries().size(), 30u);
  EXPECT_EQ(std::string(list->log->entries().back().text.begin(), list->log->entries().back().text.end()), "Close");
  // Hands the choice to the parent as the text of the entry, the way this menu tells its items
  // apart. The cast is unchecked and relies on the list's parent being a PanelGump.
  static_cast<PanelGump*>(list->parent)->onChildEvent(u"Close", list);
  EXPECT_EQ(g_gmCallListWindow, nullptr);
}

TEST_F(GMCallListTest, EscalationSendsTheTextInTheCallsForm) {
  HelpCallFields call;
  handle(testsupport::HelpCallMessage(call));
  sent.clear();
  ChooseGMCallMenuItem(45);
  EXPECT_NE(g_gmCallListWindow, nullptr);  // the list stays while the text is written
  EscalateGump* escalate = nullptr;
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (auto* e = dynamic_cast<EscalateGump*>(g); e && KZ_IS_VALID(g)) escalate = e;
  ASSERT_NE(escalate, nullptr);
  // The test of the grip below uses this y of 90 again to work out the tallest window.
  EXPECT_EQ(escalate->x, 170);
  EXPECT_EQ(escalate->y, 90);
  escalate->onKey(8);  // Backspace at 0: nothing
  for (char c : std::string("ab")) escalate->onKey(c);
  escalate->onKey(13);  // a line break, not a send
  escalate->onKey('c');
  EXPECT_EQ(escalate->text, u"ab\rc");
  // Command 21 sends the text and closes the list; command 20, used in the next test, cancels and
  // leaves the list open.
  escalate->onCommand(21);
  ASSERT_EQ(textCommands().size(), 1u);
  // The category "14" ends in a zero, then a two-byte length of 8 covers the four characters, low
  // byte first. This older form has no terminator after the text: 3 + 1 + 3 + 2 + 8 = 17.
  EXPECT_EQ(textCommands()[0],
            (Bytes{0x12, 0, 17, 0xEF, '1', '4', 0, 0, 8, 'a', 0, 'b', 0, '\r', 0, 'c', 0}));
  EXPECT_EQ(g_gmCallListWindow, nullptr);
}

TEST_F(GMCallListTest, EscalationKeepsAtMost255CharactersAndCancelSendsNothing) {
  HelpCallFields call;
  call.callId = -16;
  handle(testsupport::HelpCallMessage(call));
  sent.clear();
  auto* escalate = new EscalateGump(14, g_gmCallListWindow);
  // The last 45 keys come after the text is full and are dropped.
  for (int i = 0; i < 300; ++i) escalate->onKey('x');
  EXPECT_EQ(escalate->text.size(), 255u);
  escalate->onCommand(20);
  EXPECT_TRUE(textCommands().empty());
  EXPECT_NE(g_gmCallListWindow, nullptr);
  auto* second = new EscalateGump(14, g_gmCallListWindow);
  second->onKey('y');
  second->onCommand(21);
  // Same layout as the closing message of the newer form, with ESCALATE as its word. The text
  // length counts the terminator here: one character and a zero unit make 4 bytes.
  const Bytes expected = {0x12, 0, 33, 0xF7, 'G', 'Q', '-', '1', 0, 0, 8, 'E', 'S', 'C', 'A', 'L', 'A', 'T', 'E',
                          0,    6, '1', 0,   '4', 0,   0,   0,   0, 4, 'y', 0,   0,   0};
  ASSERT_EQ(textCommands().size(), 1u);
  EXPECT_EQ(textCommands()[0].size(), expected.size());
  EXPECT_EQ(textCommands()[0], expected);
}

// The lowest row of the escalation's text area that holds text (drawn in the window's ink colour).
int LowestInkRow(EscalateGump* escalate) {
  const Bitmap16& b = *escalate->layers[0].bitmap;
  // Searches upward from the last row of the text area, so the first hit is the lowest ink. At a
  // height of 300 that means rows 229 down to 60. The margins keep the window's frame and thumb
  // out of the search; -1 means no ink was found.
  for (int y = escalate->height - 71; y >= 60; --y)
    for (int x = 40; x < escalate->width - 45; ++x)
      if (b.pixels[static_cast<size_t>(y) * b.width + static_cast<size_t>(x)] == 0x0860) return y;
  return -1;
}

TEST_F(GMCallListTest, EscalationTextScrollsToTheCaretAndTheThumbFollows) {
  // No call list is needed for editing alone, so null is passed; these tests never send.
  auto* escalate = new EscalateGump(14, nullptr);
  ASSERT_NE(escalate->thumb, nullptr);
  const int trackTop = escalate->thumb->trackStartY;
  escalate->onMouseDown(20, 20);
  escalate->onMouseUp(20, 20);  // a single press starts editing
  ASSERT_TRUE(escalate->editing);
  for (int line = 0; line < 20; ++line) {
    escalate->onKey('w');
    escalate->onKey(13);
  }
  escalate->onKey('z');
  EXPECT_GT(escalate->scrollOffset, 0) << "the caret went below the area and the text followed";
  EXPECT_EQ(escalate->thumb->y, escalate->thumb->trackEndY);
  const int lowest = LowestInkRow(escalate);
  // The area ends at row height - 71, and the last line has to have ink within the 30 rows above
  // that.
  EXPECT_GT(lowest, escalate->height - 71 - 30) << "the last line is shown at the area's bottom";

  escalate->onKey(0xE024);  // Home
  EXPECT_EQ(escalate->scrollOffset, 0);
  EXPECT_EQ(escalate->thumb->y, trackTop);
  // Home moves the shown offset to 0 but rememberedScroll keeps the earlier one, so End can be
  // checked against it.
  const int scrolled = escalate->rememberedScroll;
  escalate->onKey(0xE023);  // End
  EXPECT_EQ(escalate->scrollOffset, scrolled);
  EXPECT_EQ(escalate->thumb->y, escalate->thumb->trackEndY);

  // Dragging the thumb to the top of its track shows the prompt again.
  escalate->thumb->onMouseDown(2, 2);
  // The 500 rows are more than the track has, both here and on the way down, so the thumb must
  // stop at each end. At the bottom the offset is the full contentOverflow.
  escalate->thumb->onMouseDrag(2, 2 - 500);
  EXPECT_EQ(escalate->thumb->y, trackTop);
  EXPECT_EQ(escalate->scrollOffset, 0);
  escalate->thumb->onMouseDrag(2, 2 + 500);
  EXPECT_EQ(escalate->scrollOffset, escalate->contentOverflow);
  escalate->thumb->onMouseUp(2, 2);
}

TEST_F(GMCallListTest, EscalationWindowGrowsByItsGripAndShowsMoreText) {
  auto* escalate = new EscalateGump(14, nullptr);
  escalate->onMouseDown(20, 20);
  escalate->onMouseUp(20, 20);
  for (int line = 0; line < 16; ++line) {
    escalate->onKey('w');
    escalate->onKey(13);
  }
  const int scrolled = escalate->scrollOffset;
  // The checks at the end compare against this offset, so they need text that already overflows
  // the small window.
  ASSERT_GT(scrolled, 0);
  Gump* grip = nullptr;
  // The grip has no member of its own that is used here; it is picked out of the children by its
  // art id.
  for (Gump* c = escalate->firstChild; c; c = c->next)
    if (c->artId == 2094) grip = c;
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(grip->x, 137);
  EXPECT_EQ(grip->y + grip->height + 3, 300);
  // Kept from before the resize, since the button must move down by the same 150 rows that the
  // window gains.
  const int sendY = escalate->sendButton->y;
  const int width = escalate->width;

  // The handlers are called directly here, so the test sets the capture itself before it presses
  // the grip.
  SetCapturedGump(grip);
  grip->onMouseDown(2, 2);
  // The press brings up a separate outline that takes the drags and applies the limits. The
  // window's size is checked only after the release.
  ResizeGump* outline = ActiveResizeGump();
  ASSERT_NE(outline, nullptr);
  outline->onMouseDrag(900, 50);
  EXPECT_EQ(outline->height, 220) << "the escalation is never shorter than 220 rows";
  EXPECT_EQ(outline->width, width);
  // The window's top is at y 90, so 600 - 90 - 20 leaves at most 490 rows, and the 560 asked for
  // is cut to that. The x of 900 has no effect because the width is fixed.
  outline->onMouseDrag(900, 560);
  EXPECT_EQ(outline->height, 600 - 90 - 20) << "nor reaches past 20 rows above the screen's bottom";
  outline->onMouseDrag(900, 450);
  outline->onMouseUp(900, 450);

  EXPECT_EQ(escalate->height, 450);
  EXPECT_EQ(escalate->width, width);
  // The window's picture must have the new height as well, because LowestInkRow reads its rows up
  // to near the new bottom.
  ASSERT_EQ(escalate->layers[0].bitmap->height, 450);
  EXPECT_EQ(escalate->sendButton->y, sendY + 150);
  EXPECT_EQ(grip->y + grip->height + 3, 450);
  EXPECT_EQ(escalate->thumb->trackEndY + escalate->thumb->height, 450 - grip->height - 56);
  // A taller area hides fewer rows, so the offset must shrink; were the old one kept, blank space
  // would show below the last line.
  EXPECT_LT(escalate->scrollOffset, scrolled);
  EXPECT_EQ(escalate->scrollOffset, escalate->contentOverflow) << "the text's end stays at the area's bottom";
  // Row 229 was the lowest that the text area reached at a height of 300, so ink below it proves
  // that the added rows are used.
  EXPECT_GT(LowestInkRow(escalate), 300 - 71) << "text is drawn where the window used to end";
}

}  // namespace
