// The keys after the window holding them went from the player's sight: the player clicks into the
// chat's entry line, then the chat is minimized, by its own button or by a macro key. What the player
// types then shows in the speech line at the foot of the game area, with its caret, and Enter speaks
// it to those nearby (0xAD) instead of sending it to the chat conference (0xB3). The same for the
// fields of windows whose minimized form is a picture of their own (the options window's macro key,
// the server's name query, the help window's search): the field the player typed into goes with its
// window. Driven by the user's hand through the window procedure; seen in the presented frame and in
// the bytes the server gets.
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/minimize.h"
#include "gump/text_log.h"
#include "gump/unicode_input_control.h"
#include "l10n/language.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "shell/world_pointer_fixture.h"
#include "support/chat_messages.h"
#include "support/screen_text.h"
#include "support/message_writer.h"
#include "text/chat_window.h"
#include "text/help.h"
#include "text/macros.h"
#include "text/speech_line.h"
#include "text/speech_messages.h"
#include "windows/options_gump.h"
#include "windows/string_query_gump.h"

namespace pointer_test {
namespace {

constexpr int kTypedSpeechFont = 3;
constexpr uint16_t kTypedSpeechHue = 0x0034;

class KeysAfterMinimizeTest : public WorldPointerTest {
 public:
  using WorldPointerTest::click;
  using WorldPointerTest::handle;
  void SetUp() override {
    WorldPointerTest::SetUp();
    m_unicode = std::make_unique<testsupport::SampleUnicodeFonts>();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
    g_speechHue = kTypedSpeechHue;
    g_speechFont = kTypedSpeechFont;
    g_optUnicodeSpeech = 0;
    g_inWorld = true;
    g_speechLineEnabled = true;  // in the world: the macros act on the windows, the line shows
    CreateSpeechLine();
    EnableSpeechLine(true);
    g_speechLine->refresh();
    m_screen = std::make_unique<testsupport::PresentedScreen>();
  }
  void TearDown() override {
    StopMacro();
    g_macroList = nullptr;
    m_screen.reset();
    EnableSpeechLine(false);
    DestroySpeechLine();
    g_inWorld = false;
    DestroyAllGumps();
    FreeFonts();
    LoadHuesFrom({});
    m_unicode.reset();
    WorldPointerTest::TearDown();
  }

  // Characters as the keyboard types them, through the window procedure.
  void type(const std::u16string& text) {
    for (char16_t c : text) platform::PostWindowMessage({Msg::Char, static_cast<uint32_t>(c), 1});
    EXPECT_FALSE(DispatchWindowMessages().has_value());
  }
  void pressKey(uint32_t key) {
    platform::PostWindowMessage({Msg::KeyDown, key, 1});
    platform::PostWindowMessage({Msg::KeyUp, key, 0xC0000001});
    EXPECT_FALSE(DispatchWindowMessages().has_value());
  }
  // Letters and Enter as the keyboard sends them: each key down, its character, the key up.
  void typeKeys(const std::string& text) {
    for (char c : text) {
      const uint32_t key = c == '\r' ? uint32_t{platform::kVkReturn} : static_cast<uint32_t>(std::toupper(c));
      platform::PostWindowMessage({Msg::KeyDown, key, 1});
      platform::PostWindowMessage({Msg::Char, static_cast<uint32_t>(c), 1});
      platform::PostWindowMessage({Msg::KeyUp, key, 0xC0000001});
    }
    EXPECT_FALSE(DispatchWindowMessages().has_value());
  }
  // 0xAD as it leaves: id, length, type 0, hue, font, language, the text in UTF-16 and a 0.
  static Bytes speech(const std::string& text) {
    const size_t length = 12 + 2 * text.size() + 2;
    Bytes m{0xAD, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0,
            static_cast<uint8_t>(kTypedSpeechHue >> 8), static_cast<uint8_t>(kTypedSpeechHue), 0, kTypedSpeechFont};
    const char* language = GetLanguageCode();
    for (int i = 0; i < 4; ++i) m.push_back(i < 3 ? static_cast<uint8_t>(language[i]) : 0);
    for (char c : text) m.insert(m.end(), {0, static_cast<uint8_t>(c)});
    m.insert(m.end(), {0, 0});
    return m;
  }
  // Whether the foot of the game area shows the line, caret and all, in the speech hue.
  ::testing::AssertionResult speechLineShows(const std::string& line) {
    m_screen->take();
    const Rect foot{0, g_gameWindowSize.height - 40, g_gameWindowSize.width, g_gameWindowSize.height};
    if (m_screen->showsWhole(testsupport::AsciiTextPicture(kTypedSpeechFont, kTypedSpeechHue, line), foot)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the foot of the game area does not show \"" << line << "\"";
  }

  std::unique_ptr<testsupport::SampleUnicodeFonts> m_unicode;
  std::unique_ptr<testsupport::PresentedScreen> m_screen;
};

TEST_F(KeysAfterMinimizeTest, WhatThePlayerTypesAfterTheChatIsMinimizedIsSpeech) {
  // Kept past the test: the fixture lets go of the list at its end.
  static MacroRecord minimize;
  minimize.keyCode = 'M';
  minimize.actionCount = 1;
  minimize.actions[0] = MacroAction{10, 6, u""};  // minimize the chat
  g_macroList = &minimize;
  const struct {
    const char* how;
    std::function<void(KeysAfterMinimizeTest&, ChatWindow&)> minimize;
  } cases[] = {
      {"by its minimize button",
       [](KeysAfterMinimizeTest& t, ChatWindow& chat) {
         int x = 0, y = 0;
         ASSERT_TRUE(pointOn(chat.minimizeButton, x, y));
         t.click(x, y);
       }},
      {"by a macro key",
       [](KeysAfterMinimizeTest& t, ChatWindow&) {
         t.pressKey('M');
         for (int i = 0; i < 5; ++i) StepMacro();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("the chat minimized ") + c.how);
    handle(testsupport::ChatEventMessage(1005, u"Me", u""));
    ChatWindow* chat = g_chatWindow;
    ASSERT_NE(chat, nullptr);
    MoveGumpTo(chat, 200, 100, 1, 0);
    int x = 0, y = 0;
    ASSERT_TRUE(pointOn(chat->entryLine, x, y));
    click(x, y);
    tick(33);
    // Into the chat: the speech line shows no caret while the chat has the keys.
    ASSERT_FALSE(speechLineShows("_")) << "the chat took the keys";
    c.minimize(*this, *chat);
    tick(33);
    ASSERT_TRUE(chat->minimized);
    sent.clear();
    type(u"hi");
    EXPECT_TRUE(speechLineShows("hi_"));
    type(u"\r");
    EXPECT_EQ(sentWithId(0xB3), std::vector<Bytes>{}) << "nothing to the conference";
    EXPECT_EQ(sentWithId(0xAD), std::vector<Bytes>{speech("hi")});
    EXPECT_TRUE(speechLineShows("_"));
    chat->destroy();
    FreeDeadGumps();
    tick(33);
  }
}

// The windows a player types into whose minimized form is a picture of their own, not a bar of the
// window's children: the player clicks into the field, the window is minimized (no player's action
// does it today; the desktop restores the options window minimized), and what the player types then
// is speech, not a macro's key, an answer to the server or a search.
TEST_F(KeysAfterMinimizeTest, WhatThePlayerTypesAfterAWindowWithAFieldIsMinimizedIsSpeech) {
  const struct {
    const char* window;
    // Opens the window and clicks into its field; returns the window and the field.
    std::function<std::pair<Gump*, Gump*>(KeysAfterMinimizeTest&)> open;
  } cases[] = {
      {"the options window's macro key",
       [](KeysAfterMinimizeTest& t) -> std::pair<Gump*, Gump*> {
         auto* options = static_cast<OptionsGump*>(OpenGumpByType(nullptr, 5000, nullptr, 0));
         if (!options) return {};
         int x = 0, y = 0;
         GetGumpAbsolutePosition(options, x, y);
         t.click(x + 10 + 5, y + 45 + 4 * 66 + 5);  // the macro tab
         if (!pointOn(options->keyCaptureField, x, y)) return {options, nullptr};
         t.click(x, y);
         return {options, options->keyCaptureField};
       }},
      {"the server's name query",
       [](KeysAfterMinimizeTest& t) -> std::pair<Gump*, Gump*> {
         Bytes query{0xAB, 0, 0};
         testsupport::Put32(query, 0x00000700);
         testsupport::Put16(query, 7);
         const std::string question = "What is your name?";
         testsupport::Put16(query, static_cast<uint32_t>(question.size() + 1));
         query.insert(query.end(), question.begin(), question.end());
         query.insert(query.end(), {0, 1, 1});  // may cancel, a text
         testsupport::Put32(query, 20);
         testsupport::Put16(query, 0);
         t.handle(testsupport::WithLength(query));
         Gump* found = nullptr;
         for (Gump* g = g_gumpListHead; g; g = g->next)
           if (std::string(g->typeName()) == "Stringquery gump") found = g;
         // Its field takes the keys as it opens.
         auto* window = static_cast<StringQueryGump*>(found);
         return {window, window ? window->field : nullptr};
       }},
      {"the help window's search",
       [](KeysAfterMinimizeTest& t) -> std::pair<Gump*, Gump*> {
         t.pressKey(platform::kVkF1);
         auto* help = static_cast<ContextHelpGump*>(g_contextHelpGump.get());
         int x = 0, y = 0;
         if (!help || !pointOn(help->searchButton, x, y)) return {help, nullptr};
         t.click(x, y);
         return {help, help->searchEntry};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const auto [window, field] = c.open(*this);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(field, nullptr);
    tick(33);
    ASSERT_EQ(g_keyboardFocusGump, field) << "the field took the keys";
    MinimizeGump(window);
    tick(33);
    sent.clear();
    typeKeys("hi");
    EXPECT_TRUE(speechLineShows("hi_"));
    typeKeys("\r");
    EXPECT_EQ(sentWithId(0xAD), std::vector<Bytes>{speech("hi")});
    EXPECT_EQ(sentWithId(0xAC), std::vector<Bytes>{}) << "no answer to the query";
    EXPECT_TRUE(speechLineShows("_"));
    window->destroy();
    FreeDeadGumps();
    tick(33);
  }
}

}  // namespace
}  // namespace pointer_test
