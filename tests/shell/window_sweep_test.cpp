// Every window the client opens in the world, pressed all over as a player presses it: at each point
// of a grid over the window a left click, a double click, a right click and a short drag, each made
// through the window procedure's mouse routing. After each, the player presses elsewhere and types a
// line: the press must reach what stands there (the menubar's Skills button, which the bar keeps in
// front of every window, asks the server for the skills) and the line must be spoken (0xAD). Then the
// same again with two labels of things the window shows standing over it (a container's or a
// paperdoll's) and damage numbers rising over it and ending. A watchdog makes a step that never
// returns a failure that names it; the routing's own checks (on in every test program) judge who
// holds the mouse and the keys after each event. And a press at the centre of each button a window
// shows lands on that button, not on a part of the window laid over it.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <set>
#include <string>

#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "gump/button_gump.h"
#include "gump/input_control.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "gump/minimize.h"
#include "gump/waiting_gump.h"
#include "l10n/language.h"
#include "mahjong/mahjong_board.h"
#include "mahjong/mahjong_board_gump.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "settings/features.h"
#include "settings/options.h"
#include "shell/world_pointer_fixture.h"
#include "support/chat_messages.h"
#include "support/generic_panel.h"
#include "support/hang_watchdog.h"
#include "support/message_writer.h"
#include "support/screen_text.h"
#include "support/skills_tips.h"
#include "support/world_extras.h"
#include "support/world_messages.h"
#include "text/chat_window.h"
#include "text/help.h"
#include "text/macros.h"
#include "text/messenger.h"
#include "text/messenger_lists.h"
#include "text/messenger_windows.h"
#include "text/speech_line.h"
#include "text/speech_messages.h"
#include "text/speech_throttle.h"
#include "windows/desktop.h"
#include "windows/fighting_style_gump.h"
#include "windows/bulletin_board.h"
#include "windows/macro_editor.h"
#include "windows/context_menu.h"
#include "windows/item_prop_gump.h"
#include "windows/menu_bar.h"
#include "windows/options_gump.h"
#include "windows/party_chat_gump.h"
#include "windows/party_gump.h"
#include "world/movement.h"
#include "world/property_lists.h"

namespace pointer_test {
namespace {

using testsupport::Put16;
using testsupport::Put32;
using testsupport::WithLength;

constexpr int kSweepSpeechFont = 3;
constexpr uint16_t kSweepSpeechHue = 0x0034;
// Two things the labels name: in the chest, or worn by the character whose paperdoll is open.
constexpr uint32_t kSweepFirstThing = 0x40000720, kSweepSecondThing = 0x40000721;
// What a step may take before it counts as a hang: far more than any step takes, even sanitized on a
// loaded machine.
constexpr std::chrono::seconds kStepBound{60};

class WindowSweepTest;

// A window of the table: how the player or the server opens it (the answer is the window), and
// whether it shows things a label can stand over.
struct Opener {
  const char* name;
  std::function<Gump*(WindowSweepTest&)> open;
  bool carriesLabels = false;
  // The picture of a button whose click ends the program (the quit box's yes), left unclicked.
  int endsTheProgram = 0;
};

// A failure names the window.
void PrintTo(const Opener& opener, std::ostream* out) { *out << opener.name; }

enum class Action { Click, DoubleClick, RightClick, Drag };
const char* NameOf(Action a) {
  switch (a) {
    case Action::Click: return "a click";
    case Action::DoubleClick: return "a double click";
    case Action::RightClick: return "a right click";
    case Action::Drag: return "a short drag";
  }
  return "";
}

class WindowSweepTest : public WorldPointerTest, public ::testing::WithParamInterface<Opener> {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    m_unicode = std::make_unique<testsupport::SampleUnicodeFonts>();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
    g_speechHue = kSweepSpeechHue;
    g_speechFont = kSweepSpeechFont;
    g_optUnicodeSpeech = 0;
    g_inWorld = true;
    g_speechLineEnabled = true;
    CreateSpeechLine();
    EnableSpeechLine(true);
    KeepMenuBarInFront();
    ClearMovementState();
  }
  void TearDown() override {
    StopMacro();
    ClearMovementState();
    ReplaceMacroList({});
    EnableSpeechLine(false);
    DestroySpeechLine();
    DestroyAllGumps();
    ResetPropertyLists();
    SetCharacterListFlags(0);
    g_loginConfirmed = false;
    g_inWorld = false;
    FreeFonts();
    LoadHuesFrom({});
    m_unicode.reset();
    WorldPointerTest::TearDown();
  }

 public:
  using WorldPointerTest::handle;
  using WorldPointerTest::openContainer;
  using WorldPointerTest::openPaperdoll;
  using WorldPointerTest::pullStatusBar;
  static void drawFrame() { RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false); }
  static Gump* root(Gump* gump) {
    while (gump && gump->parent) gump = gump->parent;
    return gump;
  }
  // The frontmost top-level gump of a type.
  static Gump* topLevel(const char* typeName) {
    return FirstTopLevelGump([typeName](const Gump& g) { return std::string(g.typeName()) == typeName; });
  }
  Gump* generic(const std::string& layout, const std::vector<std::u16string>& lines) {
    handle(testsupport::GenericGumpMessage(testsupport::GenericPanel::kSerial, testsupport::GenericPanel::kType, 40,
                                           60, layout, lines));
    drawFrame();
    return FirstTopLevelGump(&Gump::isGenericGump);
  }
  Gump* chest() {
    Gump* window = openContainer(2, 2);
    handle(testsupport::ContainerItemMessage({kSweepFirstThing, G::kPile, 0, 1, 10, 10, kChest, 0}));
    handle(testsupport::ContainerItemMessage({kSweepSecondThing, G::kPile, 0, 1, 40, 30, kChest, 0}));
    return window;
  }
  Gump* paperdoll() {
    handle(testsupport::EquipItemMessage(kSweepFirstThing, G::kPile, 0, 5, kMobile, 0));
    handle(testsupport::EquipItemMessage(kSweepSecondThing, G::kPile, 0, 6, kMobile, 0));
    return openPaperdoll();
  }
  Gump* propertyPopup() {
    SetCharacterListFlags(0x20);
    g_loginConfirmed = true;
    g_optItemPropsIcon = 0;
    SetStringOption(WideString(u"ItemPropsMode"), WideString("Always Up"));
    CreateItemPropGump();
    return g_itemPropGump;
  }
  // The window an opener brings: the frontmost top-level gump that was not there before, texts over
  // the world and the speech line apart.
  Gump* newWindow(const std::function<void()>& open) {
    std::set<const Gump*> before;
    for (Gump* g = g_gumpListHead; g; g = g->next) before.insert(g);
    open();
    drawFrame();
    for (Gump* g = g_gumpListHead; g; g = g->next) {
      if (before.count(g) == 0 && !g->isBarkGump() && !g->isSpeechLineGump() && !g->isDamageNumbersGump()) return g;
    }
    return nullptr;
  }
  Gump* serverMessage(const Bytes& message) {
    return newWindow([&] { handle(message); });
  }
  Gump* course() {
    groundItem(0x40000730, G::kMap, -2, 1);
    Bytes b{0x90};
    Put32(b, 0x40000730);
    for (uint16_t v : {uint16_t{5022}, uint16_t{0}, uint16_t{0}, uint16_t{100}, uint16_t{100}, uint16_t{200},
                       uint16_t{200}})
      Put16(b, v);
    return serverMessage(b);
  }
  Gump* query() {
    Bytes b{0xAB, 0, 0};
    Put32(b, 0x40000731);
    Put16(b, 0x0102);
    Put16(b, 5);
    for (char c : std::string("Name")) b.push_back(uint8_t(c));
    b.push_back(0);
    b.push_back(1);
    b.push_back(1);
    Put32(b, 20);
    Put16(b, 0);
    return serverMessage(WithLength(b));
  }
  Gump* picker(bool items) {
    Bytes b{0x7C, 0, 0};
    Put32(b, 0x40000732);
    Put16(b, 0x0033);
    b.push_back(5);
    for (char c : std::string("Pick!")) b.push_back(uint8_t(c));
    b.push_back(2);
    for (int id : {items ? 0x0E75 : 0, items ? 0x0E76 : 0}) {
      Put16(b, id);
      Put16(b, 0);
      b.push_back(3);
      for (char c : std::string("one")) b.push_back(uint8_t(c));
    }
    return serverMessage(WithLength(b));
  }
  Gump* sign() {
    Item* post = groundItem(0x40000733, G::kContainer, -2, 2);
    Bytes b{0x8B, 0, 0};
    Put32(b, post->serial);
    Put16(b, 0x0064);
    Put16(b, 3);
    b.insert(b.end(), {'I', 'n', 'n'});
    Put16(b, 5);
    b.insert(b.end(), {'R', 'o', 'o', 'm', 's'});
    handle(WithLength(b));
    return FirstTopLevelGump(&Gump::isSignGump);
  }
  Gump* trade() {
    Bytes b{0x6F, 0, 0, 0x00};
    Put32(b, kMobile);
    Put32(b, 0x40000734);
    Put32(b, 0x40000735);
    b.push_back(1);
    for (char c : std::string("Other")) b.push_back(uint8_t(c));
    b.resize(47, 0);
    return serverMessage(WithLength(b));
  }
  Gump* board() {
    groundItem(0x40000736, G::kContainer, -2, -2);
    return serverMessage(testsupport::BoardShowMessage(0x40000736, "Board"));
  }
  // The board's message window writing a new thread, as its post region opens it.
  Gump* boardPost() {
    // (Opened again, the board comes forward: it opens once.)
    Gump* open = topLevel("bulletinboard gump");
    auto* window = static_cast<BulletinBoardGump*>(open ? open : board());
    return window ? newWindow([window] { window->post(); }) : nullptr;
  }
  // A message of the board read, as the server sends it (0x71 2) for the message item.
  Gump* boardMessage() {
    groundItem(0x40000746, G::kContainer, -2, -2);
    groundItem(0x40000747, G::kPile, -3, -2);
    Bytes b{0x71, 0, 0, 2};
    Put32(b, 0x40000746);
    Put32(b, 0x40000747);
    for (const std::string text : {"Ann", "Welcome", "day 1"}) {
      b.push_back(static_cast<uint8_t>(text.size()));
      b.insert(b.end(), text.begin(), text.end());
    }
    Put16(b, 0x190);
    Put16(b, 0);
    b.push_back(0);  // no equipment
    b.push_back(1);  // one line
    const std::string line = "Ask at the docks.";
    b.push_back(static_cast<uint8_t>(line.size()));
    b.insert(b.end(), line.begin(), line.end());
    return serverMessage(WithLength(b));
  }
  // The property popup as every world entry leaves it: folded at its place, in "Follow Mouse" with
  // its icon setting on.
  Gump* foldedPropertyPopup() {
    SetCharacterListFlags(0x20);
    g_loginConfirmed = true;
    g_optItemPropsIcon = 1;
    SetStringOption(WideString(u"ItemPropsMode"), WideString("Follow Mouse"));
    CreateItemPropGump();
    return g_itemPropGump;
  }
  // A window folded to its minimized form by the player.
  Gump* minimized(Gump* window) {
    if (window) MinimizeGump(window);
    drawFrame();
    return window;
  }
  Gump* book() {
    groundItem(0x40000737, G::kContainer, -1, 2);
    Bytes b = {0x93, 0x40, 0x00, 0x07, 0x37, 0x01, 0x00, 0x05};
    b.resize(99, 0);
    return serverMessage(b);
  }
  Gump* gmCalls() {
    testsupport::HelpCallFields call;
    return serverMessage(testsupport::HelpCallMessage(call));
  }
  Gump* contextMenu() {
    SetCharacterListFlags(0x08);  // a server that serves context menus
    g_loginConfirmed = true;
    RequestContextMenu(kMobile);
    Bytes m{0xBF, 0, 0, 0, 0x14, 0, 1};
    Put32(m, kMobile);
    m.push_back(2);
    for (uint16_t tag : {uint16_t{1}, uint16_t{2}}) {
      Put16(m, tag);
      Put16(m, static_cast<uint16_t>(tag + 5));  // cliloc offsets
      Put16(m, 0);
    }
    return serverMessage(WithLength(m));
  }
  Gump* skills() {
    MenuRequestSkills();
    return serverMessage(testsupport::SkillsAndTips::SkillList());
  }
  Gump* fightingStyle() {
    auto* style = new FightingStyleGump(40, 60);
    AddGump(style, nullptr);
    g_fightingStyleGump = style;
    return style;
  }
  // The options window, on its first tab or on the macro tab with a macro of two steps.
  Gump* options(bool macroTab) {
    MacroRecord macro;
    macro.actionCount = 2;
    macro.actions[0] = {1, 0, u"hi"};
    macro.actions[1] = {5, 2, u""};
    ReplaceMacroList({macro});
    // The list's scroll arrows as small as the data set's, inside the list's right edge.
    for (uint32_t arrow = 2435; arrow <= 2438; ++arrow) setGumpArtSize(arrow, 8, 8);
    auto* window = static_cast<OptionsGump*>(OpenGumpByType(nullptr, 5000, nullptr, 0));
    if (window && macroTab) window->selectTab(OptionsGump::kMacroTab);
    return window;
  }
  // The list of a macro step's action, as the player opens it: a click on the field of the step
  // that walks (the first step when an earlier press chose another action for it), on the options
  // window's macro tab.
  Gump* macroStepList() {
    OptionsGump* window = g_optionsGump.get();
    if (!KZ_IS_VALID(window)) window = static_cast<OptionsGump*>(options(true));
    if (!window || !window->macroList || window->macroList->steps().empty()) return nullptr;
    window->bringToFront(0);
    if (window->page != OptionsGump::kMacroTab) window->selectTab(OptionsGump::kMacroTab);
    drawFrame();
    MacroCmdGump* step = window->macroList->steps()[0];
    for (MacroCmdGump* each : window->macroList->steps())
      if (each->action() == 5) step = each;
    int x = 0, y = 0;
    if (!pointOn(step->actionField, x, y)) return nullptr;
    return newWindow([&] { click(x, y); });
  }
  // A vendor's visit as the server plays it: the stock, its prices, then the vendor's shop art.
  Gump* shop() {
    constexpr uint32_t kVendor = 0x00000740, kStock = 0x40000741, kWare = 0x40000742;
    handle(testsupport::MobileIncomingMessage({kVendor, 0x190, uint16_t(worldtest::kPlayerX + 2),
                                               uint16_t(worldtest::kPlayerY - 1), 0, 2, 0, 0, 3},
                                              {{kStock, G::kVendorStock, 26, {}}}));
    handle(testsupport::ContainerContentMessage({{kWare, G::kPile, 0, 20, 10, 0, kStock, 0}}));
    Bytes prices{0x74, 0, 0};
    Put32(prices, kStock);
    prices.push_back(1);
    Put32(prices, 5);
    prices.push_back(6);
    for (char c : std::string("apple")) prices.push_back(uint8_t(c));
    prices.push_back(0);
    handle(WithLength(prices));
    Bytes open{0x24};
    Put32(open, kVendor);
    Put16(open, 48);
    return serverMessage(open);
  }
  Gump* spellbook() {
    constexpr uint32_t kBook = 0x40000743;
    groundItem(kBook, 3643, -1, -1);
    return serverMessage(Bytes{0x24, 0x40, 0x00, 0x07, 0x43, 0xFF, 0xFF});
  }
  Gump* profile() {
    Bytes b{0xB8, 0, 0};
    Put32(b, kMobile);
    for (char c : std::string("Figure")) b.push_back(uint8_t(c));
    b.push_back(0);
    for (char16_t c : std::u16string(u"A fine fellow.")) Put16(b, c);
    Put16(b, 0);
    for (char16_t c : std::u16string(u"Since then")) Put16(b, c);
    Put16(b, 0);
    return serverMessage(WithLength(b));
  }
  // The party of the player and the other character (0xBF 0x06 1), then its chat.
  Gump* partyChat() {
    Bytes list{0xBF, 0, 0, 0, 0x06, 0x01, 2};
    Put32(list, g_player->serial);
    Put32(list, kMobile);
    handle(WithLength(list));
    return newWindow([] { OpenPartyChat(); });
  }
  // The quit box, as the macro action the player binds to a key brings it.
  Gump* quitBox() {
    setGumpArtSize(2070, 180, 110);  // the box as large as the data set's, around its two buttons
    m_quitMacro.keyCode = 'Q';
    m_quitMacro.actionCount = 1;
    m_quitMacro.actions[0] = MacroAction{20, 0, u""};
    g_macroList = &m_quitMacro;
    return newWindow([] {
      MainWndProc(platform::WindowMessage{Msg::KeyDown, 'Q', 1});
      MainWndProc(platform::WindowMessage{Msg::KeyUp, 'Q', 0xC0000001});
      for (int i = 0; i < 3; ++i) StepMacro();
    });
  }
  // The amount window of a pile lifted out of the chest.
  Gump* amount() {
    openContainer(2, 2);
    handle(testsupport::ContainerItemMessage({kSweepFirstThing, G::kPile, 0, 20, 10, 10, kChest, 0}));
    return newWindow([] { OpenGumpByType(FindObjectBySerial(kSweepFirstThing), 49, nullptr, 0); });
  }
  Gump* messageBox() { return ShowMessageBox(u"Something went wrong.", nullptr, false, false, true, false); }
  // The mailbox with a message from a partner of the address book, its body arrived, selected: the
  // lists and the body as the messenger's stream hands them over.
  static MessengerMailbox* mailboxWithMail() {
    OpenMessengerWindow();
    HandleGMChatMessage(u"/s  1\nTo: <42@m> \"Me\" (x)\r\nFrom: <9@m> \"Ada\" (x)\r\nSubject: one\r\nRead: 1\r\n");
    HandleGMChatMessage(u"/b  <9@m> \"Ada\" (friend)\n");
    HandleGMChatMessage(u"/r  1\r\n\r\nbody one");
    MessengerMailbox* mailbox = g_messengerWindow;
    if (mailbox) mailbox->list->select(0, 0);
    return mailbox;
  }
  // A window the mailbox opens for a command of its buttons or its list.
  Gump* fromMailbox(int command) {
    MessengerMailbox* mailbox = mailboxWithMail();
    if (!mailbox) return nullptr;
    return newWindow([mailbox, command] { mailbox->onCommand(command); });
  }
  // The form the game opens for a message to a recipient the player picks.
  Gump* messengerForm() {
    mailboxWithMail();
    return newWindow([] { ComposeMessengerMail(true, u"", u"", false, true, u"", true, u"", u"Card", nullptr); });
  }

  // ---- the sweep ------------------------------------------------------------------------------

  // The line the player types, spoken: 0xAD of type 0 in the speech hue and font.
  static Bytes spokenLine() {
    const std::string text = "hi";
    const size_t length = 12 + 2 * text.size() + 2;
    Bytes m{0xAD, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0,
            static_cast<uint8_t>(kSweepSpeechHue >> 8), static_cast<uint8_t>(kSweepSpeechHue), 0, kSweepSpeechFont};
    const char* language = GetLanguageCode();
    for (int i = 0; i < 4; ++i) m.push_back(i < 3 ? static_cast<uint8_t>(language[i]) : 0);
    for (char c : text) m.insert(m.end(), {0, static_cast<uint8_t>(c)});
    m.insert(m.end(), {0, 0});
    return m;
  }
  void type(const std::u16string& text) {
    for (char16_t c : text) platform::PostWindowMessage({Msg::Char, static_cast<uint32_t>(c), 1});
    EXPECT_FALSE(DispatchWindowMessages().has_value());
  }
  void act(Action action, int x, int y) {
    switch (action) {
      case Action::Click:
        click(x, y);
        break;
      case Action::DoubleClick:
        click(x, y);
        tick(33);
        click(x, y);
        break;
      case Action::RightClick:
        button(Msg::RButtonDown, x, y);
        tick(33);
        button(Msg::RButtonUp, x, y);
        break;
      case Action::Drag:
        button(Msg::LButtonDown, x, y);
        tick(33);
        pointAt(x + 12, y + 8);
        tick(33);
        tick(33);
        button(Msg::LButtonUp, x + 12, y + 8);
        break;
    }
    tick(kDoubleClickMs + 1);
    drawFrame();
  }
  // The press elsewhere: on the menubar's Skills button, which the bar, kept in front of every window,
  // always shows; the answer is the request the server must get.
  Bytes pressElsewhere() {
    KeepMenuBarInFront();
    drawFrame();
    sent.clear();
    int x = 0, y = 0;
    if (!g_menuBar || !pointOn(g_menuBar->buttons[4], x, y)) return {};
    click(x, y);
    tick(kDoubleClickMs + 1);
    const uint32_t serial = g_player->serial;
    return {0x34, 0xED, 0xED, 0xED, 0xED, 0x05, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
            uint8_t(serial)};
  }
  // Two labels of the things the window shows, while they last, and a new damage number over the
  // character the window stands over.
  void standOverTheWindow(bool labels) {
    if (labels) {
      for (uint32_t thing : {kSweepFirstThing, kSweepSecondThing}) {
        handle(testsupport::AsciiSpeech(thing, G::kPile, 0, 0x03B2, 3, "", "a thing"));
      }
    }
    handle(Bytes{0x0B, uint8_t(kMobile >> 24), uint8_t(kMobile >> 16), uint8_t(kMobile >> 8), uint8_t(kMobile), 0, 7});
  }
  // Where the window is put: over the character, whose damage numbers so rise over it, and below the
  // menubar.
  static void place(Gump* window) {
    int left = 0, top = 0;
    GetGumpAbsolutePosition(window, left, top);
    const int w = window->minimized ? window->minimizedWidth : window->width;
    const int h = window->minimized ? window->minimizedHeight : window->height;
    int x = std::clamp(300 - w / 2, 0, std::max(g_backBufferSize.width - w, 0));
    int y = std::clamp(220 - h / 2, 40, std::max(g_backBufferSize.height - h, 40));
    MoveGumpBy(window, x - left, y - top, 1, 0);
  }

  void sweep(const Opener& opener, bool overTheWindow) {
    const std::string variant = overTheWindow ? " with labels and a damage number over it" : "";
    Gump* window = nullptr;
    const auto reopen = [&] {
      window = root(opener.open(*this));
      if (window == nullptr) return;
      place(window);
      drawFrame();
    };
    {
      testsupport::HangWatchdog bound(std::string(opener.name) + ": opening it", kStepBound);
      reopen();
    }
    ASSERT_NE(window, nullptr) << opener.name << " did not open";
    // The grid, in parts of the window's size: each step finds the same part wherever it stands.
    constexpr int kSteps[] = {1, 3, 5, 7, 9};
    for (Action action : {Action::Click, Action::DoubleClick, Action::RightClick, Action::Drag}) {
      for (int gy : kSteps) {
        for (int gx : kSteps) {
          if (!KZ_IS_VALID(window) || !IsGumpShown(window)) reopen();
          ASSERT_NE(window, nullptr) << opener.name << " did not open again";
          std::set<Gump*> before;
          for (Gump* g = g_gumpListHead; g; g = g->next) before.insert(g);
          int left = 0, top = 0;
          GetGumpAbsolutePosition(window, left, top);
          const int w = window->minimized ? window->minimizedWidth : window->width;
          const int h = window->minimized ? window->minimizedHeight : window->height;
          const int x = left + w * gx / 10, y = top + h * gy / 10;
          char where[64];
          std::snprintf(where, sizeof where, " at (%d, %d)", x - left, y - top);
          const std::string step = std::string(opener.name) + variant + ": " + NameOf(action) + where;
          SCOPED_TRACE(step);
          std::optional<testsupport::HangWatchdog> bound(std::in_place, step, kStepBound);
          if (overTheWindow) standOverTheWindow(opener.carriesLabels);
          drawFrame();
          act(action, x, y);
          const bool modal = KZ_IS_VALID(g_modalGump);
          const Bytes expected = pressElsewhere();
          if (!modal) {
            EXPECT_FALSE(expected.empty()) << "nothing to press elsewhere";
            EXPECT_EQ(sentWithId(expected[0]), std::vector<Bytes>{expected}) << "the press elsewhere was lost";
          }
          // The game step lets the speech throttle drain between the player's lines.
          DrainSpeechCredit();
          DrainSpeechQueue();
          sent.clear();
          type(u"hi\r");
          if (!modal) {
            EXPECT_EQ(sentWithId(0xAD), std::vector<Bytes>{spokenLine()}) << "the line was not spoken";
          }
          bound.reset();
          // What the step opened besides (a status bar pulled, a box) goes, so that the next step
          // presses the window again.
          for (Gump* g = g_gumpListHead; g;) {
            Gump* next = g->next;
            if (before.count(g) == 0 && g != window && g != g_menuBar.get() && g->isDisposable()) g->destroy();
            g = next;
          }
          if (KZ_IS_VALID(g_modalGump) && g_modalGump != window) g_modalGump->destroy();
          FreeDeadGumps();
          ClearMovementState();
          sent.clear();
        }
      }
    }
  }

  // The buttons of a window the player can press: shown, not disabled, their centre on the screen
  // and not under another window (the menubar, kept in front).
  static std::vector<ButtonGump*> pressableButtons(Gump* window) {
    std::vector<ButtonGump*> buttons;
    const std::function<void(Gump*)> gather = [&](Gump* g) {
      for (Gump* child = g->firstChild; child; child = child->next) {
        gather(child);
        if (!child->isButtonGump() || !IsGumpShown(child) || child->width <= 0 || child->height <= 0) continue;
        auto* b = static_cast<ButtonGump*>(child);
        int x = 0, y = 0;
        centre(b, x, y);
        Gump* under = GumpUnderPoint(x, y, nullptr, true);
        if (b->disabled || x < 0 || y < 0 || x >= g_backBufferSize.width || y >= g_backBufferSize.height ||
            (under && root(under) != window))
          continue;
        buttons.push_back(b);
      }
    };
    gather(window);
    return buttons;
  }
  static void centre(const Gump* g, int& x, int& y) {
    GetGumpAbsolutePosition(g, x, y);
    x += g->width / 2;
    y += g->height / 2;
  }
  // A press at the centre of each button the window shows lands on that button (or on a button that
  // stands in front of it there), not on a part of the window laid over it. The window is opened
  // afresh for each button, and what the click opened or closed goes.
  void pressEachButton(const Opener& opener) {
    for (size_t i = 0;; ++i) {
      std::set<Gump*> before;
      for (Gump* g = g_gumpListHead; g; g = g->next) before.insert(g);
      Gump* window = root(opener.open(*this));
      ASSERT_NE(window, nullptr) << opener.name << " did not open";
      place(window);
      drawFrame();
      const std::vector<ButtonGump*> buttons = pressableButtons(window);
      if (i < buttons.size() && buttons[i]->artId != opener.endsTheProgram) {
        ButtonGump* b = buttons[i];
        SCOPED_TRACE(std::string(opener.name) + ": the button of art " + std::to_string(b->artId) + " at (" +
                     std::to_string(b->x) + ", " + std::to_string(b->y) + ")");
        testsupport::HangWatchdog bound(std::string(opener.name) + ": a click on a button", kStepBound);
        int x = 0, y = 0;
        centre(b, x, y);
        std::set<ButtonGump*> down;
        for (ButtonGump* other : buttons)
          if (other->pressed) down.insert(other);
        button(Msg::LButtonDown, x, y);
        bool reached = false;
        for (ButtonGump* other : buttons) {
          if (!KZ_IS_VALID(other) || !other->pressed || down.count(other)) continue;
          int ox = 0, oy = 0;
          GetGumpAbsolutePosition(other, ox, oy);
          reached = reached || (x >= ox && y >= oy && x < ox + other->width && y < oy + other->height);
        }
        Gump* under = g_mouseCaptureGump;
        EXPECT_TRUE(reached) << "the press at its centre went to "
                             << (KZ_IS_VALID(under) ? under->typeName() : "nothing");
        button(Msg::LButtonUp, x, y);
        tick(kDoubleClickMs + 1);
      }
      // One at a time: a window closes those it opened with it (the mailbox its compose window).
      for (bool closed = true; closed;) {
        closed = false;
        for (Gump* g = g_gumpListHead; g && !closed; g = g->next) {
          if (before.count(g) != 0 || g == g_menuBar.get()) continue;
          g->destroy();
          closed = true;
        }
      }
      if (KZ_IS_VALID(g_modalGump)) g_modalGump->destroy();
      FreeDeadGumps();
      ClearMovementState();
      sent.clear();
      if (i >= buttons.size()) break;
    }
  }

  std::unique_ptr<testsupport::SampleUnicodeFonts> m_unicode;
  MacroRecord m_quitMacro;
};

TEST_P(WindowSweepTest, APressOnEachButtonItShowsLandsOnThatButton) { pressEachButton(GetParam()); }

TEST_P(WindowSweepTest, EveryPressLetsTheNextOneAndTheKeysGoWhereThePlayerSees) {
  sweep(GetParam(), false);
}

TEST_P(WindowSweepTest, WithLabelsAndDamageNumbersOverItToo) { sweep(GetParam(), true); }

const Opener kOpeners[] = {
    {"the menubar",
     [](WindowSweepTest&) -> Gump* {
       KeepMenuBarInFront();  // as each frame does: a right click takes it away until the next
       return g_menuBar.get();
     }},
    {"a paperdoll", [](WindowSweepTest& t) -> Gump* { return t.paperdoll(); }, true},
    {"a status bar", [](WindowSweepTest& t) -> Gump* { return t.pullStatusBar(); }},
    {"the status window",
     [](WindowSweepTest&) -> Gump* { return OpenGumpByType(g_player, 8, nullptr, 0); }},
    {"a container", [](WindowSweepTest& t) -> Gump* { return t.chest(); }, true},
    {"the journal", [](WindowSweepTest&) -> Gump* { return OpenGumpByType(nullptr, 7, nullptr, 0); }},
    {"the skills", [](WindowSweepTest& t) -> Gump* { return t.skills(); }},
    {"the radar", [](WindowSweepTest&) -> Gump* { return OpenGumpByType(nullptr, 5010, nullptr, 0); }},
    {"the help window",
     [](WindowSweepTest&) -> Gump* {
       MenuOpenContextHelp();
       return g_contextHelpGump;
     }},
    {"the chat",
     [](WindowSweepTest& t) -> Gump* {
       t.handle(testsupport::ChatEventMessage(1005, u"Me", u""));
       return g_chatWindow;
     }},
    {"the party manifest", [](WindowSweepTest&) -> Gump* { return OpenPartyGump(); }},
    {"the ability book", [](WindowSweepTest&) -> Gump* { return OpenGumpByType(nullptr, 11010, nullptr, 0); }},
    {"a book", [](WindowSweepTest& t) -> Gump* { return t.book(); }},
    {"a trade", [](WindowSweepTest& t) -> Gump* { return t.trade(); }},
    {"a tip",
     [](WindowSweepTest& t) -> Gump* { return t.serverMessage(testsupport::SkillsAndTips::TipMessage(0)); }},
    {"the fighting style", [](WindowSweepTest& t) -> Gump* { return t.fightingStyle(); }},
    {"a server window",
     [](WindowSweepTest& t) -> Gump* {
       return t.generic(testsupport::GenericPanelLayout(), testsupport::GenericPanelLines());
     }},
    {"a server window with a text entry",
     [](WindowSweepTest& t) -> Gump* {
       return t.generic("{resizepic 0 0 2600 230 100}{textentry 20 20 150 20 0 1 0}{button 20 60 247 248 1 0 1}",
                        {u"typed"});
     }},
    {"a name query", [](WindowSweepTest& t) -> Gump* { return t.query(); }},
    {"an item picker", [](WindowSweepTest& t) -> Gump* { return t.picker(true); }},
    {"a text picker", [](WindowSweepTest& t) -> Gump* { return t.picker(false); }},
    {"a notice board", [](WindowSweepTest& t) -> Gump* { return t.board(); }},
    {"a notice board's new message", [](WindowSweepTest& t) -> Gump* { return t.boardPost(); }},
    {"a notice board's message", [](WindowSweepTest& t) -> Gump* { return t.boardMessage(); }},
    {"a course map", [](WindowSweepTest& t) -> Gump* { return t.course(); }},
    {"a sign", [](WindowSweepTest& t) -> Gump* { return t.sign(); }},
    {"the hue picker",
     [](WindowSweepTest& t) -> Gump* {
       return t.serverMessage(Bytes{0x95, 0x40, 0x00, 0x07, 0x38, 0x0F, 0xAB, 0x15, 0x17});
     }},
    {"the web browser", [](WindowSweepTest& t) -> Gump* { return t.newWindow(OpenWebBrowser); }},
    {"the GM call list", [](WindowSweepTest& t) -> Gump* { return t.gmCalls(); }},
    {"a context menu", [](WindowSweepTest& t) -> Gump* { return t.contextMenu(); }},
    {"the property popup", [](WindowSweepTest& t) -> Gump* { return t.propertyPopup(); }},
    {"the folded property popup", [](WindowSweepTest& t) -> Gump* { return t.foldedPropertyPopup(); }},
    {"a vendor's shop", [](WindowSweepTest& t) -> Gump* { return t.shop(); }},
    {"a spellbook", [](WindowSweepTest& t) -> Gump* { return t.spellbook(); }},
    {"a profile", [](WindowSweepTest& t) -> Gump* { return t.profile(); }},
    {"the party chat", [](WindowSweepTest& t) -> Gump* { return t.partyChat(); }},
    {"the mahjong table",
     [](WindowSweepTest& t) -> Gump* { return t.newWindow([] { OpenMahjongBoard(0x40000744); }); }},
    {"the quit box", [](WindowSweepTest& t) -> Gump* { return t.quitBox(); }, false, 2074},
    {"the amount window", [](WindowSweepTest& t) -> Gump* { return t.amount(); }},
    {"the options window", [](WindowSweepTest& t) -> Gump* { return t.options(false); }},
    {"the options window's macro tab", [](WindowSweepTest& t) -> Gump* { return t.options(true); }},
    {"the macro step's list", [](WindowSweepTest& t) -> Gump* { return t.macroStepList(); }},
    {"a message box", [](WindowSweepTest& t) -> Gump* { return t.messageBox(); }},
    {"the mailbox", [](WindowSweepTest& t) -> Gump* { return t.newWindow(OpenMessengerWindow); }},
    {"the minimized mailbox",
     [](WindowSweepTest& t) -> Gump* { return t.minimized(t.newWindow(OpenMessengerWindow)); }},
    {"the minimized journal",
     [](WindowSweepTest& t) -> Gump* { return t.minimized(OpenGumpByType(nullptr, 7, nullptr, 0)); }},
    {"the mailbox's new message", [](WindowSweepTest& t) -> Gump* { return t.fromMailbox(12); }},
    {"the mailbox's reply", [](WindowSweepTest& t) -> Gump* { return t.fromMailbox(7); }},
    {"the mailbox's message read", [](WindowSweepTest& t) -> Gump* { return t.fromMailbox(49); }},
    {"the messenger's form", [](WindowSweepTest& t) -> Gump* { return t.messengerForm(); }},
};

// "the GM call list" becomes TheGMCallList.
std::string ParamName(const ::testing::TestParamInfo<Opener>& info) {
  std::string name;
  bool wordStart = true;
  for (const char* c = info.param.name; *c; ++c) {
    const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (!letter) {
      wordStart = true;
      continue;
    }
    name += wordStart && *c >= 'a' && *c <= 'z' ? char(*c - 'a' + 'A') : *c;
    wordStart = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowSweepTest, ::testing::ValuesIn(kOpeners), ParamName);

}  // namespace
}  // namespace pointer_test
