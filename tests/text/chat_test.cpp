// The chat as the player and the server meet it: the window that 0xB2 opens, the lines and users it
// shows in their colours, the conferences and commands of its menus, and the exact 0xB3 and 0xB5
// bytes that typed lines, menus and prompts send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "datagen/dataset.h"
#include "datagen/iff.h"
#include "datagen/kz_cfg.h"
#include "datagen/reading_glyphs.h"
#include "graphics/gump_art.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/popup_list.h"
#include "gump/text_log.h"
#include "l10n/string_file.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "platform/mouse.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/options.h"
#include "shell/main_window.h"
#include "support/base_dir.h"
#include "support/chat_messages.h"
#include "support/loopback_server.h"
#include "support/net_client.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"
#include "support/world_messages.h"
#include "text/chat_messages.h"
#include "text/translation.h"
#include "windows/menu_bar.h"
#include "text/chat_texts.h"
#include "text/chat_window.h"
#include "text/text_fixture.h"
#include "windows/desktop.h"
#include "net/message_budget.h"

namespace {

using testsupport::Bytes;
using testsupport::ChatEventMessage;
using testsupport::ChatLineMessage;

using testsupport::Narrow;

class ChatTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    datagen::WriteSampleLanguageFiles(dir.path());
    testsupport::UseBaseDirectory(dir.path());
    FreeStringFiles();
    CreateGameConnection();
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    g_desktopKept.chat = KeptChatGeometry{};
    g_inWorld = false;
    // Colours told apart by value.
    g_optChatColorText = 0x0101;
    g_optChatColorName = 0x0102;
    g_optChatColorOpsText = 0x0201;
    g_optChatColorOpsName = 0x0202;
    g_optChatColorMutedText = 0x0301;
    g_optChatColorMutedName = 0x0302;
    g_optChatColorSelfText = 0x0401;
    g_optChatColorSelfName = 0x0402;
    g_optChatColorSystemMessage = 0x0500;
    g_optChatColorMenuOption = 0x0600;
    platform::OverrideMouseClientPosition(mouse);
  }
  void TearDown() override {
    platform::OverrideMouseClientPosition(nullptr);
    g_inWorld = false;
    TextTest::TearDown();
    SetGameMessageSink(nullptr);
    DestroyConnectionAtExit();
    FreeStringFiles();
  }

  static void handle(const Bytes& wire) {
    Bytes m = testsupport::HandlerForm(wire);
    MessageHandler handler = FindMessageHandler(m[0]);
    ASSERT_NE(handler, nullptr);
    const MessageCostMeter meter(m.data());
    handler(m.data());
  }
  // Event 1005 for the chat name "Me": the window opens.
  ChatWindow* open() {
    handle(ChatEventMessage(1005, u"Me", u""));
    return g_chatWindow;
  }
  static const TextLogEntry& lastLog() { return g_chatWindow->log->entries().back(); }
  std::vector<testsupport::SentChatCommand> commands() const {
    std::vector<testsupport::SentChatCommand> out;
    for (const Bytes& m : sent)
      if (m[0] == 0xB3) out.push_back(testsupport::ReadSentChatCommand(m));
    return out;
  }
  std::string lastCommand() const {
    const auto all = commands();
    if (all.empty()) return "(none)";
    return std::string(1, static_cast<char>(all.back().letter)) + "|" + Narrow(all.back().argument);
  }
  void typeLine(const std::string& text) {
    for (char c : text) g_chatWindow->onKey(static_cast<unsigned char>(c));
    g_chatWindow->onKey(13);
  }
  void send(platform::Msg kind, int x, int y) {
    mouse[0] = x;
    mouse[1] = y;
    MainWndProc(platform::WindowMessage{kind, 0, 0, x, y});
  }
  void click(int x, int y) {
    send(platform::Msg::LButtonDown, x, y);
    send(platform::Msg::LButtonUp, x, y);
  }
  // Clicks the popup's entry of a row (0 the first).
  void pickRow(PopupList* popup, int row) {
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(popup->log, ax, ay);
    click(ax + 5, ay + 5 + 18 * row);
  }

  testsupport::TempDir dir;
  std::vector<Bytes> sent;
  int mouse[2] = {0, 0};
};

TEST_F(ChatTest, OpeningShowsTheTitlesAndTheWelcomeAtTheDefaultPlace) {
  ChatWindow* window = open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->x, 0);
  EXPECT_EQ(window->y, 0);
  EXPECT_EQ(window->width, 640);
  EXPECT_EQ(window->height, 480);
  EXPECT_EQ(Narrow(window->conferenceTitle->entries().back().text), "No conference");
  EXPECT_EQ(Narrow(window->commandTitle->entries().back().text), "Users");
  EXPECT_EQ(Narrow(lastLog().text), "Welcome to the chat.");
  EXPECT_EQ(lastLog().colour, 0x0500);
  // A second 1005 replaces the window.
  handle(ChatEventMessage(1005, u"Other", u""));
  EXPECT_NE(g_chatWindow, nullptr);
  EXPECT_EQ(Narrow(g_chatWindow->chatName), "Other");
  int chats = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) chats += g->isChatWindow() && KZ_IS_VALID(g) ? 1 : 0;
  EXPECT_EQ(chats, 1);
}

TEST_F(ChatTest, OpeningTakesTheKeptPlaceSizeSplitAndMinimizedState) {
  g_desktopKept.chat = KeptChatGeometry{30, 40, 500, 300, 150, 100, 1, 1};
  ChatWindow* window = open();
  EXPECT_EQ(window->width, 500);
  EXPECT_EQ(window->height, 300);
  EXPECT_EQ(window->listColumnWidth, 150);
  EXPECT_EQ(window->lowerHeight, 100);
  EXPECT_EQ(window->columnBoundary(), 350);
  EXPECT_EQ(window->rowBoundary(), 200);
  EXPECT_TRUE(window->minimized);
  EXPECT_EQ(window->normalX, 30);
  EXPECT_EQ(window->normalY, 40);
}

TEST_F(ChatTest, TheOpenersAskForTheChatWithAnEmptyName) {
  Bytes expected(64, 0);
  expected[0] = 0xB5;
  MenuOpenChat();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], expected);
  open();
  MenuOpenChat();  // a window is open: nothing
  EXPECT_EQ(sent.size(), 1u);
  MacroOpenChat();  // the macro asks in any case
  EXPECT_EQ(sent.size(), 2u);
}

struct EventCase {
  uint16_t event;
  std::u16string first, second;
  std::string line;
  int colour, nameColour, nameFirst, nameLast;
};

TEST_F(ChatTest, EventsAddTheirLinesInTheirColours) {
  const EventCase cases[] = {
      // An event's text is number + 20: event 3's has its own words, the others show the arguments.
      {3, u"Ann", u"", "Ann has left.", 0x0500, 0x0500, -1, -1},
      {5, u"x", u"y", "x y", 0x0500, 0x0500, -1, -1},
      {41, u"a", u"", "a ", 0x0500, 0x0500, -1, -1},
      {37, u"0Bob", u"hi", "Bob: hi", 0x0101, 0x0102, 0, 2},
      {37, u"1Ann", u"hi", "Ann: hi", 0x0201, 0x0202, 0, 2},
      {38, u"2Cy", u"hush", "Cy says: hush", 0x0301, 0x0302, 0, 1},
      {38, u"3Dee", u"ok", "Dee says: ok", 0x0201, 0x0202, 0, 2},
      {37, u"2Me", u"mine", "Me: mine", 0x0401, 0x0402, 0, 1},  // the player's own name: self colours
      {39, u"0Eve", u"psst", "Eve whispers: psst", 0x0101, 0x0102, 0, 2},
      {37, u"", u"nobody", ": nobody", 0x0101, 0x0102, -1, -1},  // an empty speaker: status 0, no name
      {37, u"x", u"no digit", ": no digit", 0x0101, 0x0102, -1, -1},
      {0, u"a", u"b", "Error", 0x0101, 0x0102, -1, -1},
      {500, u"a", u"b", "Error", 0x0101, 0x0102, -1, -1},
      {1002, u"a", u"b", "Error", 0x0101, 0x0102, -1, -1},
      {1010, u"a", u"b", "Error", 0x0101, 0x0102, -1, -1},
  };
  open();
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.event);
    handle(ChatEventMessage(c.event, c.first, c.second));
    EXPECT_EQ(Narrow(lastLog().text), c.line);
    EXPECT_EQ(lastLog().colour, c.colour);
    EXPECT_EQ(lastLog().highlightColour, c.nameColour);
    EXPECT_EQ(lastLog().highlightStart, c.nameFirst);
    EXPECT_EQ(lastLog().highlightEnd, c.nameLast);
  }
}

TEST_F(ChatTest, EventsWithoutAWindowAreDropped) {
  handle(ChatEventMessage(37, u"0Bob", u"hi"));
  handle(ChatLineMessage(0, u"hello"));
  handle(ChatEventMessage(1000, u"Lobby", u"0"));
  EXPECT_EQ(g_chatWindow, nullptr);
  EXPECT_TRUE(sent.empty());
}

TEST_F(ChatTest, UsersAreListedUpdatedAndRemoved) {
  open();
  handle(ChatEventMessage(1006, u"1Ann", u""));
  handle(ChatEventMessage(1006, u"0Bob", u""));
  handle(ChatEventMessage(1006, u"2Cy", u""));
  handle(ChatEventMessage(1006, u"3Dee", u""));
  handle(ChatEventMessage(1006, u"0Ann", u""));  // Ann loses her status
  const auto& users = g_chatWindow->userList->entries();
  ASSERT_EQ(users.size(), 4u);
  const std::pair<std::string, int> expected[] = {{"Ann", 0x0102}, {"Bob", 0x0102}, {"Cy", 0x0302}, {"Dee", 0x0202}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Narrow(users[i].text), expected[i].first);
    EXPECT_EQ(users[i].colour, expected[i].second);
  }
  handle(ChatEventMessage(1007, u"Bob", u""));
  EXPECT_EQ(users.size(), 3u);
  handle(ChatEventMessage(3, u"Cy", u""));  // left, with its line
  EXPECT_EQ(users.size(), 2u);
  EXPECT_EQ(Narrow(lastLog().text), "Cy has left.");
  handle(ChatEventMessage(1009, u"Lobby", u""));
  EXPECT_EQ(Narrow(g_chatWindow->conferenceTitle->entries().back().text), "Lobby");
  EXPECT_EQ(Narrow(lastLog().text), "You joined Lobby.");
  handle(ChatEventMessage(1008, u"", u""));
  EXPECT_TRUE(users.empty());
  EXPECT_EQ(Narrow(g_chatWindow->conferenceTitle->entries().back().text), "No conference");
  EXPECT_EQ(g_chatWindow->conferenceTitle->entries().back().colour, 0x0600);
}

TEST_F(ChatTest, ConferencesKeepOneEntryWithTheNewestPasswordFlag) {
  open();
  handle(ChatEventMessage(1000, u"Lobby", u"0"));
  handle(ChatEventMessage(1000, u"Den", u"1"));
  handle(ChatEventMessage(1000, u"Lobby", u"1"));
  const auto& list = g_chatWindow->conferences;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(Narrow(list[0].first), "New conference...");
  EXPECT_EQ(Narrow(list[1].second), "/join \"Lobby\" ");
  EXPECT_EQ(Narrow(list[2].second), "/join \"Den\" ");
  handle(ChatEventMessage(1000, u"Lobby", u"0"));
  EXPECT_EQ(Narrow(list[1].second), "/join \"Lobby\"$");
  handle(ChatEventMessage(1001, u"Lobby", u""));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(Narrow(list[1].first), "Den");
  handle(ChatEventMessage(1001, u"New conference...", u""));  // entry 0 stays
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(ChatTest, TypedLinesSendTheirCommandLetterAndArgument) {
  const struct {
    std::string typed;
    std::string sent;
  } cases[] = {
      {"hello there", "a|hello there"},
      {"/join Lobby", "b|Lobby"},
      {"/JOIN  Lobby", "b| Lobby"},   // one blank goes
      {"/joinX", "b|X"},              // the word's last character is not compared
      {"/msg Bob hi", "e|Bob hi"},
      {"/leave", "v|"},
      {"/quit", "z|"},
      {"/emote waves", "A|waves"},
      {"/jo", "a|/jo"},               // shorter than a word: no command
      {"(not a command)", "a|(not a command)"},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    typeLine(c.typed);
    EXPECT_EQ(lastCommand(), c.sent);
  }
}

TEST_F(ChatTest, ALineGoesOutAsTheseBytesInTheSpeechLanguage) {
  open();
  // The client's speech language (the translation client's), whatever the interface language is.
  for (const char* language : {"enu", "deu"}) {
    SetSpeechLanguage(language);
    typeLine("/join Lo");
    ASSERT_FALSE(sent.empty());
    const Bytes expected{0xB3, 0x00, 0x0F, uint8_t(language[0]), uint8_t(language[1]), uint8_t(language[2]), 0,
                         0x00, 'b', 0x00, 'L', 0x00, 'o', 0x00, 0x00};
    EXPECT_EQ(sent.back(), expected) << language;
  }
  SetSpeechLanguage("");
}

TEST_F(ChatTest, ChatLinesShowInTheirStatusColours) {
  open();
  const std::pair<uint16_t, int> cases[] = {{0, 0x0101}, {1, 0x0201}, {2, 0x0301}, {3, 0x0201},
                                            {4, 0x0401}, {5, 0x0500}, {9, 0x0101}};
  for (const auto& [status, colour] : cases) {
    handle(ChatLineMessage(status, u"line"));
    EXPECT_EQ(Narrow(lastLog().text), "line");
    EXPECT_EQ(lastLog().colour, colour);
    EXPECT_EQ(lastLog().highlightStart, -1);
  }
  // A line cut short by the message's end keeps what arrived.
  Bytes cut = ChatLineMessage(0, u"abcdef");
  cut.resize(cut.size() - 6);
  cut[2] = static_cast<uint8_t>(cut.size());
  handle(cut);
  EXPECT_EQ(Narrow(lastLog().text), "abcd");
}

// With the data set's chat colours every line and name the chat shows reads on the black it stands
// on: in the log each status's line (its speaker in the name colour) and the system's welcome, in the
// user list each status's name. Every ink a control shows stands at a contrast of at least 4.5:1
// (relative luminance, as the accessibility guidelines count it) with the control's own colour.
TEST_F(ChatTest, WithTheDataSetsColoursEveryLineAndNameReads) {
  // The client's own colours first, then what the data set's settings file says of them.
  for (const char16_t* key : {u"ChatColorSelfText", u"ChatColorSelfName", u"ChatColorOpsText", u"ChatColorOpsName",
                              u"ChatColorMutedText", u"ChatColorMutedName", u"ChatColorText", u"ChatColorName",
                              u"ChatColorSystemMessage", u"ChatColorTextBackground", u"ChatColorUserListBackground"})
    SetColorOption(WideString(key), GetColorOptionDefault(WideString(key)));
  std::string lines;
  for (const std::string& line : datagen::SampleConfigLines())
    if (line.rfind("ChatColor", 0) == 0) lines += line + "\r\n";
  ASSERT_TRUE(datagen::WriteTextFile(dir.path(), "chat.cfg", lines));
  ASSERT_TRUE(ReadConfigFile("chat.cfg", false));
  open();
  // Statuses 0 to 3, and the player's own name (the self colours).
  for (const char16_t* user : {u"0Nel", u"1Ada", u"2Cy", u"3Dee", u"0Me"}) {
    handle(ChatEventMessage(1006, user, u""));
    handle(ChatEventMessage(37, user, u"hello"));
  }
  presentWindows();
  const auto light = [](uint16_t c) {
    double sum = 0;
    for (const auto& [shift, weight] : {std::pair{10, 0.2126}, {5, 0.7152}, {0, 0.0722}}) {
      const double v = (c >> shift & 31) / 31.0;
      sum += weight * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum + 0.05;
  };
  // The resize grips stand over the controls' corners: pictures, not text.
  const auto onGrip = [](int x, int y) {
    for (const Gump* grip : {static_cast<Gump*>(g_chatWindow->windowGrip), static_cast<Gump*>(g_chatWindow->splitGrip)}) {
      int gx = 0, gy = 0;
      GetGumpAbsolutePosition(grip, gx, gy);
      if (x >= gx && x < gx + grip->width && y >= gy && y < gy + grip->height) return true;
    }
    return false;
  };
  // The log: the welcome and each line's text and name (nine inks); the user list: the plain, the
  // operators' and the muted names (three).
  const struct {
    const char* name;
    const TextLogControl* control;
    size_t inks;
  } controls[] = {{"log", g_chatWindow->log, 9}, {"user list", g_chatWindow->userList, 3}};
  for (const auto& [name, control, inks] : controls) {
    SCOPED_TRACE(name);
    int left = 0, top = 0;
    GetGumpAbsolutePosition(control, left, top);
    std::map<uint16_t, int> colours;
    for (int y = top; y < top + control->height; ++y)
      for (int x = left; x < left + control->width; ++x)
        if (!onGrip(x, y)) ++colours[shownPixel(x, y)];
    const uint16_t ground =
        std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    EXPECT_EQ(colours.size(), inks + 1) << "inks drawn besides the ground";
    for (const auto& [ink, count] : colours) {
      if (ink == ground) continue;
      const double a = light(ink), b = light(ground);
      EXPECT_GE(std::max(a, b) / std::min(a, b), 4.5) << std::hex << "ink 0x" << ink << " on 0x" << ground;
    }
  }
}

TEST_F(ChatTest, TheNewConferencePromptSendsTheNameAndPassword) {
  open();
  for (const bool withPassword : {true, false}) {
    g_chatWindow->onCommand(0);
    ASSERT_NE(g_chatWindow->conferencePopup, nullptr);
    pickRow(g_chatWindow->conferencePopup, 0);
    EXPECT_EQ(g_chatWindow->conferencePopup, nullptr);
    ChatPromptDialog* prompt = nullptr;
    for (Gump* g = g_gumpListHead; g; g = g->next)
      if (auto* p = dynamic_cast<ChatPromptDialog*>(g); p && KZ_IS_VALID(g)) prompt = p;
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(Narrow(prompt->titleLog->entries().back().text), "New conference");
    ASSERT_NE(prompt->secondInput, nullptr);
    for (char c : std::string("Den")) prompt->onKey(c);
    prompt->focusedInput = prompt->secondInput;
    prompt->secondInput->caret = 0;
    if (withPassword)
      for (char c : std::string("pw")) prompt->onKey(c);
    prompt->onCommand(1);
    EXPECT_EQ(lastCommand(), withPassword ? "c|Den{pw}" : "c|Den");
  }
}

TEST_F(ChatTest, AConferenceEntryJoinsAtOnceOrWaitsForItsPassword) {
  open();
  handle(ChatEventMessage(1000, u"Lobby", u"0"));
  handle(ChatEventMessage(1000, u"Den", u"1"));
  g_chatWindow->onCommand(0);
  pickRow(g_chatWindow->conferencePopup, 1);
  EXPECT_EQ(lastCommand(), "b|\"Lobby\"");
  g_chatWindow->onCommand(0);
  pickRow(g_chatWindow->conferencePopup, 2);
  EXPECT_EQ(lastCommand(), "b|\"Lobby\"");  // waits for the password
  EXPECT_EQ(Narrow(g_chatWindow->entryLine->lastLineText()), "/join \"Den\" ");
  typeLine("secret");
  EXPECT_EQ(lastCommand(), "b|\"Den\" secret");
}

TEST_F(ChatTest, CommandMenuItemsSendAtOnceOrAskForTheirArgument) {
  open();
  // "List the conferences" (its word ends in "$") goes at once.
  g_chatWindow->onCommand(1);
  ASSERT_NE(g_chatWindow->commandPopup, nullptr);
  EXPECT_EQ(g_chatWindow->commandPopup->x, g_chatWindow->columnBoundary());
  pickRow(g_chatWindow->commandPopup, 4);
  EXPECT_EQ(lastCommand(), "q|");
  // "Who is" asks with the second argument prompt title, and sends with "$".
  g_chatWindow->onCommand(1);
  pickRow(g_chatWindow->commandPopup, 1);
  ChatPromptDialog* prompt = nullptr;
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (auto* p = dynamic_cast<ChatPromptDialog*>(g); p && KZ_IS_VALID(g)) prompt = p;
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->value, 3);
  EXPECT_EQ(Narrow(prompt->titleLog->entries().back().text), "Who is");
  for (char c : std::string("Bob")) prompt->onKey(c);
  prompt->onKey(13);  // Enter confirms
  EXPECT_EQ(lastCommand(), "h|Bob");
  // The first item waits for more typing after its argument.
  const size_t before = sent.size();
  g_chatWindow->onCommand(1);
  pickRow(g_chatWindow->commandPopup, 0);
  prompt = nullptr;
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (auto* p = dynamic_cast<ChatPromptDialog*>(g); p && KZ_IS_VALID(g)) prompt = p;
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(Narrow(prompt->titleLog->entries().back().text), "Private line to");
  for (char c : std::string("Ann")) prompt->onKey(c);
  prompt->onCommand(1);
  EXPECT_EQ(sent.size(), before);
  EXPECT_EQ(Narrow(g_chatWindow->entryLine->lastLineText()), "/msg Ann ");
  // Cancel sends nothing.
  g_chatWindow->onCommand(1);
  pickRow(g_chatWindow->commandPopup, 3);
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (auto* p = dynamic_cast<ChatPromptDialog*>(g); p && KZ_IS_VALID(g)) prompt = p;
  prompt->onCommand(0);
  EXPECT_EQ(sent.size(), before);
}

TEST_F(ChatTest, AUserRowStartsAPrivateLineOrAddsTheName) {
  open();
  handle(ChatEventMessage(1006, u"0Bob", u""));
  handle(ChatEventMessage(1006, u"0Ann", u""));
  g_chatWindow->onChildEvent(u"Bob", g_chatWindow->userList);
  EXPECT_EQ(Narrow(g_chatWindow->entryLine->lastLineText()), "/msg Bob ");
  g_chatWindow->onChildEvent(u"Ann", g_chatWindow->userList);
  EXPECT_EQ(Narrow(g_chatWindow->entryLine->lastLineText()), "/msg Bob Ann");
  EXPECT_EQ(g_keyboardFocusGump, g_chatWindow);
}

TEST_F(ChatTest, TheChatNamePromptSendsTheName) {
  handle(ChatEventMessage(1003, u"", u""));
  ChatPromptDialog* prompt = nullptr;
  for (Gump* g = g_gumpListHead; g; g = g->next)
    if (auto* p = dynamic_cast<ChatPromptDialog*>(g); p && KZ_IS_VALID(g)) prompt = p;
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->secondInput, nullptr);
  EXPECT_EQ(prompt->x, 320 - 100);
  for (char c : std::string("Me")) prompt->onKey(c);
  prompt->onKey(13);
  ASSERT_EQ(sent.size(), 1u);
  Bytes expected(64, 0);
  expected[0] = 0xB5;
  expected[3] = 'M';
  expected[5] = 'e';
  EXPECT_EQ(sent[0], expected);
}

TEST_F(ChatTest, ClosingInTheWorldTellsTheServer) {
  open();
  g_chatWindow->destroy();
  EXPECT_EQ(g_chatWindow, nullptr);
  EXPECT_TRUE(commands().empty());  // not in the world
  open();
  g_inWorld = true;
  handle(ChatEventMessage(1004, u"", u""));
  EXPECT_EQ(g_chatWindow, nullptr);
  EXPECT_EQ(lastCommand(), "X|");
}

TEST_F(ChatTest, APrivateLineMarksTheMinimizedBarOnce) {
  ChatWindow* window = open();
  window->minimizeButton->callback(*window);
  ASSERT_TRUE(window->minimized);
  const Bitmap16& bar = *window->layers[1].bitmap;
  const std::vector<uint16_t> plain = bar.pixels;
  handle(ChatEventMessage(39, u"0Eve", u"psst"));
  EXPECT_NE(bar.pixels, plain);
  EXPECT_TRUE(window->privateLineMarked);
  const std::vector<uint16_t> marked = bar.pixels;
  handle(ChatEventMessage(39, u"0Eve", u"again"));
  EXPECT_EQ(bar.pixels, marked);
  // A double click restores the window and the plain bar.
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(window, ax, ay);
  click(ax + 3, ay + 3);
  click(ax + 3, ay + 3);
  EXPECT_FALSE(window->minimized);
  EXPECT_FALSE(window->privateLineMarked);
  EXPECT_EQ(bar.pixels, plain);
}

// Minimized by its own button in the world, the chat is a bar that says what it is, clear of the
// menubar that stays in front of it; with a private line waiting, the bar says that.
TEST_F(ChatTest, TheMinimizedChatNamesItselfClearOfTheMenuBar) {
  g_inWorld = true;
  g_optDisableMenubar = 0;
  ChatWindow* window = open();
  presentWindows();
  ASSERT_NE(g_menuBar, nullptr);
  int x = 0, y = 0;
  GetGumpAbsolutePosition(window->minimizeButton, x, y);
  click(x + window->minimizeButton->width / 2, y + window->minimizeButton->height / 2);
  ASSERT_TRUE(window->minimized);
  const auto shownWord = [&](const std::string& word) {
    presentWindows();
    int left = 0, top = 0;
    GetGumpAbsolutePosition(window, left, top);
    const Bitmap16& bar = *window->layers[1].bitmap;
    return datagen::FindReadingText([this](int px, int py) { return shownPixel(px, py); }, left, top,
                                    left + bar.width, top + bar.height, word);
  };
  for (const char* word : {"Chat", "New chat"}) {
    SCOPED_TRACE(word);
    if (std::string(word) == "New chat") handle(ChatEventMessage(39, u"0Eve", u"psst"));
    const datagen::ReadingTextSeen seen = shownWord(word);
    EXPECT_GE(window->y, kMenuBarHeight) << "the bar stands under the menubar";
    ASSERT_TRUE(seen.found) << "the minimized bar at (" << window->x << "," << window->y << ") shows no word";
    EXPECT_GE(seen.contrast, 4.5);
  }
}

TEST_F(ChatTest, ResizingMovesTheColumnsAndTheSplit) {
  ChatWindow* window = open();
  window->resize(400, 300, 0);
  EXPECT_EQ(window->columnBoundary(), 200);
  EXPECT_EQ(window->rowBoundary(), 180);
  // The user list ends at the right edge's strip, the entry line begins below the split's.
  EXPECT_EQ(window->userList->x + window->userList->width, 400 - GumpArtSize(2701).w);
  EXPECT_EQ(window->entryLine->y, 180 + GumpArtSize(2700).h);
  window->resize(300, 250, 1);  // the point becomes the split
  EXPECT_EQ(window->listColumnWidth, 100);
  EXPECT_EQ(window->lowerHeight, 50);
  EXPECT_EQ(window->width, 400);
  EXPECT_EQ(window->log->x + window->log->width, 300);
  window->resize(20, 40, 0);  // the boundaries keep their least values
  EXPECT_EQ(window->columnBoundary(), 34);
  EXPECT_EQ(window->rowBoundary(), 90);
}

// The chat as the demo server opens it: its answer to the chat request (the window, the conference
// "Lobby", joined) comes through the socket, and the conference title shows "Lobby" inside its row.
class ChatOverTheSocketTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    testsupport::ResetNetwork();
    server.setPump([] { PollNetwork(); });
    ASSERT_NE(testsupport::ConnectClient(server, true), nullptr);
    testsupport::RecordMessages({0x73});
  }
  void TearDown() override {
    testsupport::RestoreHandlers();
    testsupport::ResetNetwork();
    ChatTest::TearDown();
  }
  // The messages, then a ping the test records: once it is handled, so are they.
  void deliver(const std::vector<Bytes>& messages) {
    testsupport::g_handled.clear();
    for (const Bytes& m : messages) ASSERT_TRUE(server.send(m));
    ASSERT_TRUE(server.send({0x73, 0x01}));
    ASSERT_TRUE(testsupport::PollUntil([] { return !testsupport::g_handled.empty(); }));
  }
  testsupport::LoopbackServer server;
};

TEST_F(ChatOverTheSocketTest, TheConferenceTitleShowsLobbyInsideItsRow) {
  Bytes request(64, 0);
  request[0] = 0xB5;  // the chat asked for with an empty name, as the menubar and F4 ask
  testsupport::ChatServer chat;
  std::string log;
  deliver(chat.answer(request, log));
  ASSERT_NE(g_chatWindow, nullptr);
  const TextLogControl* title = g_chatWindow->conferenceTitle;
  int left = 0, top = 0;
  GetGumpAbsolutePosition(title, left, top);
  presentWindows();
  // The title's text colour inside its row, and nowhere in the window's rows above or below it.
  int inside = 0, outside = 0;
  for (int y = g_chatWindow->y; y < g_chatWindow->y + g_chatWindow->height; ++y) {
    for (int x = left; x < left + title->width; ++x) {
      if (shownPixel(x, y) != g_optChatColorMenuOption) continue;
      (y >= top && y < top + title->height ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, 10) << "no glyphs of \"Lobby\" in the title row";
  EXPECT_EQ(outside, 0);
}

TEST(ChatTexts, PlaceholdersTakeTheirArguments) {
  const struct {
    std::u16string pattern;
    std::string out;
    int first, last;
  } cases[] = {
      {u"%1 said %2", "Ann said hi", 0, 2},
      {u"[%1]", "[Ann]", 1, 3},
      {u"%x and %9", "hi and hi", -1, -1},
      {u"ends %", "ends ", -1, -1},
      {u"%1%", "Ann", 0, 2},
      {u"100%%", "100hi", -1, -1},
      {u"", "", -1, -1},
  };
  for (const auto& c : cases) {
    ChatNameRange range;
    EXPECT_EQ(Narrow(FormatChatPattern(c.pattern, u"Ann", u"hi", &range)), c.out);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
  }
}

}  // namespace
