// What the demo server answers to the requests a player sends from the menubar and the paperdoll,
// as the player meets it: a press on the menubar's Help sends the help request, and the server's
// answer opens its help menu where it says, whose buttons are answered in turn; a click on the
// profile spot of another character's paperdoll asks for the profile, and the server's answer opens
// the profile window with the character's name at its head.
#include <algorithm>
#include <functional>
#include <memory>

#include "datagen/paperdoll_arts.h"
#include "gump/button_gump.h"
#include "platform/mouse.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "support/demo_cast.h"
#include "support/help_and_profiles.h"
#include "support/screen_text.h"
#include "support/server_tour.h"
#include "support/user_hand.h"
#include "support/world_messages.h"
#include "windows/menu_bar.h"
#include "windows/paperdoll_gump.h"
#include "windows/profile_gump.h"
#include "windows/skill_fixture.h"

namespace {

using skilltest::SkillsTest;
using testsupport::Bytes;
using testsupport::HelpAndProfiles;
using S = testsupport::WorldScene;

class DemoAnswersTest : public SkillsTest {
 protected:
  void SetUp() override {
    SkillsTest::SetUp();
    g_inWorld = true;
    g_optDisableMenubar = 0;
    g_optUseToolTips = 0;
    m_doubleClickMs = platform::DoubleClickTimeMs();
    platform::SetDoubleClickTimeMs(500);
    KeepMenuBarInFront();
    m_screen = std::make_unique<testsupport::PresentedScreen>();  // over the view the fixture made
    sent.clear();
  }
  void TearDown() override {
    m_screen.reset();
    platform::SetDoubleClickTimeMs(m_doubleClickMs);
    g_inWorld = false;
    SkillsTest::TearDown();
  }
  // The demo server's answers to what the client sent since the last call, handled by the client.
  void serverAnswers() {
    std::string log;
    std::vector<Bytes> requests;
    requests.swap(sent);
    for (const Bytes& request : requests)
      for (const Bytes& answer : m_server.answer(request, log)) handle(answer);
  }
  void click(int x, int y) {
    m_hand.press(x, y);
    m_hand.release(x, y);
  }
  // Pixels in the area that are not the cleared screen's black.
  int drawnIn(const Rect& area) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += m_screen->at(x, y) != 0;
    return n;
  }

  testsupport::SampleUnicodeFonts m_fonts{testsupport::SampleUnicodeFonts::Glyphs::DataSet};
  std::unique_ptr<testsupport::PresentedScreen> m_screen;
  testsupport::UserHand m_hand{worldtest::g_now};
  HelpAndProfiles m_server;
  uint32_t m_doubleClickMs = 0;
};

TEST_F(DemoAnswersTest, TheMenubarsHelpOpensTheServersHelpMenuWhoseButtonsAreAnswered) {
  m_screen->take();  // the bar drawn in the world
  ASSERT_NE(g_menuBar, nullptr);
  const Gump* help = g_menuBar->buttons[6];
  const Rect menu{HelpAndProfiles::kHelpX, HelpAndProfiles::kHelpY,
                  HelpAndProfiles::kHelpX + HelpAndProfiles::kHelpWidth, HelpAndProfiles::kHelpY + HelpAndProfiles::kHelpHeight};
  EXPECT_EQ(drawnIn(menu), 0);
  click(g_menuBar->x + help->x + help->width / 2, g_menuBar->y + help->y + help->height / 2);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 258u);
  EXPECT_EQ(sent[0][0], 0x9B);
  serverAnswers();
  m_screen->take();
  EXPECT_EQ(drawnIn(menu), (menu.right - menu.left) * (menu.bottom - menu.top)) << "the menu's frame over its whole place";
  EXPECT_EQ(drawnIn(Rect{menu.right, menu.top, menu.right + 20, menu.bottom}), 0) << "and no further";
  EXPECT_GE(menu.top, g_menuBar->y + g_menuBar->height) << "clear of the menubar";

  // Its first button, "I am stuck": the reply names the menu and the button, and the server's line
  // comes back.
  click(menu.left + 50 + 5, menu.top + 100 + 5);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], testsupport::Cat({{0xB1, 0, 23}, testsupport::B32(HelpAndProfiles::kHelpSerial),
                                       testsupport::B32(HelpAndProfiles::kHelpType), testsupport::B32(1),
                                       testsupport::B32(0), testsupport::B32(0)}));
  serverAnswers();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "A game master will come to free you. Please stay where you are."),
            lines.end());
}

// The server opens a paperdoll (0x88) and the player double-clicks its profile spot, the scroll at the
// bottom left of the figure, each press held over a hover tick as a hand holds it.
void OpenPaperdollAndDoubleClickItsProfileSpot(uint32_t serial, testsupport::UserHand& hand,
                                               testsupport::PresentedScreen& screen,
                                               const std::function<void(const Bytes&)>& handle) {
  Bytes paperdoll(66, 0);
  paperdoll[0] = 0x88;
  std::copy_n(testsupport::B32(serial).begin(), 4, paperdoll.begin() + 1);
  const std::string title = testsupport::ServerTour::PaperdollTitle();
  std::copy(title.begin(), title.end(), paperdoll.begin() + 5);
  handle(paperdoll);
  PaperdollGump* doll = FindPaperdollOf(serial);
  ASSERT_NE(doll, nullptr);
  screen.take();
  using P = datagen::PaperdollArts;
  const int spotX = doll->x + 23 + P::kProfileSpotWidth / 2, spotY = doll->y + 196 + P::kProfileSpotHeight / 2;
  for (int i = 0; i < 2; ++i) {
    hand.press(spotX, spotY);
    hand.wait(40);
    hand.release(spotX, spotY);
    hand.wait(40);
  }
}

TEST_F(DemoAnswersTest, TheProfileSpotOpensTheProfileTheServerSendsUnderTheCharactersName) {
  groundMobile(S::kMobile);
  OpenPaperdollAndDoubleClickItsProfileSpot(S::kMobile, m_hand, *m_screen, [this](const Bytes& m) { handle(m); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], testsupport::Cat({{0xB8, 0, 8, 0}, testsupport::B32(S::kMobile)}));
  serverAnswers();
  ProfileGump* profile = FindProfileGump(S::kMobile);
  ASSERT_NE(profile, nullptr);
  EXPECT_FALSE(profile->editable);
  m_screen->take();
  const std::u16string name(u"Ravik");
  EXPECT_EQ(testsupport::DemoMobileName(S::kMobile), "Ravik");
  EXPECT_TRUE(m_screen->showsWhole(testsupport::UnicodeTextPicture(1, name, 0x0860),
                                  Rect{profile->x + 80, profile->y + 40, profile->x + profile->width - 60,
                                       profile->y + 80}))
      << "the character's name at the profile's head";
}

// The profile as it opens, the player's own and another's: its last line, the server's fixed text,
// stands whole in the window, above its bottom edge, with no scroll needed.
TEST_F(DemoAnswersTest, AProfileOpensWithItsLastLineWhole) {
  groundMobile(S::kMobile);
  for (uint32_t serial : {static_cast<uint32_t>(g_player->serial), S::kMobile}) {
    SCOPED_TRACE(serial);
    DestroyAllGumps();
    sent.clear();
    OpenPaperdollAndDoubleClickItsProfileSpot(serial, m_hand, *m_screen, [this](const Bytes& m) { handle(m); });
    serverAnswers();
    ProfileGump* profile = FindProfileGump(serial);
    ASSERT_NE(profile, nullptr);
    m_screen->take();
    // The window's last line: the rows of its ink (all its texts share one colour) from the lowest up
    // to the first gap between lines.
    const int left = profile->x, right = profile->x + profile->width;
    auto inked = [&](int y) { return m_screen->count(Rect{left, y, right, y + 1}, 0x0860) > 0; };
    int bottom = profile->y + profile->height;
    while (bottom > profile->y && !inked(bottom - 1)) --bottom;
    int top = bottom;
    while (top > profile->y && (inked(top - 1) || inked(top - 2) || inked(top - 3))) --top;
    const std::u16string fixed = m_server.profileOf(serial).fixed;
    const Rect lastLine{left, top - 2, right, bottom + 2};
    EXPECT_TRUE(m_screen->showsWhole(testsupport::UnicodeTextPicture(1, fixed, 0x0860), lastLine))
        << "\"" << std::string(fixed.begin(), fixed.end()) << "\" as the profile's last line, rows " << top << " to "
        << bottom;
  }
}

}  // namespace
