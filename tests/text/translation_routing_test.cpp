// Heard speech and chat lines in a foreign language go through the translation server on this
// computer (a loopback one here): the translation shows once it comes back, the original when no
// answer comes within 10 s or the server goes away, and lines in the client's own language or with
// automatic translation off show at once.
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <thread>

#include "base/tick.h"
#include "datagen/iff.h"
#include "gump/text_log.h"
#include "l10n/string_file.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "settings/translation_settings.h"
#include "support/base_dir.h"
#include "support/chat_messages.h"
#include "support/temp_dir.h"
#include "support/translation_server.h"
#include "support/wide_text.h"
#include "support/world_messages.h"
#include "support/world_model.h"
#include "gump/gump.h"
#include "text/bark_gump.h"
#include "text/chat_window.h"
#include "text/gm_chat_window.h"
#include "view/cursor.h"
#include "text/journal.h"
#include "text/speech_messages.h"
#include "text/text_fixture.h"
#include "text/translation.h"
#include "windows/desktop.h"
#include "net/message_budget.h"

namespace {

using testsupport::Bytes;
using testsupport::TranslationServer;

using testsupport::Narrow;

// The hue speech is heard in; translations show in 53.
constexpr int kHeardHue = 0x0022;

class TranslationRoutingTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    datagen::WriteSampleLanguageFiles(dir.path());
    testsupport::UseBaseDirectory(dir.path());
    FreeStringFiles();
    CreateGameConnection();
    testsupport::ResetWorldModel();
    g_desktopKept.chat = KeptChatGeometry{};
    g_translationServer = 1;
    g_translationServerAutomatic = 1;
    g_translationModeChosen = true;
    SetTranslationServerAddress(0x7F000001, server.port());
    ASSERT_TRUE(ConnectTranslationServer());
    ASSERT_TRUE(server.accept(2000));
    SetSpeechLanguage("enu");
  }
  void TearDown() override {
    StopTranslationServer();
    g_translationServer = 0;
    g_translationModeChosen = false;
    SetTranslationServerAddress(0x7F000001, 28888);
    testsupport::ClearWorldModel();
    TextTest::TearDown();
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
  static void hear(const std::u16string& text, const char* language) {
    DisplayUnicodeSpeech(testsupport::kTestPlayerSerial, 0x190, 0, kHeardHue, 3, language, "Hans", text);
  }
  static std::string newestJournalLine() {
    if (JournalCount() == 0) return "(empty)";
    const JournalEntry* e = JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1);
    return e->unicode ? Narrow(e->wide) : e->text;
  }
  // The request's id as the server reads it (the text's bytes follow the 12-byte head).
  int32_t readRequest(size_t textUnits) {
    const std::vector<uint8_t> got = server.read(12 + 2 * (textUnits + 1), 2000);
    if (got.size() < 4) return -1;
    return static_cast<int32_t>(got[0] | got[1] << 8 | got[2] << 16 | static_cast<uint32_t>(got[3]) << 24);
  }
  // Polls until the journal's newest line changes from `before` (or a second passed).
  void pollUntilChanged(const std::string& before) {
    for (int i = 0; i < 200 && newestJournalLine() == before; ++i) {
      PollTranslations();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  testsupport::TempDir dir;
  TranslationServer server;
};

TEST_F(TranslationRoutingTest, ForeignSpeechShowsItsTranslationOnceTheServerAnswers) {
  const std::string before = newestJournalLine();
  hear(u"Guten Tag", "deu");
  EXPECT_EQ(newestJournalLine(), before);  // nothing shows before the answer
  const int32_t id = readRequest(9);
  ASSERT_GE(id, 1);
  ASSERT_TRUE(server.send(TranslationServer::Reply(id, u"Good day")));
  pollUntilChanged(before);
  EXPECT_NE(newestJournalLine().find("Good day"), std::string::npos) << newestJournalLine();
  EXPECT_EQ(JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1)->hue, 53);
}

TEST_F(TranslationRoutingTest, SpeechWithoutAnAnswerShowsAsItCameAfterTenSecondsOrAHangUp) {
  static uint32_t now = 0;
  now = 50000;
  g_getTickCount = [] { return now; };
  const std::string before = newestJournalLine();
  hear(u"Ungehört", "deu");
  readRequest(8);
  now += 9999;
  PollTranslations();
  EXPECT_EQ(newestJournalLine(), before);
  now += 2;
  PollTranslations();
  EXPECT_NE(newestJournalLine().find("Ungeh"), std::string::npos) << newestJournalLine();
  // Shown as heard: in the speech's own hue, not the translation's.
  EXPECT_EQ(JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1)->hue, kHeardHue);

  const std::string second = newestJournalLine();
  hear(u"Noch einmal", "deu");
  readRequest(11);
  server.hangUp();
  pollUntilChanged(second);
  EXPECT_NE(newestJournalLine().find("Noch einmal"), std::string::npos) << newestJournalLine();
}

// What the server sends that answers no request (a notice of its own, text from its first byte) is
// shown as a system text read from the first byte, in hue 946 and the language "ENU".
TEST_F(TranslationRoutingTest, WhatAnswersNoRequestShowsAsSystemTextFromItsFirstByte) {
  const std::string before = newestJournalLine();
  Bytes notice;
  for (char16_t unit : std::u16string(u"Licence expired")) notice.insert(notice.end(), {uint8_t(unit), uint8_t(unit >> 8)});
  notice.insert(notice.end(), {0, 0});
  ASSERT_TRUE(server.send(notice));
  pollUntilChanged(before);
  EXPECT_EQ(newestJournalLine(), "Licence expired");
  EXPECT_EQ(JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1)->hue, 946);
  const BarkGump* shown = NewestSystemText();
  ASSERT_NE(shown, nullptr);
  EXPECT_STREQ(shown->language, "ENU");
}

TEST_F(TranslationRoutingTest, OwnLanguageOrManualModeShowsSpeechAtOnce) {
  hear(u"Hello there", "ENG");
  EXPECT_NE(newestJournalLine().find("Hello there"), std::string::npos);
  g_translationServerAutomatic = 0;  // manual: only a click asks
  hear(u"Auf Wiedersehen", "deu");
  EXPECT_NE(newestJournalLine().find("Auf Wiedersehen"), std::string::npos);
  EXPECT_EQ(PendingTranslationCount(), 0u);
}

TEST_F(TranslationRoutingTest, AForeignChatLineComesToTheLogTranslated) {
  handle(testsupport::ChatEventMessage(1005, u"Me", u""));
  ChatWindow* window = g_chatWindow;
  ASSERT_NE(window, nullptr);
  const size_t lines = window->log->entries().size();
  handle(testsupport::ChatEventMessage(37, u"0Bob", u"hallo", "deu"));
  EXPECT_EQ(window->log->entries().size(), lines);  // held until the answer
  const int32_t id = readRequest(5);
  ASSERT_GE(id, 1);
  ASSERT_TRUE(server.send(TranslationServer::Reply(id, u"hello")));
  for (int i = 0; i < 200 && window->log->entries().size() == lines; ++i) {
    PollTranslations();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(window->log->entries().size(), lines + 1);
  const TextLogEntry& shown = window->log->entries().back();
  EXPECT_EQ(Narrow(shown.text), "Bob: hello");
  EXPECT_EQ(shown.highlightStart, 0);
  EXPECT_EQ(shown.highlightEnd, 2);
  // A line in the client's language is shown at once.
  handle(testsupport::ChatEventMessage(37, u"0Bob", u"hi", "enu"));
  EXPECT_EQ(Narrow(window->log->entries().back().text), "Bob: hi");
}

// Manual translation: texts show as they came, and a click on one asks for its translation.
TEST_F(TranslationRoutingTest, WithManualTranslationAClickedTextIsTranslated) {
  g_translationServerAutomatic = 0;
  hear(u"Wie geht es", "deu");
  EXPECT_NE(newestJournalLine().find("Wie geht es"), std::string::npos);
  std::vector<BarkGump*> texts = ShownBarkGumps();
  ASSERT_FALSE(texts.empty());
  BarkGump* text = texts.back();
  text->onMouseDown(2, 2);
  text->onMouseUp(2, 2);
  s_now += GetDoubleClickTime() + 1;  // a single click once the double-click time is over
  text->onMouseTick();
  const int32_t id = readRequest(11);
  ASSERT_GE(id, 1);
  const std::string before = newestJournalLine();
  ASSERT_TRUE(server.send(TranslationServer::Reply(id, u"How are you")));
  pollUntilChanged(before);
  EXPECT_NE(newestJournalLine().find("How are you"), std::string::npos) << newestJournalLine();

  // A chat line: shown at once; clicked, its translation joins the log.
  handle(testsupport::ChatEventMessage(1005, u"Me", u""));
  ChatWindow* window = g_chatWindow;
  ASSERT_NE(window, nullptr);
  handle(testsupport::ChatEventMessage(37, u"0Bob", u"hallo", "deu"));
  ASSERT_EQ(Narrow(window->log->entries().back().text), "Bob: hallo");
  const size_t lines = window->log->entries().size();
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(window->log, ax, ay);
  UpdateCursorPosition(ax + 5, ay + window->log->height - 5);
  window->onMouseUp(window->log->x + 5, window->log->y + window->log->height - 5);
  const int32_t chatId = readRequest(10);
  ASSERT_GE(chatId, 1);
  ASSERT_TRUE(server.send(TranslationServer::Reply(chatId, u"Bob: hello")));
  for (int i = 0; i < 200 && window->log->entries().size() == lines; ++i) {
    PollTranslations();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(window->log->entries().size(), lines + 1);
  EXPECT_EQ(Narrow(window->log->entries().back().text), "Bob: hello");
}

TEST_F(TranslationRoutingTest, WithManualTranslationAClickedGmChatLineIsTranslated) {
  g_translationServerAutomatic = 0;
  auto* window = new GMChatWindow(0, 0, 640, 480, 1, u"Requester");
  ASSERT_EQ(g_gmChatWindow, window);
  window->addLine(u"Bonjour", 0, -1, -1, "fra");
  const size_t lines = window->log->entries().size();
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(window->log, ax, ay);
  UpdateCursorPosition(ax + 5, ay + window->log->height - 5);
  window->onMouseUp(window->log->x + 5, window->log->y + window->log->height - 5);
  const int32_t id = readRequest(7);
  ASSERT_GE(id, 1);
  ASSERT_TRUE(server.send(TranslationServer::Reply(id, u"Good morning")));
  for (int i = 0; i < 200 && window->log->entries().size() == lines; ++i) {
    PollTranslations();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(window->log->entries().size(), lines + 1);
  EXPECT_EQ(Narrow(window->log->entries().back().text), "Good morning");
  // A line in the client's own language asks for nothing.
  window->addLine(u"Hello", 0, -1, -1, "enu");
  window->onMouseUp(window->log->x + 5, window->log->y + window->log->height - 5);
  EXPECT_EQ(PendingTranslationCount(), 0u);
}

}  // namespace
