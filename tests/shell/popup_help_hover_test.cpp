// Popup help as a user meets it: the pointer resting on an object of the world asks the server for its
// help text (0xB6), and the server's answer (0xB7) opens the help box centred on the pointer. Only
// what the world shows under the pointer counts: a window in front of an object is what the pointer
// rests on there, and an answer that comes once the pointer has left its object opens nothing.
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

}  // namespace
}  // namespace pointer_test
