// Popup help: the server's 0xB7 text shown in a popup at the pointer, kept or replaced as the settings
// say, and sticky popups opening where the last one was dragged.
#include <gtest/gtest.h>

#include "gump/text_log.h"
#include "settings/options.h"
#include "support/world_model.h"
#include "text/popup_help.h"
#include "text/text_fixture.h"
#include "view/cursor.h"

extern bool g_popupHelpConfigured;

namespace {

// Each test feeds a server message through ServerText and reads the outcome from g_popupHelpGump.
// The switches are globals, so SetUp puts them all back to known values, whatever the test before
// chose.
class PopupHelpTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    testsupport::ResetWorldModel();
    g_popupHelpConfigured = true;  // the settings said: the language does not decide
    g_optPopupHelpEnabled = 1;
    g_optPopupHelpPersistant = 1;
    g_optPopupHelpSticky = 0;
    ResetPopupHelpDefault();
    UpdateCursorPosition(300, 200);
    g_helpHoverSerial = testsupport::kTestPlayerSerial;  // the pointer rests on the player
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the world goes first, the base fixture last.
    testsupport::ClearWorldModel();
    g_popupHelpConfigured = false;
    g_optPopupHelpPersistant = 1;
    g_optPopupHelpSticky = 0;
    g_helpHoverSerial = 0;
    TextTest::TearDown();
  }
  // 0xB7 for the player with the text, big-endian.
  static void ServerText(const std::u16string& text, uint32_t serial = testsupport::kTestPlayerSerial) {
    std::vector<uint8_t> m{0xB7, 0, 0, static_cast<uint8_t>(serial >> 24), static_cast<uint8_t>(serial >> 16),
                           static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial)};
    for (char16_t c : text) m.insert(m.end(), {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    m.insert(m.end(), {0, 0});
    // The length is known only once the text and its terminator are in: 7 + 2 x 5 + 2 = 19 for
    // "first".
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    HandleObjectHelpText(m.data());
  }
  static std::u16string Shown() {
    // No popup and a popup without entries both read as empty text, so tests that expect a popup
    // or its absence check the pointer as well.
    if (!g_popupHelpGump || g_popupHelpGump->textLog->entries().empty()) return u"";
    return g_popupHelpGump->textLog->entries().front().text;
  }
};

TEST_F(PopupHelpTest, AHelpTextOpensAPopupCentredOnThePointer) {
  ServerText(u"A sturdy backpack.");
  ASSERT_NE(g_popupHelpGump, nullptr);
  EXPECT_EQ(Shown(), u"A sturdy backpack.");
  // Half the width of 160 lies left of the pointer.
  EXPECT_EQ(g_popupHelpGump->x, 300 - 80);
  EXPECT_EQ(g_popupHelpGump->y, 200 - 50);
  EXPECT_EQ(g_popupHelpGump->width, 160);
  EXPECT_EQ(g_popupGump, g_popupHelpGump);
}

TEST_F(PopupHelpTest, APersistentPopupKeepsItsTextOtherwiseTheNewTextReplacesIt) {
  for (const uint8_t persistent : {1, 0}) {
    g_optPopupHelpPersistant = persistent;
    ServerText(u"first");
    // The pointer moves between the two texts so that the position tells the cases apart: a kept
    // popup stays at 300 - 80 = 220, a replaced one opens at 400 - 80 = 320.
    UpdateCursorPosition(400, 300);
    ServerText(u"second");
    EXPECT_EQ(Shown(), persistent ? u"first" : u"second");
    EXPECT_EQ(g_popupHelpGump->x, persistent ? 220 : 320);
    // Without this the popup of the first pass would still be open when the second begins.
    g_popupHelpGump->destroy();
    UpdateCursorPosition(300, 200);
  }
}

TEST_F(PopupHelpTest, NothingShowsForAnUnknownObjectOrWithPopupHelpOff) {
  ServerText(u"nobody", 0x7777);
  EXPECT_EQ(g_popupHelpGump, nullptr);
  g_optPopupHelpEnabled = 0;
  ServerText(u"off");
  EXPECT_EQ(g_popupHelpGump, nullptr);
}

TEST_F(PopupHelpTest, AStickyPopupOpensWhereTheLastOneWasDragged) {
  g_optPopupHelpSticky = 1;
  g_optPopupHelpPersistant = 0;
  ServerText(u"drag me");
  PopupHelpGump* popup = g_popupHelpGump;
  ASSERT_NE(popup, nullptr);
  const int startX = popup->x, startY = popup->y;
  // The popup moves by the distance between press and release, (40 - 10, 30 - 10), so from 220,
  // 150 it lands at 250, 170.
  popup->onMouseDown(10, 10);
  popup->onMouseDrag(40, 30);
  popup->onMouseUp(40, 30);
  EXPECT_EQ(popup->x, startX + 30);
  EXPECT_EQ(popup->y, startY + 20);
  popup->destroy();
  // A popup centred on this pointer would have x at 520, so finding 250 shows that the dragged
  // place was remembered after the popup was destroyed.
  UpdateCursorPosition(600, 500);
  ServerText(u"again");
  ASSERT_NE(g_popupHelpGump, nullptr);
  EXPECT_EQ(g_popupHelpGump->x, startX + 30);
  EXPECT_EQ(g_popupHelpGump->y, startY + 20);
}

}  // namespace
