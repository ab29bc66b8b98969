// Speech the player sends: the exact 0xAD bytes in both forms and the throttle that holds lines back.
#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "base/tick.h"
#include "graphics/system_text.h"
#include "l10n/language.h"
#include "net/connection.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "settings/speech_keywords.h"
#include "text/speech.h"
#include "text/speech_messages.h"
#include "text/speech_throttle.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Catches outgoing messages in sent and notices in s_notices, and moves the clock by hand, so
// nothing waits in real time. The figures in the throttle tests are reckoned from the start set
// here: a limit of 30 and a counter at 0.
class OutgoingSpeechTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda holds this, so TearDown has to take the sink away before the fixture is gone.
    SetGameMessageSink([this](std::span<const uint8_t> m) { sent.emplace_back(m.begin(), m.end()); });
    g_showSystemMessageHook = [](int, int, const char* text) { s_notices.emplace_back(text); };
    s_notices.clear();
    s_now = 1000;
    g_getTickCount = [] { return s_now; };
    g_speechHue = 0x0034;
    g_emoteHue = 0x0021;
    g_emoteFont = 6;
    g_optSpamLimit = 30;
    g_speechByteCounter = 0;
    g_speechLastRefill = s_now;
    UseSpeechKeywords({{"hail", 0x010}, {"*bank*", 0x002}, {"*guards", 0x007}, {"vendor*", 0x005},
                       {"*banker*", 0x002}, {"a*b*c*", 0x009}, {"big", 0x1001}});
  }
  void TearDown() override {
    // Held lines outlive a test unless they are let out here, while the sink still points at sent.
    // The counter goes back to 0 on each pass, so a long line released by one pass cannot keep the
    // next one waiting.
    while (HeldSpeechCount() > 0) {
      g_speechByteCounter = 0;
      DrainSpeechQueue();
    }
    UseSpeechKeywords({});
    SetGameMessageSink(nullptr);
    g_showSystemMessageHook = nullptr;
    g_optSpamLimit = 30;
    g_speechByteCounter = 0;
    g_emoteFont = 3;
    InitTickSource();
  }
  // The head of 0xAD as it leaves: id, length, type, hue, font, language.
  static Bytes head(size_t length, uint8_t type, uint16_t hue, uint8_t font = 3) {
    // The length covers the whole message, high byte first. These 8 bytes and the 4 for the
    // language make the 12 that plain and keyworded count on.
    Bytes m{0xAD, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), type,
            static_cast<uint8_t>(hue >> 8), static_cast<uint8_t>(hue), 0, font};
    const char* language = GetLanguageCode();
    // Three letters and a closing zero; a null language gives four zeros, so the head keeps its
    // size.
    for (int i = 0; i < 4; ++i) m.push_back(i < 3 && language ? static_cast<uint8_t>(language[i]) : 0);
    return m;
  }
  static Bytes plain(uint8_t type, uint16_t hue, const std::string& text, uint8_t font = 3) {
    // Two bytes a character plus a two-byte terminator: "hello" gives 12 + 10 + 2 = 24. The high
    // byte is fixed at 0, so this helper suits only text whose characters fit one byte.
    Bytes m = head(12 + 2 * text.size() + 2, type, hue, font);
    for (char c : text) m.insert(m.end(), {0, static_cast<uint8_t>(c)});
    m.insert(m.end(), {0, 0});
    return m;
  }
  // Here the text is UTF-8 with a single zero at the end, after the keyword block: "hail" gives 12
  // + 3 + 4 + 1 = 20.
  static Bytes keyworded(uint8_t type, const Bytes& block, const std::string& utf8) {
    Bytes m = head(12 + block.size() + utf8.size() + 1, type, 0x0034);
    m.insert(m.end(), block.begin(), block.end());
    m.insert(m.end(), utf8.begin(), utf8.end());
    m.push_back(0);
    return m;
  }
  void say(const std::u16string& text, int type = 0) { SendUnicodeSpeech(text.c_str(), text.size(), type); }

  std::vector<Bytes> sent;
  // Static because the hooks capture nothing and could not reach a member of the fixture. The
  // contents carry over between tests, hence the reset in SetUp.
  static inline std::vector<std::string> s_notices;
  static inline uint32_t s_now = 0;
};

TEST_F(OutgoingSpeechTest, PlainEmoteAndKeywordForms) {
  say(u"hello");
  // Type 2 puts asterisks round the text and takes the emote hue and font, so seven characters
  // leave instead of five.
  say(u"waves", 2);
  SendAsciiSpeechDirect("hi", 2, 0);
  EXPECT_EQ(sent, (std::vector<Bytes>{plain(0, 0x34, "hello"), plain(2, 0x21, "*waves*", 6), plain(0, 0x34, "hi")}));
  // The block is a run of 12-bit numbers, first the count and then the keywords. 00 10 02 reads as
  // 001 002: one keyword, number 2. With two, 00 20 02 00 50 reads as 002 002 005 and a zero
  // half-byte to fill the last byte.
  struct Case {
    std::u16string line;
    Bytes block;
    std::string utf8;
  } cases[] = {
      {u"Hail", {0x00, 0x10, 0x10}, "hail"},                       // whole line, upper case folded
      {u"to the bank now", {0x00, 0x10, 0x02}, "to the bank now"},  // both *bank* and *banker* name 2: once
      {u"call the guards", {0x00, 0x10, 0x07}, "call the guards"},
      {u"vendor buy", {0x00, 0x10, 0x05}, "vendor buy"},
      {u"vendor, the bank", {0x00, 0x20, 0x02, 0x00, 0x50}, "vendor, the bank"},  // two: 5 bytes
      {u"caf\u00e9 bank!", {0x00, 0x10, 0x02}, "caf\xc3\xa9 bank!"},
  };
  for (const Case& c : cases) {
    sent.clear();
    say(c.line);
    // Type 0 becomes 0xC0 once a keyword is found, and the text is expected in its folded form,
    // not as typed.
    EXPECT_EQ(sent, std::vector<Bytes>{keyworded(0xC0, c.block, c.utf8)}) << std::string(c.line.begin(), c.line.end());
  }
  // Not keywords: a line that only contains a whole-line pattern, a word inside another, three stars,
  // and a number that does not fit 12 bits.
  for (const std::u16string line : {u"hail there", u"embankment", u"abc", u"big"}) {
    sent.clear();
    say(line);
    EXPECT_EQ(sent, std::vector<Bytes>{plain(0, 0x34, std::string(line.begin(), line.end()))});
  }
}

TEST_F(OutgoingSpeechTest, AFullBudgetHoldsLinesBackAndTellsThePlayer) {
  const std::string forty(40, 'a');
  // Forty characters pass a limit of 30 because the counter is still 0 when the line is judged;
  // its length is added afterwards.
  QueueOrSendAsciiSpeech(forty.c_str(), 40, 0);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(g_speechByteCounter, 40);
  // The counter is 40, so this line waits. The notice works out (40 + 0 - 30) / 30, which rounds
  // down to 0 seconds.
  QueueOrSendAsciiSpeech("second", 6, 0);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(s_notices, std::vector<std::string>{"[Spam detected, speech queued for 0 seconds]"});
  s_now += 300;  // 9 drained: 31, still full
  DrainSpeechCredit();
  DrainSpeechQueue();
  EXPECT_EQ(sent.size(), 1u);
  s_now += 70;  // 2 more (each step rounds down): 29
  // Credit comes first, so that the queue is judged against the lowered counter.
  DrainSpeechCredit();
  DrainSpeechQueue();
  EXPECT_EQ(sent, (std::vector<Bytes>{plain(0, 0x34, forty), plain(0, 0x34, "second")}));
  EXPECT_EQ(HeldSpeechCount(), 0u);

  // 50 waiting, the counter at 45: a 10-character line waits (45 + 50 - 30) / 30 = 2 seconds.
  g_speechByteCounter = 45;
  // Puts the line straight into the queue. The notice from the first half has to be cleared next,
  // or the comparison below would find two.
  QueueAsciiSpeech(std::string(50, 'b').c_str(), 50, 0);
  s_notices.clear();
  QueueOrSendAsciiSpeech("0123456789", 10, 0);
  EXPECT_EQ(s_notices, std::vector<std::string>{"[Spam detected, speech queued for 2 seconds]"});
}

TEST_F(OutgoingSpeechTest, ALimitOfZeroOrLessStillSendsAndALongPauseDrainsAll) {
  // Both limits behave like 1: "one" passes at counter 0 and raises it to 3, "two" waits, and 3000
  // ms drain exactly those 3.
  for (int limit : {0, -5}) {
    g_optSpamLimit = limit;
    g_speechByteCounter = 0;
    sent.clear();
    s_notices.clear();
    QueueOrSendAsciiSpeech("one", 3, 0);
    QueueOrSendAsciiSpeech("two", 3, 0);
    EXPECT_EQ(sent.size(), 1u);
    ASSERT_EQ(s_notices.size(), 1u);
    s_now += 3000;  // at least one character a second
    DrainSpeechCredit();
    DrainSpeechQueue();
    EXPECT_EQ(sent.size(), 2u);
  }
  // (now - last) x limit passes 32 bits: the whole counter drains.
  g_optSpamLimit = 30;
  g_speechByteCounter = 1000;
  g_speechLastRefill = s_now;
  // 200,000,000 x 30 is 6,000,000,000, above the 4,294,967,295 that 32 bits hold. The credit of
  // 6,000,000 characters far exceeds the 1000 counted, and the counter stops at 0 instead of going
  // negative.
  s_now += 200000000;
  DrainSpeechCredit();
  EXPECT_EQ(g_speechByteCounter, 0);
}

}  // namespace
