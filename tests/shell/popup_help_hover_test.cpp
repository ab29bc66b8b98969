// Popup help as a user meets it: the pointer resting on an object of the world asks the server for its
// help text (0xB6), and the server's answer (0xB7) opens the help box centred on the pointer. Only
// what the world shows under the pointer counts: a window in front of an object is what the pointer
// rests on there, and an answer that comes once the pointer has left its object opens nothing. The
// box stands over what it explains, and the hand acts through it on what it covers.
#include "settings/client_core.h"
#include "settings/options.h"
#include "shell/world_pointer_fixture.h"
#include "support/screen_text.h"
#include "text/popup_help.h"
#include "world/object_gumps.h"

extern bool g_popupHelpConfigured;

namespace pointer_test {
namespace {

// The container whose window stands over the pile.
constexpr uint32_t kCoveringBox = 0x40000710;

class PopupHelpHoverTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    g_popupHelpConfigured = true;  // the settings said so: the language does not decide
    ResetPopupHelpDefault();
    g_optPopupHelpEnabled = 1;
    g_optPopupHelpPersistant = 1;
    g_optPopupHelpSticky = 0;
    g_optPopupHelpPreDelay = 1000;
  }
  void TearDown() override {
    g_popupHelpConfigured = false;
    ResetPopupHelpDefault();
    WorldPointerTest::TearDown();
  }
  // A hover tick after ms, on the clock the help hover reads as well.
  void step(uint32_t ms) {
    g_clockMs += ms;
    tick(ms);
  }
  // The pointer held still at a point for a second and a half of hover ticks.
  void rest(int x, int y) {
    pointAt(x, y);
    for (int i = 0; i < 15; ++i) step(100);
  }
  // A container's window (a 20 x 20 picture) standing over a point of the screen.
  Gump* windowOver(int x, int y) {
    groundItem(kCoveringBox, G::kContainer, -1, 1);
    Bytes open = SerialMessage(0x24, kCoveringBox);
    open.insert(open.end(), {0, 60});
    handle(open);
    Gump* window = FindGumpForObject(FindObjectBySerial(kCoveringBox), false, false, g_gumpListHead, false);
    if (window) {
      window->x = x - 10;
      window->y = y - 10;
    }
    return window;
  }
  // The server's help text for an object (0xB7).
  void answer(uint32_t serial, const std::u16string& text) {
    Bytes m{0xB7, 0, 0};
    for (int shift : {24, 16, 8, 0}) m.push_back(static_cast<uint8_t>(serial >> shift));
    for (char16_t c : text) m.insert(m.end(), {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    m.insert(m.end(), {0, 0});
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    handle(m);
  }
  // The pointer rests on the pile until the server's help shows in its box.
  void helpShownOnThePile() {
    rest(kPileX, kPileY);
    ASSERT_EQ(helpAskedFor(), std::vector<uint32_t>{kPile});
    answer(kPile, u"A pile of reagents: double-click it to use it.");
    step(33);
    sent.clear();
  }
  // Whether the screen shows the box's frame where it stands centred on the pile, 160 x 100 (every
  // picture of this world is a 20 x 20 square of the window colour): its top and bottom strips whole,
  // and nothing of it in the ring of pixels around it.
  static bool boxFrameShownOnThePile() {
    const int left = kPileX - 80, top = kPileY - 50;
    return windowInkIn(Rect{left, top, left + 160, top + 20}) == 160 * 20 &&
           windowInkIn(Rect{left, top + 80, left + 160, top + 100}) == 160 * 20 &&
           windowInkIn(Rect{left - 1, top - 1, left + 161, top}) == 0 &&
           windowInkIn(Rect{left - 1, top + 100, left + 161, top + 101}) == 0 &&
           windowInkIn(Rect{left - 1, top, left, top + 100}) == 0 &&
           windowInkIn(Rect{left + 160, top, left + 161, top + 100}) == 0;
  }
  std::vector<uint32_t> helpAskedFor() const {
    std::vector<uint32_t> out;
    for (const Bytes& m : sentWithId(0xB6)) out.push_back(uint32_t{m[1]} << 24 | m[2] << 16 | m[3] << 8 | m[4]);
    return out;
  }

  testsupport::SampleUnicodeFonts m_fonts;
};

TEST_F(PopupHelpHoverTest, TheServerIsAskedAboutWhatThePointerRestsOnNotAboutWhatAWindowHides) {
  struct Case {
    const char* name;
    bool windowInFront;
    std::vector<uint32_t> asked;
  };
  const Case cases[] = {
      {"the pile, shown by the world", false, {kPile}},
      {"a window in front of the pile", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.windowInFront) {
      ASSERT_NE(windowOver(kPileX, kPileY), nullptr);
    }
    rest(kPileX, kPileY);
    EXPECT_EQ(helpAskedFor(), c.asked);
  }
}

TEST_F(PopupHelpHoverTest, AnAnswerOpensOnlyWhileThePointerStillRestsOnItsObject) {
  struct Case {
    const char* name;
    std::function<void()> pointerGoes;
    bool shown;
  };
  const Case cases[] = {
      {"still on the pile", [] {}, true},
      {"gone to the other character", [this] { rest(mobileX, mobileY); }, false},
      {"gone to the open grass", [this] { rest(400, 400); }, false},
      {"on a window opened over the pile", [this] { ASSERT_NE(windowOver(kPileX, kPileY), nullptr); step(100); }, false},
      // The window comes with the answer, before the hover looks again.
      {"on a window that opens over the pile with the answer", [this] { ASSERT_NE(windowOver(kPileX, kPileY), nullptr); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    rest(kPileX, kPileY);
    ASSERT_EQ(helpAskedFor(), std::vector<uint32_t>{kPile});
    c.pointerGoes();
    answer(kPile, u"A pile of reagents.");
    step(33);
    if (!c.shown) {
      EXPECT_EQ(g_popupHelpGump, nullptr);
      continue;
    }
    // The box stands centred on the pointer, 160 x 100.
    ASSERT_NE(g_popupHelpGump, nullptr);
    EXPECT_EQ(g_popupHelpGump->x, kPileX - 80);
    EXPECT_EQ(g_popupHelpGump->y, kPileY - 50);
  }
}

// The help box opens over the very pile it explains ("double-click it"): what the hand does there goes
// through the box's text pane to the pile, or to a window the box covers, and the box goes at the
// press, so that what the press brings is not under it.
TEST_F(PopupHelpHoverTest, TheHandActsThroughTheHelpBoxOnWhatItCovers) {
  // A window under the box's pane, right of the pile: 20 x 20 around this point.
  constexpr int kWindowX = kPileX + 25, kWindowY = kPileY;
  struct Case {
    const char* name;
    bool windowUnderBox;
    std::function<void()> act;
    std::function<void()> seen;
  };
  const Case cases[] = {
      {"a double click uses the pile", false,
       [this] {
         click(kPileX, kPileY);
         click(kPileX, kPileY);
       },
       [this] { EXPECT_EQ(sent, std::vector<Bytes>{SerialMessage(0x06, kPile)}); }},
      {"a click asks for the pile's name", false,
       [this] {
         click(kPileX, kPileY);
         tick(kDoubleClickMs + 1);
       },
       [this] { EXPECT_EQ(sent, std::vector<Bytes>{SerialMessage(0x09, kPile)}); }},
      {"a press and a drag with Shift lift the whole pile", false,
       [this] {
         typeKeys("S");
         button(Msg::LButtonDown, kPileX, kPileY);
         pointAt(kPileX + 5, kPileY);
         tick(33);
       },
       [this] {
         const Bytes lift = {0x07, uint8_t(kPile >> 24), uint8_t(kPile >> 16), uint8_t(kPile >> 8), uint8_t(kPile),
                             0, kPileAmount};
         EXPECT_EQ(sentWithId(0x07), std::vector<Bytes>{lift});
       }},
      {"a press and a drag on a window under the box move the window", true,
       [this] {
         button(Msg::LButtonDown, kWindowX, kWindowY);
         pointAt(kWindowX + 30, kWindowY + 40);
         tick(33);
         button(Msg::LButtonUp, kWindowX + 30, kWindowY + 40);
       },
       [this] {
         // Its picture now stands around the point the hand let go.
         EXPECT_EQ(windowInkIn(Rect{kWindowX + 20, kWindowY + 30, kWindowX + 40, kWindowY + 50}), 20 * 20);
       }},
      {"a right click on a window under the box closes the window", true,
       [this] {
         button(Msg::RButtonDown, kWindowX, kWindowY);
         button(Msg::RButtonUp, kWindowX, kWindowY);
         tick(33);
       },
       [this] { EXPECT_EQ(windowInkIn(Rect{kWindowX - 10, kWindowY - 10, kWindowX + 10, kWindowY + 10}), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.windowUnderBox) {
      ASSERT_NE(windowOver(kWindowX, kWindowY), nullptr);
    }
    helpShownOnThePile();
    EXPECT_TRUE(boxFrameShownOnThePile()) << "the box stands centred on the pile";
    c.act();
    c.seen();
    EXPECT_EQ(windowInkIn(Rect{kPileX - 80, kPileY - 50, kPileX + 80, kPileY - 30}), 0) << "the box went at the press";
  }
}

// An answer asked for before the hand pressed the pile comes while the press is under way: it opens
// no box over the second click of a double click or over the pile being dragged, and what the hand
// does is whole.
TEST_F(PopupHelpHoverTest, AnAnswerThatComesAfterAPressOpensNoBoxOverWhatTheHandDoes) {
  struct Case {
    const char* name;
    std::function<void()> pressed;
    std::function<void()> finished;
    uint8_t heard;
  };
  const Case cases[] = {
      {"between the clicks of a double click", [this] { click(kPileX, kPileY); },
       [this] { click(kPileX, kPileY); }, 0x06},
      {"while the pile is held for a drag", [this] { typeKeys("S"); button(Msg::LButtonDown, kPileX, kPileY); },
       [this] {
         pointAt(kPileX + 5, kPileY);
         tick(33);
       },
       0x07},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    rest(kPileX, kPileY);
    ASSERT_EQ(helpAskedFor(), std::vector<uint32_t>{kPile});
    c.pressed();
    answer(kPile, u"A pile of reagents: double-click it to use it.");
    step(33);
    EXPECT_EQ(windowInkIn(Rect{kPileX - 80, kPileY - 50, kPileX + 80, kPileY - 30}), 0) << "no box over the pile";
    sent.clear();
    c.finished();
    EXPECT_EQ(sentWithId(c.heard).size(), 1u);
    // The pointer stays on the pile it pressed: the hover does not ask about it again.
    for (int i = 0; i < 30; ++i) step(100);
    EXPECT_EQ(sentWithId(0xB6).size(), 0u);
  }
}

// A hand that holds a button does not rest, whatever the pointer stands on: carried over the pile and
// held still there, it asks nothing, so that no box opens over what the hand is carrying or dropping.
TEST_F(PopupHelpHoverTest, APointerHeldStillWithAButtonDownAsksForNoHelp) {
  for (const Msg down : {Msg::LButtonDown, Msg::RButtonDown}) {
    SCOPED_TRACE(down == Msg::LButtonDown ? "left" : "right");
    TearDown();
    SetUp();
    button(down, 400, 400);
    rest(kPileX, kPileY);
    rest(kPileX, kPileY);
    EXPECT_EQ(helpAskedFor(), std::vector<uint32_t>{});
    button(down == Msg::LButtonDown ? Msg::LButtonUp : Msg::RButtonUp, kPileX, kPileY);
  }
}

}  // namespace
}  // namespace pointer_test
