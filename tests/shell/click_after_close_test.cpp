// A window the player folds, hides or closes with a press, then the player's next click: it goes
// where the player points, whichever part of the window took the closing press. Driven by the user's
// hand through the window procedure and the hover tick on a driven clock; seen as the requests the
// server gets: the Skills request of the menubar's button, and the use request of a double click on
// the pile.
#include <functional>
#include <memory>

#include "gump/button_gump.h"
#include "gump/framed_window.h"
#include "gump/html_text_control.h"
#include "gump/panel_gump.h"
#include "gump/text_log.h"
#include "net/connection.h"
#include "settings/features.h"
#include "settings/options.h"
#include "shell/world_pointer_fixture.h"
#include "support/chat_messages.h"
#include "support/generic_panel.h"
#include "support/screen_text.h"
#include "support/skills_tips.h"
#include "text/chat_window.h"
#include "text/help.h"
#include "text/macros.h"
#include "text/speech_line.h"
#include "windows/item_prop_gump.h"
#include "windows/menu_bar.h"
#include "windows/paperdoll_gump.h"
#include "world/movement.h"
#include "world/property_lists.h"

namespace pointer_test {
namespace {

using testsupport::GenericGumpMessage;
using testsupport::GenericPanel;

// Where each window is put before it is closed: clear of the menubar, the pile and the character.
constexpr int kWindowX = 300, kWindowY = 250;

class ClickAfterCloseTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    m_fonts = std::make_unique<testsupport::SampleUnicodeFonts>();
    m_savedPropX = g_itemPropX;
    m_savedPropY = g_itemPropY;
    g_inWorld = true;
    KeepMenuBarInFront();
    ClearMovementState();  // no step of an earlier test waits for the server
  }
  void TearDown() override {
    StopMacro();
    ClearMovementState();
    g_macroList = nullptr;
    g_speechLineEnabled = false;
    DestroyAllGumps();
    ResetPropertyLists();
    SetCharacterListFlags(0);
    g_loginConfirmed = false;
    SetStringOption(WideString(u"ItemPropsMode"), WideString("Follow Mouse"));
    g_optItemPropsIcon = 1;
    g_itemPropX = m_savedPropX;
    g_itemPropY = m_savedPropY;
    g_inWorld = false;
    m_fonts.reset();
    WorldPointerTest::TearDown();
  }

 public:
  static Gump* root(Gump* gump) {
    while (gump->parent) gump = gump->parent;
    return gump;
  }
  // The frame the gump layer draws: it lays the server's windows out and makes the menubar again.
  static void drawFrame() { RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false); }

  // The windows, each opened as the server or the player opens it; the answer is the part the
  // closing press goes to.
  Gump* foldablePopup() {
    SetCharacterListFlags(0x20);
    g_loginConfirmed = true;
    g_optItemPropsIcon = 0;
    g_itemPropX = kWindowX;
    g_itemPropY = kWindowY;
    SetStringOption(WideString(u"ItemPropsMode"), WideString("Always Up"));
    CreateItemPropGump();
    return g_itemPropGump;
  }
  Gump* popupText() { return foldablePopup() ? g_itemPropGump->bodyControl : nullptr; }
  Gump* popupCloseButton() { return foldablePopup() ? g_itemPropGump->closeButton : nullptr; }
  Gump* genericWindow(const std::string& layout, const std::vector<std::u16string>& lines) {
    handle(GenericGumpMessage(GenericPanel::kSerial, GenericPanel::kType, kWindowX, kWindowY, layout, lines));
    drawFrame();
    return FirstTopLevelGump(&Gump::isGenericGump);
  }
  Gump* panelHtmlArea() {
    Gump* panel = genericWindow(testsupport::GenericPanelLayout(), testsupport::GenericPanelLines());
    return panel ? panel->firstChild : nullptr;  // the HTML area's text control, its only child window
  }
  Gump* fixedWindowHtmlArea() {
    Gump* window = genericWindow("{noclose}{resizepic 0 0 2600 230 100}{htmlgump 20 20 136 28 0 0 1}",
                                 {u"<B>Stay</B> a while"});
    return window ? window->firstChild : nullptr;
  }
  Gump* tipText() {
    handle(testsupport::SkillsAndTips::TipMessage(0));
    return FirstTopLevelGump([](const Gump& g) { return std::string(g.typeName()) == "tips gump"; });
  }
  static Gump* menubarButton() { return g_menuBar ? g_menuBar->buttons[0] : nullptr; }
  Gump* paperdollButton() {
    // The background large enough for the buttons at its side.
    setGumpArtSize(2000, 260, 290);
    setGumpArtSize(2001, 260, 290);
    PaperdollGump* paperdoll = openPaperdoll();
    if (!paperdoll) return nullptr;
    MoveGumpTo(paperdoll, kWindowX, kWindowY, 1, 0);
    int x = 0, y = 0;
    for (Gump* child = paperdoll->firstChild; child; child = child->next)
      if (child->isButtonGump() && pointOn(child, x, y)) return child;
    return nullptr;
  }
  Gump* statusBar() { return pullStatusBar(); }
  Gump* container() { return openContainer(2, 2); }  // clear of the pile
  Gump* chatMinimizeButton() {
    handle(testsupport::ChatEventMessage(1005, u"Me", u""));
    return g_chatWindow ? g_chatWindow->minimizeButton : nullptr;
  }
  Gump* chatCloseButton() {
    handle(testsupport::ChatEventMessage(1005, u"Me", u""));
    return g_chatWindow ? g_chatWindow->closeButton : nullptr;
  }
  static Gump* contextHelpText() {
    MenuOpenContextHelp();
    return g_contextHelpGump ? g_contextHelpGump->textControl : nullptr;
  }

  // The next click, at the menubar's Skills button: the server is asked for the skills.
  void askForTheSkills() {
    KeepMenuBarInFront();
    ASSERT_TRUE(g_menuBar);
    int x = 0, y = 0;
    ASSERT_TRUE(pointOn(g_menuBar->buttons[4], x, y));
    click(x, y);
    tick(33);
    const uint32_t serial = g_player->serial;
    const Bytes skills = {0x34, 0xED, 0xED, 0xED, 0xED, 0x05, uint8_t(serial >> 24), uint8_t(serial >> 16),
                          uint8_t(serial >> 8), uint8_t(serial)};
    EXPECT_EQ(sentWithId(0x34), std::vector<Bytes>{skills});
  }
  // The next click, a double click on the pile: the server is asked to use it.
  void useThePile() {
    click(kPileX, kPileY);
    tick(100);
    click(kPileX, kPileY);
    tick(kDoubleClickMs + 1);
    EXPECT_EQ(sentWithId(0x06), std::vector<Bytes>{SerialMessage(0x06, kPile)});
    EXPECT_EQ(sentWithId(0x09), std::vector<Bytes>{}) << "no single click";
  }

  std::unique_ptr<testsupport::SampleUnicodeFonts> m_fonts;
  int m_savedPropX = 0, m_savedPropY = 0;
};

TEST_F(ClickAfterCloseTest, TheClickAfterAWindowFoldsHidesOrClosesGoesWhereThePlayerPoints) {
  struct Case {
    const char* window;
    std::function<Gump*(ClickAfterCloseTest&)> part;  // the part the closing press goes to
    Msg press;                                         // the button that closes it
    bool staysShown;                                   // the part is still seen after the press
  };
  const Case cases[] = {
      {"the property popup folded by a right click on its text", &ClickAfterCloseTest::popupText, Msg::RButtonDown,
       false},
      {"the property popup folded by its close button", &ClickAfterCloseTest::popupCloseButton, Msg::LButtonDown,
       false},
      {"the server panel closed by a right click on its HTML area", &ClickAfterCloseTest::panelHtmlArea,
       Msg::RButtonDown, false},
      {"a server window that stays, right-clicked on its HTML area", &ClickAfterCloseTest::fixedWindowHtmlArea,
       Msg::RButtonDown, true},
      {"the tip window closed by a right click on its text", &ClickAfterCloseTest::tipText, Msg::RButtonDown, false},
      {"the menubar closed by a right click on a button", [](ClickAfterCloseTest&) { return menubarButton(); },
       Msg::RButtonDown, false},
      {"a paperdoll closed by a right click on a button", &ClickAfterCloseTest::paperdollButton, Msg::RButtonDown,
       false},
      {"a status bar closed by a right click", &ClickAfterCloseTest::statusBar, Msg::RButtonDown, false},
      {"a container closed by a right click", &ClickAfterCloseTest::container, Msg::RButtonDown, false},
      {"the context help closed by a right click on its text", [](ClickAfterCloseTest&) { return contextHelpText(); },
       Msg::RButtonDown, false},
      {"the chat window minimized by its button", &ClickAfterCloseTest::chatMinimizeButton, Msg::LButtonDown, false},
      // The chat window ignores right clicks: its button must not take the next left press.
      {"the chat window's close button, right-clicked", &ClickAfterCloseTest::chatCloseButton, Msg::RButtonDown,
       true},
  };
  const struct {
    const char* name;
    void (ClickAfterCloseTest::*click)();
  } nextClicks[] = {{"the Skills button", &ClickAfterCloseTest::askForTheSkills},
                    {"a double click on the pile", &ClickAfterCloseTest::useThePile}};
  bool first = true;
  for (const Case& c : cases) {
    for (const auto& next : nextClicks) {
      SCOPED_TRACE(std::string(c.window) + ", then " + next.name);
      if (!first) {
        TearDown();
        SetUp();
      }
      first = false;
      Gump* part = c.part(*this);
      ASSERT_NE(part, nullptr);
      LiveRef<Gump> seen(part);
      // The menubar stays at its corner; the popup stands at its saved place.
      Gump* window = root(part);
      if (window != g_menuBar.get() && window != g_itemPropGump.get()) MoveGumpTo(window, kWindowX, kWindowY, 1, 0);
      drawFrame();
      int x = 0, y = 0;
      ASSERT_TRUE(pointOn(part, x, y));
      button(c.press, x, y);
      button(c.press == Msg::RButtonDown ? Msg::RButtonUp : Msg::LButtonUp, x, y);
      tick(33);
      drawFrame();
      ASSERT_EQ(IsGumpShown(seen.get()), c.staysShown);
      sent.clear();
      (this->*next.click)();
    }
  }
}

// The world view hidden under a held right button, as leaving the world hides it: the press ends
// with it. Shown again, the character takes no step for a press the player made before.
TEST_F(ClickAfterCloseTest, ARightPressOnTheWorldEndsWhenTheWorldIsHidden) {
  const int x = 560, y = 420;  // bare ground away from the player
  pointAt(x, y);
  tick(33);
  button(Msg::RButtonDown, x, y);
  // Hidden as the log-out hides it, letting go of what it held.
  g_worldViewGump->active = false;
  LetGoOfHiddenPartsOf(g_worldViewGump);
  tick(33);
  button(Msg::RButtonUp, x, y);
  tick(33);
  g_worldViewGump->active = true;
  tick(33);
  tick(33);
  EXPECT_EQ(sentWithId(0x02), std::vector<Bytes>{}) << "no step";
  // A right click now is whole: one step towards the pointer.
  sent.clear();
  button(Msg::RButtonDown, x, y);
  button(Msg::RButtonUp, x, y);
  tick(33);
  EXPECT_EQ(sentWithId(0x02).size(), 1u);
}

// The chat log's up arrow held while a macro key minimizes the chat: the press ends there. The
// chat restored by the same key's other macro, the pointer resting on the arrow scrolls nothing: the
// arrow is up and does not repeat.
TEST_F(ClickAfterCloseTest, AnArrowHeldWhenItsWindowIsMinimizedDoesNotRepeatWhenItShowsAgain) {
  handle(testsupport::ChatEventMessage(1005, u"Me", u""));
  ChatWindow* chat = g_chatWindow;
  ASSERT_NE(chat, nullptr);
  MoveGumpTo(chat, 200, 100, 1, 0);
  for (int i = 0; i < 60; ++i) handle(testsupport::ChatLineMessage(0, u"line " + std::u16string(1, u'A' + i % 26)));
  MacroRecord minimize, restore;
  minimize.keyCode = 'M';
  minimize.actionCount = 1;
  minimize.actions[0] = MacroAction{10, 6, u""};  // minimize the chat
  restore.keyCode = 'R';
  restore.actionCount = 1;
  restore.actions[0] = MacroAction{11, 6, u""};  // bring it back
  minimize.next = &restore;
  g_macroList = &minimize;
  g_speechLineEnabled = true;  // in the world, the macros act on the windows
  const auto pressKey = [&](uint32_t key) {
    MainWndProc(platform::WindowMessage{Msg::KeyDown, key, 0, 0, 0});
    MainWndProc(platform::WindowMessage{Msg::KeyUp, key, 0, 0, 0});
    for (int i = 0; i < 5; ++i) StepMacro();
  };
  // What the log shows.
  const auto logPicture = [&] {
    drawFrame();
    int left = 0, top = 0;
    GetGumpAbsolutePosition(chat->log, left, top);
    std::vector<uint16_t> picture;
    for (int y = top; y < top + chat->log->height; ++y)
      for (int x = left; x < left + chat->log->width; ++x)
        picture.push_back(g_backBuffer[size_t(y) * g_backBufferSize.width + x]);
    return picture;
  };
  Gump* arrow = chat->logBar->parts.up;
  int x = 0, y = 0;
  ASSERT_TRUE(pointOn(arrow, x, y));
  button(Msg::LButtonDown, x, y);
  pressKey('M');
  ASSERT_TRUE(chat->minimized);
  tick(33);
  button(Msg::LButtonUp, x, y);
  pressKey('R');
  ASSERT_FALSE(chat->minimized);
  pointAt(x, y);
  tick(33);
  const std::vector<uint16_t> before = logPicture();
  for (int i = 0; i < 20; ++i) tick(33);
  EXPECT_EQ(logPicture(), before) << "the log scrolled by itself";
}

}  // namespace
}  // namespace pointer_test
