// The translation-server client over loopback: the requests' bytes, replies cut from the stream
// however they arrive, the original text when no reply comes, the speech language and the test
// whether a text needs translating.
#include <gtest/gtest.h>

#include <thread>

#include "base/tick.h"
#include "l10n/language.h"
#include "platform/dialog.h"
#include "settings/translation_settings.h"
#include "support/translation_server.h"
#include "text/bark_gump.h"
#include "text/translation.h"

namespace {

using testsupport::TranslationServer;

// One call of the translation callback as it came in: the caller's tag and prefix, and the text
// that was delivered, translated or original.
struct Heard {
  uint32_t tag;
  std::u16string prefix, text;
};

// Each test gets its own loopback server and a connected client. Time stands still unless a test
// moves s_now, so timeouts are exact and need no waiting.
class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_now = 5000;
    // s_now is static, so this lambda captures nothing.
    g_getTickCount = [] { return s_now; };
    g_translationServer = 1;
    // The address has to be set before connecting, since the test server picks its own port.
    SetTranslationServerAddress(0x7F000001, server.port());
    ASSERT_TRUE(ConnectTranslationServer());
    ASSERT_TRUE(server.accept(2000));
    SetSpeechLanguage("enu");
  }
  void TearDown() override {
    // A reply nobody asked for is shown as a system text: it goes with the test.
    DestroyBarkGumps();
    // Pending requests hold a callback that captures the fixture, so the client is stopped here,
    // while heard still exists.
    StopTranslationServer();
    g_translationServer = 0;
    SetTranslationServerAddress(0x7F000001, 28888);
    InitTickSource();
  }
  int request(const char16_t* text, uint32_t tag, const char16_t* prefix = nullptr) {
    // RequestTranslation takes no language, yet the bytes sent carry the id of "deu". This call is
    // the only place that names it, so it has to come first.
    EXPECT_TRUE(NeedsTranslation("deu"));
    return RequestTranslation(prefix, text,
                              [this](void*, uint32_t t, const std::u16string& p, const std::u16string& x) {
                                heard.push_back({t, p, x});
                              },
                              nullptr, tag);
  }
  // Polls until n translations have been heard (or a second passed).
  void pollFor(size_t n) {
    // Running out of rounds is not reported here (200 rounds of 5 ms), so callers check
    // heard.size() themselves.
    for (int i = 0; i < 200 && heard.size() < n; ++i) {
      PollTranslations();
      if (heard.size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  static inline uint32_t s_now = 0;
  TranslationServer server;
  std::vector<Heard> heard;
};

TEST_F(TranslationTest, ARequestGoesOutWithItsIdLanguagesAndTerminatedText) {
  const int id = request(u"Hallo", 7);
  ASSERT_GE(id, 1);
  const std::vector<uint8_t> got = server.read(24, 2000);
  // The id goes low byte first in four bytes, then four bytes for each language, source before
  // target. With five characters of two bytes and a two-byte end that is 12 + 10 + 2 = 24, the
  // count read above.
  std::vector<uint8_t> expected{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 0, 0,
                                GetLanguageId("deu"), 0, 'u', 0, GetLanguageId("enu"), 0, 'u', 0};
  for (char16_t c : std::u16string(u"Hallo")) expected.insert(expected.end(), {static_cast<uint8_t>(c), 0});
  expected.insert(expected.end(), {0, 0});
  EXPECT_EQ(got, expected);
  // Ids count up by one per request.
  EXPECT_EQ(request(u"x", 8), id + 1);
}

TEST_F(TranslationTest, RepliesAreCutFromTheStreamWhetherSplitJoinedOrUnmatched) {
  const int a = request(u"eins", 1, u"Bob: ");
  const int b = request(u"zwei", 2);
  const int c = request(u"drei", 3);
  const std::vector<uint8_t> first = TranslationServer::Reply(a, u"one");
  // The first reply in two pieces, a reply nobody asked for, then the other two joined.
  server.send({first.begin(), first.begin() + 13});
  PollTranslations();
  EXPECT_TRUE(heard.empty());
  server.send({first.begin() + 13, first.end()});
  std::vector<uint8_t> joined = TranslationServer::Reply(999, u"stray");
  // The reply to c goes ahead of the one to b, so replies must be matched by id and not by the
  // order of the requests.
  for (const auto& r : {TranslationServer::Reply(c, u"three"), TranslationServer::Reply(b, u"two")}) {
    joined.insert(joined.end(), r.begin(), r.end());
  }
  server.send(joined);
  pollFor(3);
  ASSERT_EQ(heard.size(), 3u);
  // Tag and prefix are not in the reply; they come from what the client kept with the request.
  EXPECT_EQ(heard[0].tag, 1u);
  EXPECT_EQ(heard[0].prefix, u"Bob: ");
  EXPECT_EQ(heard[0].text, u"one");
  EXPECT_EQ(heard[1].text, u"three");
  EXPECT_EQ(heard[2].text, u"two");
  // Answered requests are forgotten, and the stray reply leaves nothing pending.
  EXPECT_EQ(PendingTranslationCount(), 0u);
}

TEST_F(TranslationTest, SpeechNeverAnsweredIsHeardUntranslatedAfterTenSecondsOrAHangUp) {
  request(u"still here", 4);
  // The limit is inclusive: at 9999 ms the request still waits, at 10000 ms the original text is
  // delivered.
  s_now += 9999;
  PollTranslations();
  EXPECT_TRUE(heard.empty());
  s_now += 1;
  PollTranslations();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].text, u"still here");

  request(u"gone", 5);
  // The clock does not move here, so only the lost connection can release the text.
  server.hangUp();
  pollFor(2);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].text, u"gone");
  EXPECT_EQ(request(u"later", 6), -1);  // no server any more
}

TEST_F(TranslationTest, ACutOrUnendedReplyIsDroppedWithoutReadingPastTheData) {
  std::vector<uint8_t> stream(1030, 'a');  // no 0 unit within 1024 bytes
  const auto good = TranslationServer::Reply(3, u"ok");
  stream.insert(stream.end(), good.begin(), good.end());
  // The dropped block ends in the middle of the junk; the junk after it holds no end either.
  std::vector<uint8_t> cut(stream.begin(), stream.begin() + 1024);
  // TakeTranslationReplies removes what it has dealt with from the buffer it is given. A full 1024
  // bytes without an end gives no reply and is discarded.
  EXPECT_TRUE(TakeTranslationReplies(cut).empty());
  EXPECT_TRUE(cut.empty());
  std::vector<uint8_t> shortOne{1, 0, 0, 0, 0};
  EXPECT_TRUE(TakeTranslationReplies(shortOne).empty());
  // An incomplete reply this short stays in the buffer to wait for the rest.
  EXPECT_EQ(shortOne.size(), 5u);
}

TEST(TranslationCodes, LanguageCodesAreReadUpToTheirEnd) {
  // At most three characters are kept; a shorter code replaces the whole earlier one, leaving no
  // "nu" behind "e".
  SetSpeechLanguage("enux");
  EXPECT_STREQ(g_speechLanguage, "enu");
  SetSpeechLanguage("e");
  EXPECT_STREQ(g_speechLanguage, "e");
  SetSpeechLanguage("enu");
  const struct {
    const char* code;
    // Against "enu", both "ENG" and "EN" count as the same language, so case and the third letter
    // do not matter. A lone "e" is not enough to match, while an empty or null code never asks for
    // translation.
    bool needs;
  } cases[] = {{"ENG", false}, {"deu", true}, {"", false}, {nullptr, false}, {"e", true}, {"EN", false}};
  for (const auto& c : cases) EXPECT_EQ(NeedsTranslation(c.code), c.needs) << (c.code ? c.code : "null");
  // The marker is cut to 15 characters.
  SetTranslatorMarker("12345678901234567890");
  EXPECT_EQ(GetTranslationClientSettings().marker, "123456789012345");
  SetTranslatorMarker(">?>");
  EXPECT_EQ(GetTranslationClientSettings().marker, ">?>");
}

TEST(TranslationCodes, AServerElsewhereIsRefusedWithAMessageBox) {
  std::vector<std::string> boxes;
  platform::SetMessageBoxRecorder([&](const platform::MessageBoxCall& call) { boxes.push_back(call.text); });
  g_translationServer = 1;
  // Not a loopback address, so connecting must fail before the port matters.
  SetTranslationServerAddress(0x0A000005, 28888);
  EXPECT_FALSE(ConnectTranslationServer());
  EXPECT_EQ(boxes, std::vector<std::string>{"Translation server must be on this computer"});
  // The need for translation depends on the setting and the languages, not on a connection; the
  // request itself reports the missing server with -1.
  EXPECT_TRUE(NeedsTranslation("deu"));
  EXPECT_EQ(RequestTranslation(nullptr, u"x", nullptr, nullptr, 0), -1);
  StopTranslationServer();
  // The recorder refers to the local boxes, so it is removed before the test returns.
  platform::SetMessageBoxRecorder(nullptr);
  g_translationServer = 0;
  SetTranslationServerAddress(0x7F000001, 28888);
}

}  // namespace
