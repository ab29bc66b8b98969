// The speech line as the player uses it: what typing shows at the bottom-left of the game area, the
// bytes Enter sends (speech, prompt answers, party and console commands), the history keys and the
// limits of the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/system_text.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/waiting_gump.h"
#include "l10n/language.h"
#include "login/login_relay.h"
#include "net/connection.h"
#include "net/party_messages.h"
#include "platform/keys.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "text/bark_gump.h"
#include "text/journal.h"
#include "text/speech_line.h"
#include "text/speech_messages.h"
#include "text/speech_throttle.h"
#include "view/view_fixture.h"
#include "windows/party.h"
#include "windows/party_gump.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;

// Fixture for the tests of the line: each test gets a fresh world, a game area of 800 by 600,
// sample fonts and hues, an empty journal and an enabled speech line. A test feeds characters
// through type() or ctrl(), then compares the messages gathered in sent, the picture checked by
// shows() or the journal text from newestLine().
class SpeechLineTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The game area is exactly as tall as the screen; shows() relies on this when it expects the
    // line's bottom edge at row 600.
    viewtest::ResetView({800, 600}, {800, 600});
    g_optDisableMenubar = 1;
    InitGumpSystem();
    // All ten fonts start as the same sample, so text measures alike in each of them until a test
    // loads a different one.
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
    InitJournal();
    g_showSystemMessageHook = ShowAsciiSystemText;
    g_speechHue = 0x0034;
    g_emoteHue = 0x0021;
    g_speechFont = 3;
    g_optSpamLimit = 1000;
    // The counter and its refill time start afresh against the fixture's clock, so bytes spoken in
    // one test are not charged to the next.
    g_speechByteCounter = 0;
    g_speechLastRefill = worldtest::g_now;
    g_gmChannel = 0;
    g_speechHistoryWrite = 0;
    // A prompt left pending would take the next Enter as its answer instead of speech, so it is
    // cleared here and again in TearDown.
    g_pendingPrompt = {};
    CreateSpeechLine();
    EnableSpeechLine(true);
    line = g_speechLine;
  }
  void TearDown() override {
    // The line goes first, while the gump system, journal and fonts it works with still stand; the
    // world, set up first, goes last.
    DestroySpeechLine();
    EnableSpeechLine(false);
    platform::OverrideKeyModifiers(nullptr);
    g_showSystemMessageHook = nullptr;
    g_optIgnoreGuildChat = 0;
    g_optUnicodeSpeech = 0;
    g_optDisableMenubar = 0;
    g_pendingPrompt = {};
    DestroyAllGumps();
    FreeDeadGumps();
    ShutdownGumpSystem();
    FreeJournal();
    FreeFonts();
    viewtest::ResetView();
    WorldTest::TearDown();
  }

  void type(const std::string& text) {
    // The cast keeps codes above 127 positive; a plain char may be signed and would reach
    // handleChar as a negative number.
    for (char c : text) line->handleChar(static_cast<unsigned char>(c));
  }
  void ctrl(char key) {
    // The override points at this local, so it has to be cleared before the function returns. The
    // character that follows is the key's place in the alphabet: 'Q' gives 81 - 65 + 1 = 17.
    platform::KeyModifiers mods;
    mods.ctrl = true;
    platform::OverrideKeyModifiers(&mods);
    line->handleKeyDown(static_cast<uint32_t>(key), 0);
    platform::OverrideKeyModifiers(nullptr);
    line->handleChar(key - 'A' + 1);  // the control character Windows makes of it
  }
  // 0xAD as it leaves: id, length, type, hue, font 3, language, the text in UTF-16 and a 0.
  static Bytes speech(uint8_t type, uint16_t hue, const std::string& text, uint8_t font = 3) {
    // Twelve bytes come before the text (id 1, length 2, type 1, hue 2, font 2, language 4), then
    // two per character and two for the closing 0. "hello" makes 12 + 10 + 2 = 24.
    const size_t length = 12 + 2 * text.size() + 2;
    Bytes m{0xAD, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), type,
            static_cast<uint8_t>(hue >> 8), static_cast<uint8_t>(hue), 0, font};
    const char* language = GetLanguageCode();
    // Three letters of the language code are sent and the fourth byte is a 0.
    for (int i = 0; i < 4; ++i) m.push_back(i < 3 ? static_cast<uint8_t>(language[i]) : 0);
    for (char c : text) m.insert(m.end(), {0, static_cast<uint8_t>(c)});
    m.insert(m.end(), {0, 0});
    return m;
  }
  // The line's picture against the text drawn on its own in the hue.
  ::testing::AssertionResult shows(const std::string& expected, int hue, int font = 3) {
    SpeechLineGump* g = line->gump();
    if (!g) return ::testing::AssertionFailure() << "no line shown";
    int w = 0, h = 0, baseline = 0;
    MeasureAsciiText(font, expected.c_str(), &w, &h, &baseline);
    // A picture is expected to be at least 2 wide and 1 high, even where the text measures
    // smaller.
    w = std::max(w, 2);
    h = std::max(h, 1);
    if (g->width != w || g->height != h) {
      return ::testing::AssertionFailure() << "size " << g->width << "x" << g->height << ", wanted " << w << "x"
                                           << h << " for \"" << expected << "\"";
    }
    // The line hangs from the bottom-left corner, so its top depends on the text's height: a
    // picture 14 rows high stands at y 586.
    if (g->x != 0 || g->y != 600 - h) return ::testing::AssertionFailure() << "at " << g->x << "," << g->y;
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * h, 0);
    DrawAsciiText(0, baseline, font, hue, expected.c_str(), pixels.data(), w, Rect{0, 0, w, h});
    // The whole text shows: ink reaches the top row of the picture.
    if (!expected.empty() && std::none_of(pixels.begin(), pixels.begin() + w, [](uint16_t p) { return p != 0; }) &&
        expected.find_first_not_of("_ .,'") != std::string::npos) {
      // Texts made only of the characters in the set above are let through, so a bare "_" needs no
      // ink in the top row, while "Party: _" does.
      return ::testing::AssertionFailure() << "no ink in the top row of \"" << expected << "\"";
    }
    if (g->layers[0].bitmap->pixels != pixels) return ::testing::AssertionFailure() << "other pixels";
    return ::testing::AssertionSuccess();
  }
  static std::string newestLine() {
    if (JournalCount() == 0) return "(none)";
    // Entries are numbered on from the first one still kept: with first number 5 and three
    // entries, the newest is 5 + 3 - 1 = 7. The empty journal is answered before this, as it has
    // no such entry.
    const JournalEntry* e = JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1);
    return e->unicode ? std::string(e->wide.begin(), e->wide.end()) : e->text;
  }

  // Not owned: it repeats g_speechLine. A test that destroys and recreates the line must assign it
  // again, or type() and ctrl() would use a deleted object.
  SpeechLine* line = nullptr;
};

// The emote, yell, whisper and regular prefixes need their space, while "/", "|" and an unignored
// "\" switch at once. Ignoring guild chat makes "\" wait for a space too. "[" counts only with the
// GM channel on, and "." or "=" only for body 987.
TEST_F(SpeechLineTest, PrefixesAndSingleCharactersChooseTheMode) {
  g_optGuildChatColor = 0x44;
  g_optAllianceChatColor = 0x55;
  struct Row {
    std::string typed;
    bool ignoreGuild, gmChannel;
    uint16_t body;
    int mode;
    std::string shown;
    int hue;
  };
  const Row rows[] = {
      {": ", false, false, 0x190, 2, "Emote: _", 0x21},
      {"! ", false, false, 0x190, 9, "Yell: _", 0x34},
      {"; ", false, false, 0x190, 8, "Whisper: _", 0x34},
      {"' ", false, false, 0x190, 0, "_", 0x34},
      {"/", false, false, 0x190, 11, "Party: _", 1153},
      {"\\", false, false, 0x190, 13, "Guild: _", 0x44},
      {"\\", true, false, 0x190, 0, "\\_", 0x34},
      {"\\ ", true, false, 0x190, 13, "Guild: _", 0x44},
      {"|", false, false, 0x190, 14, "Alliance: _", 0x55},
      {"[", false, false, 0x190, 0, "[_", 0x34},
      {"[ ", false, false, 0x190, 0, "[ _", 0x34},
      {"[", false, true, 0x190, 15, "GM: _", 34},
      {".", false, false, 0x190, 0, "._", 0x34},
      {".", false, false, 987, 5, "(not redrawn)", 0},
      {"=x", false, false, 987, 5, "C: x_", 995},
      {"a: ", false, false, 0x190, 0, "a: _", 0x34},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    // Mode and text outlive a row, and a prefix is tried here on an empty line, so each row begins
    // with a new one.
    DestroySpeechLine();
    CreateSpeechLine();
    line = g_speechLine;
    g_optIgnoreGuildChat = row.ignoreGuild;
    g_gmChannel = row.gmChannel;
    g_player->graphic = row.body;
    type(row.typed);
    EXPECT_EQ(line->mode(), row.mode);
    // A lone "." enters mode 5 without drawing, so the new line still has no gump; the "=x" row
    // shows the picture that a further character brings.
    if (row.shown == "(not redrawn)") {
      EXPECT_EQ(line->gump(), nullptr);
    } else {
      EXPECT_TRUE(shows(row.shown, row.hue));
    }
  }
  g_player->graphic = 0x190;
}

// Emote and party end on different Backspaces: emote on the one that deletes its last character,
// party only on a further one pressed when the line is already empty.
TEST_F(SpeechLineTest, BackspaceKeepsAChatModeButNotAnEmote) {
  type(": ");
  line->handleChar(8);
  EXPECT_EQ(line->mode(), 2) << "Backspace on the empty emote line keeps emote";
  type("a");
  line->handleChar(8);
  EXPECT_EQ(line->mode(), 0) << "typing and deleting returns to regular speech";
  EXPECT_TRUE(shows("_", 0x0034));
  type("/a");
  line->handleChar(8);
  EXPECT_EQ(line->mode(), 11) << "party stays while the line empties";
  line->handleChar(8);
  EXPECT_EQ(line->mode(), 0) << "a Backspace on the empty party line leaves it";
}

TEST_F(SpeechLineTest, EnterSpeaksTheLineInItsModeAndEmptiesIt) {
  struct Row {
    std::string typed;
    Bytes bytes;
  };
  // The type byte is the line's mode. The prefix and its space are not sent, and an emote goes out
  // between asterisks in the emote hue: ": waves" becomes "*waves*" with type 2.
  const Row rows[] = {
      {"hello", speech(0, 0x0034, "hello")},
      {": waves", speech(2, 0x0021, "*waves*")},
      {"! help", speech(9, 0x0034, "help")},
      {"; psst", speech(8, 0x0034, "psst")},
  };
  for (const Row& row : rows) {
    sent.clear();
    type(row.typed);
    line->handleChar(13);
    EXPECT_EQ(sent, std::vector<Bytes>{row.bytes}) << row.typed;
    EXPECT_EQ(line->mode(), 0);
    EXPECT_TRUE(shows("_", 0x0034));
  }
  sent.clear();
  type(": ");
  line->handleChar(13);
  EXPECT_TRUE(sent.empty()) << "an empty line sends nothing";
  EXPECT_EQ(line->mode(), 0);
}

TEST_F(SpeechLineTest, TheEmoteFontDrawsTheEmoteLineAndGoesWithTheEmote) {
  // Font 6 draws every character as a wide block, so a line in it has its own size and picture.
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  // Only codes 32 to 255 get a glyph, each 9 pixels wide and 12 high; the codes below stay without
  // one.
  datagen::AsciiFontRecord blocks;
  for (int code = 32; code < 256; ++code)
    blocks[code] = datagen::AsciiGlyphFromRows(std::vector<std::string>(12, "#########"), 0x6318);
  fonts[6] = blocks;
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  g_emoteFont = 6;
  type(": bows");
  EXPECT_TRUE(shows("Emote: bows_", 0x0021, 6));
  sent.clear();
  line->handleChar(13);
  type("; hm");
  EXPECT_TRUE(shows("Whisper: hm_", 0x0034, 3)) << "other modes keep the speech font";
  line->handleChar(13);
  EXPECT_EQ(sent, (std::vector<Bytes>{speech(2, 0x0021, "*bows*", 6), speech(8, 0x0034, "hm")}));
  // Neither SetUp nor TearDown sets this font, so it is put back here; otherwise later tests would
  // send their emotes in font 6 while speech() expects 3.
  g_emoteFont = 3;
}

TEST_F(SpeechLineTest, TheLineStopsAtItsLimits) {
  // A character the font cannot draw is not typed.
  int missing = 0;
  for (int c = 33; c < 256 && !missing; ++c)
    if (!FontHasGlyph(3, c)) missing = c;
  // Without a missing glyph the check below would type character 0 and prove nothing.
  ASSERT_NE(missing, 0);
  line->handleChar(missing);
  EXPECT_TRUE(line->text().empty());
  // 128 characters, 116 in party mode, and nothing once the text is 600 pixels wide.
  struct Row {
    std::string start;
    char c;
  } rows[] = {{"", 'i'}, {"/", 'i'}, {"", 'W'}};
  for (const Row& row : rows) {
    DestroySpeechLine();
    CreateSpeechLine();
    line = g_speechLine;
    type(row.start);
    // 300 characters are more than either count allows, so the line itself must stop, by count or
    // by width.
    type(std::string(300, row.c));
    const std::string typed(line->text().begin(), line->text().end());
    // The "/" chooses the mode and is not part of text(), so the 116 counts only what follows it.
    const size_t limit = row.start == "/" ? 116 : 128;
    ASSERT_LE(typed.size(), limit);
    int w = 0, h = 0, baseline = 0;
    if (typed.size() < limit) {
      MeasureAsciiText(3, typed.c_str(), &w, &h, &baseline);
      EXPECT_GE(w, 600) << "stopped before the limit: the text reached 600 pixels";
    }
    // The width is tested before a character is added, so the finished text may pass 600 pixels,
    // but the text without its last character may not.
    MeasureAsciiText(3, typed.substr(0, typed.size() - 1).c_str(), &w, &h, &baseline);
    EXPECT_LT(w, 600) << "the last character went on below 600 pixels";
  }
}

TEST_F(SpeechLineTest, CtrlQAndCtrlWWalkThroughTheLastFiftyLines) {
  type("first");
  line->handleChar(13);
  ctrl('Q');
  EXPECT_EQ(line->text(), u"first") << "the line just sent";
  type("!");
  EXPECT_EQ(line->text(), u"first!") << "the control character is dropped, the next one kept";
  line->handleChar(13);
  for (int i = 3; i <= 51; ++i) {
    type("l" + std::to_string(i));
    line->handleChar(13);
  }
  // The 51st line sent took the place of the first.
  ctrl('Q');
  EXPECT_EQ(line->text(), u"l51");
  ctrl('Q');
  EXPECT_EQ(line->text(), u"l50");
  ctrl('W');
  EXPECT_EQ(line->text(), u"l51");
  // Going forward from the newest entry wraps round to the oldest.
  ctrl('W');
  EXPECT_EQ(line->text(), u"first!");
  std::vector<std::u16string> seen;
  // Fifty steps back from "first!" wrap to "l51" and pass each entry once, ending on "first!"
  // again, so a surviving "first" or a doubled "l51" would be counted.
  for (int i = 0; i < 50; ++i) {
    ctrl('Q');
    seen.push_back(line->text());
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), u"first"), 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), u"l51"), 1);
  // A recalled emote comes back in its mode.
  line->handleChar(13);
  type(": bows");
  line->handleChar(13);
  ctrl('Q');
  EXPECT_EQ(line->mode(), 2);
  EXPECT_TRUE(shows("Emote: bows_", 0x0021));
}

TEST_F(SpeechLineTest, APendingPromptTakesTheLineAndEscapeCancelsIt) {
  // After id and length come three 4-byte values: the prompt's two numbers and a 1 for an answer.
  // The text and its 0 follow, so "yes" gives 15 + 3 + 1 = 19 bytes.
  const Bytes textReply{0x9A, 0, 19, 0, 0, 0x12, 0x34, 0, 0, 0, 7, 0, 0, 0, 1, 'y', 'e', 's', 0};
  g_pendingPrompt = {true, false, 0x1234, 7};
  type("yes");
  line->handleChar(13);
  EXPECT_EQ(sent, std::vector<Bytes>{textReply});
  EXPECT_FALSE(g_pendingPrompt.pending);
  EXPECT_TRUE(line->text().empty());

  sent.clear();
  // The second flag asks for the Unicode reply, which goes out as 0xC2 with a language code.
  g_pendingPrompt = {true, true, 0x1234, 7};
  type("ok");
  line->handleChar(13);
  Bytes unicodeReply{0xC2, 0, 23, 0, 0, 0x12, 0x34, 0, 0, 0, 7, 0, 0, 0, 1};
  const char* language = GetLanguageCode();
  for (int i = 0; i < 4; ++i) unicodeReply.push_back(i < 3 ? static_cast<uint8_t>(language[i]) : 0);
  // Here the low byte comes first and no closing 0 follows, unlike the text of 0xAD: 15 + 4 + 4 =
  // 23 bytes.
  unicodeReply.insert(unicodeReply.end(), {'o', 0, 'k', 0});
  EXPECT_EQ(sent, std::vector<Bytes>{unicodeReply});

  sent.clear();
  g_pendingPrompt = {true, false, 0x1234, 7};
  type("abc");
  // The cancelling reply carries 0 in place of the 1 and an empty text; the typed "abc" is
  // discarded, not sent.
  line->sendPromptReply(0, u"");  // Escape
  EXPECT_EQ(sent, (std::vector<Bytes>{{0x9A, 0, 16, 0, 0, 0x12, 0x34, 0, 0, 0, 7, 0, 0, 0, 0, 0}}));
  EXPECT_TRUE(line->text().empty());
  sent.clear();
  type("hi");
  line->handleChar(13);
  EXPECT_EQ(sent, std::vector<Bytes>{speech(0, 0x0034, "hi")}) << "no prompt left: speech again";
}

TEST_F(SpeechLineTest, PartyCommandsWithoutAParty) {
  struct Row {
    std::string typed;
    std::vector<Bytes> bytes;
    std::string notice;
  };
  // Outside a party, text that is no command becomes a note to self. A tell loses its "t" and
  // number but keeps what follows, so "/t3 hello" has two spaces after the colon and "/t3hello"
  // one. "/T10 hi" shows that case does not matter and that two digits are read.
  const Row rows[] = {
      {"/quit", {{0xBF, 0, 10, 0, 6, 2, static_cast<uint8_t>(g_player->serial >> 24),
                  static_cast<uint8_t>(g_player->serial >> 16), static_cast<uint8_t>(g_player->serial >> 8),
                  static_cast<uint8_t>(g_player->serial)}},
       ""},
      {"/add", {{0xBF, 0, 10, 0, 6, 1, 0, 0, 0, 0}}, ""},
      {"/rem", {}, "You are not in a party."},
      {"/accept", {}, "No one has invited you to be in a party."},
      {"/decline", {}, "No one has invited you to be in a party."},
      {"/t3 hello", {}, "Note to self:  hello"},
      {"/t3hello", {}, "Note to self: hello"},
      {"/T10 hi", {}, "Note to self:  hi"},
      {"/hello all", {}, "Note to self: hello all"},
  };
  for (const Row& row : rows) {
    sent.clear();
    // Counted before typing, so that a row without a notice can prove the journal gained nothing.
    const int lines = JournalCount();
    type(row.typed);
    line->handleChar(13);
    EXPECT_EQ(sent, row.bytes) << row.typed;
    if (row.notice.empty()) {
      EXPECT_EQ(JournalCount(), lines) << row.typed;
    } else {
      EXPECT_EQ(newestLine(), row.notice) << row.typed;
    }
    EXPECT_EQ(line->mode(), 0);
  }
}

TEST_F(SpeechLineTest, ConsoleLinesOfABody987Character) {
  g_player->graphic = 987;
  type(".next  a b");
  line->handleChar(13);
  // The word travels as the single byte 218. One of the two typed spaces ends the word and the
  // other is sent with the arguments, giving 9 bytes with the closing 0.
  EXPECT_EQ(sent, (std::vector<Bytes>{{0x12, 0, 9, 218, ' ', 'a', ' ', 'b', 0}}));
  sent.clear();
  type(".hello");
  line->handleChar(13);
  EXPECT_EQ(sent, std::vector<Bytes>{speech(0, 0x0034, "=hello")}) << "no console word: spoken with its =";
  sent.clear();
  type(".next");
  // The mode was chosen while the body was 987; changing the body before Enter shows that it is
  // checked again on sending.
  g_player->graphic = 0x190;
  line->handleChar(13);
  EXPECT_TRUE(sent.empty()) << "another body: the console line is dropped";
}

TEST_F(SpeechLineTest, TheShardWordsOfTheConsoleAskTheConnectionMenu) {
  g_player->graphic = 987;
  // A second shard whose connection has gone: "con" to it names it and lets the player pick.
  auto* beta = new CGameSock;
  AddConnectionRecord(beta, "Beta");
  beta->inGame = 1;
  socket->inGame = 1;
  std::vector<std::vector<std::string>> menus;
  // The chooser records what each menu offers and returns 0; the checks below show that this
  // switches no socket and closes no connection. It holds a reference to the local menus, so it
  // must be unset before the test ends.
  SetConnectionMenuChooser([&menus](const std::vector<ConnectionMenuEntry>& entries) {
    std::vector<std::string> texts;
    for (const ConnectionMenuEntry& e : entries) texts.push_back(e.text);
    menus.push_back(texts);
    return 0;
  });
  const std::vector<std::string> both{"Shard", "Beta"};
  for (const char* typed : {".dis", ".sw"}) {
    SCOPED_TRACE(typed);
    menus.clear();
    type(typed);
    line->handleChar(13);
    EXPECT_EQ(menus, std::vector<std::vector<std::string>>{both});
    EXPECT_TRUE(sent.empty()) << "a console word is not spoken";
    EXPECT_EQ(g_gameSocket, socket);
    for (const auto& r : g_connections) EXPECT_EQ(r->closeRequest, 0);
  }
  menus.clear();
  // The name is matched without regard to case: "BETA" finds the record "Beta".
  type(".con BETA");
  line->handleChar(13);
  EXPECT_EQ(newestLine(), "You are already connected to that shard!");
  EXPECT_EQ(menus, std::vector<std::vector<std::string>>{both});
  EXPECT_EQ(g_connections.size(), 2u) << "no second connection to the same shard";
  EXPECT_TRUE(sent.empty());
  SetConnectionMenuChooser(nullptr);
  g_player->graphic = 0x190;
}

TEST_F(SpeechLineTest, KeysWalkOnlyWhileTheLineIsEnabled) {
  EXPECT_TRUE(line->handleKeyDown(platform::kVkUp, 0));
  EXPECT_FALSE(line->handleKeyDown(platform::kVkF1, 0));
  // A waiting box that runs holds the line back until it goes.
  auto* box = new WaitingGump(0, 0, u"Please wait", nullptr, 0, 0, 0, 1, 0);
  AddGump(box, nullptr);
  type("x");
  EXPECT_TRUE(line->text().empty());
  DestroyGump(box);
  FreeDeadGumps();
  type("x");
  EXPECT_EQ(line->text(), u"x");
  // Emptied before disabling, so that the empty text checked later proves the "x" typed then was
  // refused.
  line->handleChar(8);
  EnableSpeechLine(false);
  EXPECT_EQ(line->gump(), nullptr) << "outside the world the line shows nothing";
  type("x");
  // Even a direct refresh must not bring the picture back while the line is disabled.
  line->refresh();
  EXPECT_TRUE(line->text().empty());
  EXPECT_EQ(line->gump(), nullptr);
  EXPECT_TRUE(line->handleKeyDown(platform::kVkF1, 0)) << "taken and ignored while disabled";
}

TEST_F(SpeechLineTest, AUnicodeLineSpeaksAndRecallsAnEightBitEntry) {
  std::vector<std::vector<uint8_t>> unicodeFonts;
  for (int font = 0; font < 3; ++font) {
    unicodeFonts.push_back(datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font)));
    // The pointer stays good while the outer vector grows, because moving an inner vector keeps
    // its buffer.
    UseUnicodeFontBytes(font, unicodeFonts.back().data(), unicodeFonts.back().size());
  }
  type("plain");
  line->handleChar(13);
  g_optUnicodeSpeech = 1;
  type("hi");
  SpeechLineGump* g = line->gump();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->x, 0);
  // The game area is as tall as the screen: the Unicode line keeps 25 rows above its bottom.
  EXPECT_EQ(g->y + g->height, 575);
  int ink = 0;
  // Pixels of value 0 and 1 are not counted as ink, so a picture made of these alone fails.
  for (uint16_t p : g->layers[0].bitmap->pixels) ink += p != 0 && p != 1;
  EXPECT_GT(ink, 0);
  line->handleChar(13);
  EXPECT_EQ(sent.back(), speech(0, 0x0034, "hi"));
  // The 8-bit entry comes back widened into the Unicode line.
  ctrl('Q');
  // The first recall brought back "hi"; this one steps to "plain", sent before the Unicode option
  // was on.
  ctrl('Q');
  EXPECT_EQ(line->text(), u"plain");
  FreeUnicodeFonts();
}

// A party of three: the player first, "Ravik" second, the third place empty.
class PartySpeechLineTest : public SpeechLineTest {
 protected:
  static constexpr uint32_t kRavik = 0x301;
  void SetUp() override {
    SpeechLineTest::SetUp();
    g_partyList.reset();
    // Places count from 1 in the commands: "/t1" is the player himself, "/t2" Ravik, and "/t3"
    // finds nobody.
    g_partyList.members[0].serial = g_player->serial;
    std::snprintf(g_partyList.members[0].name, sizeof g_partyList.members[0].name, "Me");
    g_partyList.members[1].serial = kRavik;
    std::snprintf(g_partyList.members[1].name, sizeof g_partyList.members[1].name, "Ravik");
    // Both callbacks read the party list when called, so a test can change the inviter after
    // SetUp.
    g_partyInviter = [] { return g_partyList.inviter; };
    g_partyLootPermission = [] { return g_partyList.canLootMe; };
  }
  void TearDown() override {
    g_partyList.reset();
    g_partyInviter = nullptr;
    g_partyLootPermission = nullptr;
    SpeechLineTest::TearDown();
  }
  static void PutSerial(Bytes& b, uint32_t serial) {
    // High byte first: 0x301 becomes 0, 0, 3, 1.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(serial >> shift));
  }
  // 0xBF 6: the party command, a serial when there is one, the text in big-endian UTF-16 and its 0.
  static Bytes party(uint8_t command, std::optional<uint32_t> serial, const std::string& text, bool hasText) {
    Bytes b{0xBF, 0, 0, 0, 6, command};
    // A serial of 0 still writes four zero bytes, as "/rem" needs; only an absent one leaves them
    // out, as in a message to the whole party.
    if (serial) PutSerial(b, *serial);
    if (hasText) {
      for (char c : text) b.insert(b.end(), {0, static_cast<uint8_t>(c)});
      b.insert(b.end(), {0, 0});
    }
    // Filled in once the size is known. Only the low length byte is written, so this helper serves
    // messages under 256 bytes.
    b[2] = static_cast<uint8_t>(b.size());
    return b;
  }
};

TEST_F(PartySpeechLineTest, PartyCommandsAndTellsInAParty) {
  struct Row {
    std::string typed;
    bool invited;
    std::vector<Bytes> bytes;
    std::string notice;
  };
  // A "t" makes a tell only when a digit follows, so "/tell all" goes to the whole party. Spaces
  // after the digit are sent as typed, and a tell to the empty third place does nothing. Accepting
  // an invitation sends two messages: command 8 with the inviter's serial, then command 6 with the
  // loot permission, 0 here.
  const Row rows[] = {
      {"/t2 hello", false, {party(3, kRavik, " hello", true)}, ""},
      {"/t2hello", false, {party(3, kRavik, "hello", true)}, ""},
      {"/T2   hi", false, {party(3, kRavik, "   hi", true)}, ""},
      {"/t1 myself", false, {}, "Note to self:  myself"},
      {"/t3 nobody", false, {}, ""},
      {"/hello all", false, {party(4, std::nullopt, "hello all", true)}, ""},
      {"/tell all", false, {party(4, std::nullopt, "tell all", true)}, ""},
      {"/rem", false, {party(2, 0u, "", false)}, ""},
      {"/list", false, {}, ""},
      {"/accept", false, {}, "You have already joined the party."},
      {"/decline", false, {}, "Too late to decline, you are already in the party. Try /quit."},
      {"/accept", true, {party(8, 0x777u, "", false), {0xBF, 0, 7, 0, 6, 6, 0}}, ""},
      {"/DECLINE", true, {party(9, 0x777u, "", false)}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    sent.clear();
    // The members stay listed in the invited rows too, so these show that a pending invitation is
    // answered before membership is considered.
    g_partyList.invitationPending = row.invited;
    g_partyList.inviter = row.invited ? 0x777 : 0;
    const int lines = JournalCount();
    type(row.typed);
    line->handleChar(13);
    EXPECT_EQ(sent, row.bytes);
    if (row.notice.empty()) {
      EXPECT_EQ(JournalCount(), lines);
    } else {
      EXPECT_EQ(newestLine(), row.notice);
    }
    EXPECT_FALSE(g_partyList.invitationPending) << "an answered invitation is over";
    EXPECT_EQ(line->mode(), 0);
  }
}

TEST_F(PartySpeechLineTest, AUnicodeLineTellsInItsOwnCharacters) {
  std::vector<std::vector<uint8_t>> unicodeFonts;
  for (int font = 0; font < 3; ++font) {
    unicodeFonts.push_back(datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font)));
    UseUnicodeFontBytes(font, unicodeFonts.back().data(), unicodeFonts.back().size());
  }
  g_optUnicodeSpeech = 1;
  // Setting the mode stands in for the typed "/", so the text starts directly with "t2".
  line->setMode(11);
  line->setText(u"t2 gr\u00fc\u00df");
  line->handleChar(13);
  Bytes expected{0xBF, 0, 0, 0, 6, 3};
  PutSerial(expected, kRavik);
  for (char16_t c : std::u16string(u" gr\u00fc\u00df")) expected.insert(expected.end(), {uint8_t(c >> 8), uint8_t(c)});
  expected.insert(expected.end(), {0, 0});
  // " grüß" is five characters: 6 + 4 + 10 + 2 = 22 bytes.
  expected[2] = static_cast<uint8_t>(expected.size());
  EXPECT_EQ(sent, std::vector<Bytes>{expected});
  FreeUnicodeFonts();
}

TEST_F(PartySpeechLineTest, ATellShowsTheMembersName) {
  // The name appears as soon as a digit follows the "t". Spaces after the number are hidden in the
  // picture, though the message keeps them, and a place without a member shows empty brackets.
  const struct {
    std::string typed;
    std::string shown;
  } rows[] = {
      {"/t", "Party: t_"},
      {"/t2", "Tell [Ravik]: _"},
      {"/t2  hi there", "Tell [Ravik]: hi there_"},
      {"/T2x", "Tell [Ravik]: x_"},
      {"/t3 hi", "Tell []: hi_"},
      {"/t10", "Tell []: _"},
      {"/to all", "Party: to all_"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    DestroySpeechLine();
    CreateSpeechLine();
    line = g_speechLine;
    type(row.typed);
    EXPECT_TRUE(shows(row.shown, 1153));
  }
}

TEST_F(PartySpeechLineTest, TheManifestsTellButtonsFillTheLine) {
  PartyGump* manifest = OpenPartyGump();
  manifest->onCommand(11);  // tell, second row
  EXPECT_EQ(line->mode(), 11);
  EXPECT_TRUE(shows("Tell [Ravik]: _", 1153));
  // The button leaves no space after the number, so the message carries "hi" alone, where a typed
  // "/t2 hi" would carry " hi".
  type("hi");
  line->handleChar(13);
  EXPECT_EQ(sent, std::vector<Bytes>{party(3, kRavik, "hi", true)});

  sent.clear();
  manifest->onCommand(60);  // tell the party
  // The second space is text the button put into the line; it is sent as well, which is why the
  // message reads " all".
  EXPECT_TRUE(shows("Party:  _", 1153));
  type("all");
  line->handleChar(13);
  EXPECT_EQ(sent, std::vector<Bytes>{party(4, std::nullopt, " all", true)});

  sent.clear();
  const int lines = JournalCount();
  // The third place is empty, so only a notice is written, exactly one journal line, and neither
  // mode nor text of the line changes.
  manifest->onCommand(12);  // an empty row
  EXPECT_EQ(newestLine(), "There is no one in that party slot.");
  EXPECT_EQ(JournalCount(), lines + 1);
  EXPECT_EQ(line->mode(), 0) << "the line is left as it was";
  EXPECT_TRUE(shows("_", 0x34));
}

}  // namespace
