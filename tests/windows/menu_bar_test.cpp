// The menubar as the player meets it: its buttons (what the server receives, which window opens),
// its fold, and when it exists and takes clicks.
#include <algorithm>
#include <functional>
#include <string>

#include "datagen/radar_data.h"
#include "gump/button_gump.h"
#include "gump/gump_layer.h"
#include "gump/thumb_gump.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "view/view_fixture.h"
#include "support/carried_items.h"
#include "support/screen_text.h"
#include "support/skills_tips.h"
#include "support/user_hand.h"
#include "support/world_extras.h"
#include "support/world_messages.h"
#include "windows/menu_bar.h"
#include "windows/radar_gump.h"
#include "windows/skill_fixture.h"
#include "windows/skills.h"

namespace {

using skilltest::SkillsTest;
using testsupport::Bytes;
using testsupport::Cat;

class MenuBarTest : public SkillsTest {
 protected:
  void SetUp() override {
    SkillsTest::SetUp();
    g_inWorld = true;
    g_optDisableMenubar = 0;
    KeepMenuBarInFront();
  }
  void TearDown() override {
    g_inWorld = false;
    SkillsTest::TearDown();
  }
  void pressButton(int index) {
    ASSERT_NE(g_menuBar, nullptr);
    Gump* b = g_menuBar->buttons[index];
    press(b, 2, 2);
    release(b, 2, 2);
  }
};

TEST_F(MenuBarTest, EachButtonSendsOrOpensItsOwn) {
  const uint32_t player = g_player->serial;
  const uint8_t p[4] = {uint8_t(player >> 24), uint8_t(player >> 16), uint8_t(player >> 8), uint8_t(player)};
  struct Case {
    int button;
    Bytes bytes;         // the message sent, or none
    const char* opened;  // the window that opens, or null
  };
  const Case cases[] = {
      {0, {}, "radar gump"},
      {1, {0x06, uint8_t(p[0] | 0x80), p[1], p[2], p[3]}, nullptr},
      {2, {}, nullptr},  // nothing worn on the backpack's layer
      {3, {}, "text gump"},
      {4, {0x34, 0xED, 0xED, 0xED, 0xED, 5, p[0], p[1], p[2], p[3]}, nullptr},
      {6, {0x9B, 0, 0}, nullptr},  // the help request: an empty text
      {5, {0xB5, 0, 0}, nullptr},
  };
  Bytes helpRequest(258, 0);  // 0x9B, a zero byte and 256 bytes of empty text
  helpRequest[0] = 0x9B;
  for (const Case& c : cases) {
    sent.clear();
    pressButton(c.button);
    if (c.bytes.empty()) {
      EXPECT_TRUE(sent.empty()) << c.button;
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.button;
      EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + std::min(sent[0].size(), c.bytes.size())), c.bytes)
          << c.button;
    }
    if (c.opened) {
      EXPECT_NE(find(c.opened), nullptr) << c.button;
    }
    if (c.button == 6) {
      EXPECT_EQ(sent.at(0), helpRequest);
    }
  }
  EXPECT_EQ(sent.back().size(), 64u);  // the chat request: the id and an empty 63-byte name
  EXPECT_TRUE(IsSkillGumpRequested());
}

TEST_F(MenuBarTest, TheBackpackButtonUsesTheWornPack) {
  constexpr uint32_t kPack = 0x40000777;
  handle(Cat({{0x2E}, {0x40, 0, 0x07, 0x77}, {0x0E, 0x75}, {0}, {21}, {uint8_t(g_player->serial >> 24),
              uint8_t(g_player->serial >> 16), uint8_t(g_player->serial >> 8), uint8_t(g_player->serial)}, {0, 0}}));
  sent.clear();
  pressButton(2);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x06, 0x40, 0, 0x07, 0x77}));
  (void)kPack;
}

// Inventory as the player meets it on the demo server: the use of the worn backpack is answered
// with its window and contents, and the window opens on the backpack's picture with the weapon in it.
TEST_F(MenuBarTest, InventoryOpensTheBackpackTheDemoServerSends) {
  using S = testsupport::WorldScene;
  using X = testsupport::WorldExtras;
  for (const Bytes& m : testsupport::WorldEntryScene())
    if (m[0] == 0x2E) handle(m);  // the backpack worn on layer 21
  sent.clear();
  pressButton(2);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0], (Bytes{0x06, 0x40, 0x00, 0x02, 0x00}));
  // The server knows the weapon is in the backpack from what it sent at the entry.
  testsupport::CarriedItems carried;
  carried.reset();
  for (const Bytes& m : X().afterEntry()) carried.observe(m);
  std::string log;
  const std::vector<Bytes> answers = carried.answer(sent[0], log, S::kX, S::kY);
  const Bytes weapon = {0x40, 0x00, 0x04, 0x04, 0x0D, 0xF0, 0x00, 0x00, 0x01, 0x00, 50, 0x00, 120,
                        0x40, 0x00, 0x02, 0x00, 0x00, 0x00};
  ASSERT_EQ(answers, (std::vector<Bytes>{{0x24, 0x40, 0x00, 0x02, 0x00, 0x00, 0x09},
                                         Cat({{0x3C, 0x00, 0x18, 0x00, 0x01}, weapon})}));
  EXPECT_EQ(log, "backpack opened (0x24, 0x3C)\n");
  for (const Bytes& m : answers) handle(m);
  Gump* window = find("container gump");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->owner, FindObjectBySerial(S::kBackpack));
  EXPECT_EQ(window->width, 144);  // the backpack's picture
  EXPECT_EQ(window->height, 212);
  Item* sword = FindItemBySerial(X::kWeapon);
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->parent, FindObjectBySerial(S::kBackpack));
}

// With the data set's pictures Map swaps the radar between its small and its large size, and so
// does a double click on the radar.
TEST_F(MenuBarTest, MapAndADoubleClickSwapTheRadarsSizes) {
  const int small = datagen::kSmallRadarSize, large = datagen::kLargeRadarSize;
  std::vector<int> widths;
  for (int press = 0; press < 3; ++press) {
    pressButton(0);
    ASSERT_NE(g_radarGump, nullptr);
    widths.push_back(g_radarGump->width);
  }
  EXPECT_EQ(widths, (std::vector<int>{small, large, small}));
  for (int expected : {large, small}) {
    Gump* radar = g_radarGump;
    for (int click = 0; click < 2; ++click) {
      press(radar, radar->width / 2, radar->height / 2);
      release(radar, radar->width / 2, radar->height / 2);
    }
    ASSERT_NE(g_radarGump, nullptr);
    EXPECT_EQ(g_radarGump->width, expected);
  }
}

// The 0x88 that opens a mobile's paperdoll.
Bytes OpenPaperdollMessage(uint32_t serial) {
  Bytes m(66, 0);
  m[0] = 0x88;
  m[1] = uint8_t(serial >> 24), m[2] = uint8_t(serial >> 16), m[3] = uint8_t(serial >> 8), m[4] = uint8_t(serial);
  return m;
}

// Every window that opens in the world, wherever its place comes from, stands clear of the menubar,
// which stays in front of it: one that would reach under the bar opens just below it, x kept; one
// that opens clear of the bar keeps its place. Each is opened as the player or the server opens it
// and seen after the frame that shows it.
TEST_F(MenuBarTest, WindowsOpenClearOfTheMenuBar) {
  testsupport::PresentedScreen screen;
  testsupport::UserHand hand{worldtest::g_now};
  const auto click = [&hand](int button) {
    int x = 0, y = 0;
    GetGumpAbsolutePosition(g_menuBar->buttons[button], x, y);
    hand.press(x + 4, y + 4);
    hand.release(x + 4, y + 4);
    hand.wait(1000);
  };
  struct Case {
    const char* window;
    std::function<void()> open;
    int opensAt;  // the row its place gives it
    int y;        // the row it stands at once shown, its x kept
  };
  const Case cases[] = {
      {"text gump", [&] { click(3); }, 0, kMenuBarHeight},   // the journal by the menubar, at the corner
      {"radar gump", [&] { click(0); }, 0, kMenuBarHeight},  // the radar by the menubar, at the corner
      // A notice at (20, 20); a tip at (200, 100), clear of the bar.
      {"tips gump", [&] { handle(testsupport::SkillsAndTips::TipsMessage(2, 1, "Server going down.")); }, 20,
       kMenuBarHeight},
      {"tips gump", [&] { handle(testsupport::SkillsAndTips::TipsMessage(0, 1, "Walk softly.")); }, 100, 100},
      // The paperdoll at the screen's top right: under the bar's right end on an 800-pixel screen, and
      // right of the bar, where it keeps its place, on a 1024-pixel one.
      {"paperdoll gump", [&] { handle(OpenPaperdollMessage(g_player->serial)); }, 0, kMenuBarHeight},
      {"paperdoll gump",
       [&] {
         viewtest::ResetView({800, 600}, {1024, 768});
         handle(OpenPaperdollMessage(g_player->serial));
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " opened at row " + std::to_string(c.opensAt));
    c.open();
    Gump* window = find(c.window);
    ASSERT_NE(window, nullptr);
    const int x = window->x;
    ASSERT_EQ(window->y, c.opensAt);
    screen.take();
    EXPECT_EQ(window->x, x);
    EXPECT_EQ(window->y, c.y);
    window->destroy();
    FreeDeadGumps();
  }
}

// With "DisableMenubar" on there is no bar to keep clear of: a window opens where its place puts it,
// at the top of the screen too, and stays there when the server sends it again.
TEST_F(MenuBarTest, WithoutTheMenuBarWindowsOpenWhereTheirPlacesPutThem) {
  g_optDisableMenubar = 1;
  testsupport::PresentedScreen screen;
  screen.take();
  ASSERT_EQ(g_menuBar, nullptr);
  struct Case {
    const char* window;
    std::function<void()> open;
    int y;  // the row its place gives it, where it stands once shown
  };
  const Case cases[] = {
      {"tips gump", [&] { handle(testsupport::SkillsAndTips::TipsMessage(2, 1, "Server going down.")); }, 20},
      {"paperdoll gump", [&] { handle(OpenPaperdollMessage(g_player->serial)); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    for (int sent = 0; sent < 2; ++sent) {
      c.open();
      Gump* window = find(c.window);
      ASSERT_NE(window, nullptr);
      const int x = window->x;
      screen.take();
      screen.take();
      EXPECT_EQ(window->x, x);
      EXPECT_EQ(window->y, c.y) << (sent ? "sent again" : "first sent");
    }
    find(c.window)->destroy();
    FreeDeadGumps();
  }
  g_optDisableMenubar = 0;
}

// A window the player drags under the menubar stays where he left it; one he holds as it first shows
// (a status bar he pulls out) is his to place too.
TEST_F(MenuBarTest, WhereThePlayerPutsAWindowItStays) {
  testsupport::PresentedScreen screen;
  testsupport::UserHand hand{worldtest::g_now};
  handle(testsupport::SkillsAndTips::TipsMessage(0, 1, "Walk softly."));
  Gump* tip = find("tips gump");
  ASSERT_NE(tip, nullptr);
  screen.take();
  ASSERT_EQ(tip->y, 100);
  // Its body, left of the text, dragged 95 rows up.
  const int px = tip->x + 20, py = tip->y + 150;
  hand.press(px, py);
  hand.moveTo(px, py - 50);
  hand.moveTo(px, py - 95);
  hand.release(px, py - 95);
  hand.wait(1000);
  screen.take();
  screen.take();
  EXPECT_EQ(tip->y, 5);
  EXPECT_EQ(tip->x, 200);
}

TEST_F(MenuBarTest, TheContextHelpOpensOnce) {
  pressButton(7);
  pressButton(7);
  int n = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) n += g->isContextHelpGump() ? 1 : 0;
  EXPECT_EQ(n, 1);
  EXPECT_EQ(g_contextHelpButton, g_menuBar->buttons[7]);
}

TEST_F(MenuBarTest, AllEightButtonsLieInsideASixHundredAndFortyPixelWindow) {
  // With the data set's button pictures, each button is found under the mouse at every column of
  // its own span, and every span ends inside a 640-pixel-wide window; the last one, "< ? >",
  // answers a click there.
  ASSERT_NE(g_menuBar, nullptr);
  int previousRight = 0;
  for (int i = 0; i < 8; ++i) {
    Gump* b = g_menuBar->buttons[i];
    int x = 0, y = 0;
    GetGumpAbsolutePosition(b, x, y);
    ASSERT_GT(b->width, 0) << i;
    EXPECT_GE(x, previousRight) << i;
    EXPECT_LE(x + b->width, 640) << i;
    for (int column : {x, x + b->width / 2, x + b->width - 1}) {
      EXPECT_EQ(GumpUnderPoint(column, y + b->height / 2, nullptr, true), b) << i << " at " << column;
    }
    previousRight = x + b->width;
  }
  Gump* help = g_menuBar->buttons[7];
  int x = 0, y = 0;
  GetGumpAbsolutePosition(help, x, y);
  Gump* under = GumpUnderPoint(x + help->width / 2, y + help->height / 2, nullptr, true);
  ASSERT_EQ(under, help);
  press(under, help->width / 2, help->height / 2);
  release(under, help->width / 2, help->height / 2);
  int opened = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) opened += g->isContextHelpGump() ? 1 : 0;
  EXPECT_EQ(opened, 1);
}

TEST_F(MenuBarTest, ItExistsOnlyWhenAllowedAndTakesClicksOnlyInTheWorldAndOnWhatShows) {
  ASSERT_NE(g_menuBar, nullptr);
  EXPECT_EQ(g_menuBar->width, 610);
  EXPECT_TRUE(g_menuBar->hitTest(300, 13));
  g_inWorld = false;
  EXPECT_FALSE(g_menuBar->hitTest(300, 13));
  g_inWorld = true;
  // Folded: only the stub answers.
  ToggleControl* fold = g_menuBar->foldToggle;
  fold->onMouseDown(1, 1);
  fold->onMouseUp(1, 1);
  EXPECT_FALSE(g_menuBar->unfolded());
  EXPECT_FALSE(g_menuBar->hitTest(300, 13));
  EXPECT_TRUE(g_menuBar->hitTest(15, 13));
  // A right click closes it; the next frame makes it again, unfolded.
  g_menuBar->onRightMouseUp(15, 13);
  EXPECT_EQ(g_menuBar, nullptr);
  KeepMenuBarInFront();
  ASSERT_NE(g_menuBar, nullptr);
  EXPECT_TRUE(g_menuBar->unfolded());
  g_optDisableMenubar = 1;
  KeepMenuBarInFront();
  EXPECT_EQ(g_menuBar, nullptr);
  KeepMenuBarInFront();
  EXPECT_EQ(g_menuBar, nullptr);
  g_optDisableMenubar = 0;
  KeepMenuBarInFront();
  EXPECT_NE(g_menuBar, nullptr);
}

}  // namespace
