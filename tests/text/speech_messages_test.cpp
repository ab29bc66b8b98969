// Speech from the server as the player meets it: which texts stand over a speaker, which at the
// bottom-left, which nowhere, and the journal line each leaves.
#include <gtest/gtest.h>

#include "base/tick.h"
#include "datagen/cliloc.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/system_text.h"
#include "graphics/unicode_fonts.h"
#include "l10n/cliloc.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "messages/player_messages.h"
#include "settings/name_rules.h"
#include "settings/options.h"
#include "text/bark_gump.h"
#include "text/journal.h"
#include "text/speech_messages.h"
#include "view/view_fixture.h"
#include "world/terrain.h"
#include "world/world_fixture.h"

namespace {

using testsupport::Bytes;
constexpr uint32_t kSpeaker = 0x00000300;

class SpeechMessagesTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    viewtest::ResetView({800, 600}, {800, 600});
    g_optDisableMenubar = 1;
    g_optUseToolTips = 0;
    InitGumpSystem();
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
    for (int font = 0; font < 3; ++font) {
      m_unicode[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, m_unicode[font].data(), m_unicode[font].size());
    }
    InitJournal();
    DestroyMegaCliloc();
    CreateMegaCliloc();
    const Bytes cliloc = datagen::ClilocBytes(datagen::SampleEnglishTexts());
    GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
    g_showSystemMessageHook = ShowAsciiSystemText;
    g_gmChannel = 0;
    speaker = groundMobile(kSpeaker);
    ASSERT_NE(speaker, nullptr);
  }
  void TearDown() override {
    g_showSystemMessageHook = nullptr;
    DestroyAllGumps();
    FreeDeadGumps();
    ShutdownGumpSystem();
    FreeJournal();
    DestroyMegaCliloc();
    FreeUnicodeFonts();
    FreeFonts();
    g_optDisableMenubar = 0;
    g_optUseToolTips = 1;
    g_optIgnoreGuildChat = 0;
    g_ignoreCount = 0;
    viewtest::ResetView();
    WorldTest::TearDown();
  }

  static void name30(Bytes& m, const std::string& name) {
    for (size_t i = 0; i < 30; ++i) m.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  }
  static void u16(Bytes& m, uint32_t v) {
    m.push_back(static_cast<uint8_t>(v >> 8));
    m.push_back(static_cast<uint8_t>(v));
  }
  static void u32(Bytes& m, uint32_t v) {
    u16(m, v >> 16);
    u16(m, v & 0xFFFF);
  }
  static Bytes finish(Bytes m) {
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    return m;
  }
  static Bytes head(uint8_t id, uint32_t serial, uint8_t type) {
    Bytes m{id, 0, 0};
    u32(m, serial);
    u16(m, 0x190);
    m.push_back(type);
    u16(m, 5);  // hue
    u16(m, 3);  // font
    return m;
  }
  static Bytes ascii(uint32_t serial, uint8_t type, const std::string& name, const std::string& text) {
    Bytes m = head(0x1C, serial, type);
    name30(m, name);
    for (char c : text) m.push_back(static_cast<uint8_t>(c));
    m.push_back(0);
    return finish(m);
  }
  static Bytes unicode(uint32_t serial, uint8_t type, const std::string& name, const std::string& text) {
    Bytes m = head(0xAE, serial, type);
    for (char c : std::string("enu")) m.push_back(static_cast<uint8_t>(c));
    m.push_back(0);
    name30(m, name);
    for (char c : text) u16(m, static_cast<uint8_t>(c));
    u16(m, 0);
    return finish(m);
  }
  static std::string newestLine() {
    if (JournalCount() == 0) return "(none)";
    const JournalEntry* e = JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1);
    return e->unicode ? std::string(e->wide.begin(), e->wide.end()) : e->text;
  }
  // Where the texts stand: "over" (the speaker), "system" (bottom-left) or "none".
  std::string where() const {
    const std::vector<BarkGump*> shown = ShownBarkGumps();
    if (shown.empty()) return "none";
    return shown.back()->object == speaker ? "over" : "system";
  }

  // 0xC1: cliloc 1042000 with two arguments, UTF-16 little-endian and TAB-separated.
  static Bytes localized(uint32_t serial, uint8_t type, const std::u16string& arguments) {
    Bytes m = head(0xC1, serial, type);
    u32(m, 1042000);
    name30(m, "Aldo");
    for (char16_t c : arguments) {
      m.push_back(static_cast<uint8_t>(c));
      m.push_back(static_cast<uint8_t>(c >> 8));
    }
    m.push_back(0);
    m.push_back(0);
    return finish(m);
  }
  // 0xCC: cliloc 1042002 (no arguments) with an affix.
  static Bytes affixed(uint32_t serial, uint8_t flags, const std::string& affix) {
    Bytes m = head(0xCC, serial, 0);
    u32(m, 1042002);
    m.push_back(flags);
    name30(m, "Aldo");
    for (char c : affix) m.push_back(static_cast<uint8_t>(c));
    m.push_back(0);
    u16(m, 0);
    return finish(m);
  }

  Mobile* speaker = nullptr;

 private:
  std::vector<uint8_t> m_unicode[3];
};

TEST_F(SpeechMessagesTest, EachSpeechTypeGoesOverTheSpeakerToTheCornerOrNowhere) {
  struct Case {
    bool wide;
    uint32_t serial;
    uint8_t type;
    std::string where, line;
  } cases[] = {
      {false, kSpeaker, 0, "over", "Aldo: hail"},
      {true, kSpeaker, 0, "over", "Aldo: hail"},
      {false, kNoSpeaker, 0, "system", "hail"},
      {true, 0x0999, 0, "system", "hail"},  // a speaker the client does not know
      {false, kSpeaker, 1, "system", "Aldo: hail"},
      {true, kSpeaker, 1, "none", ""},
      {false, kSpeaker, 2, "over", "Aldo: hail"},
      {true, kSpeaker, 9, "over", "Aldo: hail"},
      {false, kSpeaker, 5, "none", ""},
      {true, kSpeaker, 5, "none", ""},
      {false, kSpeaker, 6, "over", "You see: hail"},
      {true, kNoSpeaker, 6, "system", "hail"},
      {false, kSpeaker, 10, "over", "Aldo: hail"},
      {true, kSpeaker, 10, "none", ""},
      {false, kSpeaker, 11, "none", ""},
      {true, kSpeaker, 12, "none", ""},
      {false, kSpeaker, 13, "none", ""},
      {true, kSpeaker, 13, "system", "[Guild][Aldo]: hail"},
      {true, kSpeaker, 14, "system", "[Alliance][Aldo]: hail"},
      {true, kSpeaker, 17, "none", ""},
  };
  for (const Case& c : cases) {
    DestroyBarkGumps();
    FreeDeadGumps();
    FreeJournal();
    InitJournal();
    handle(c.wide ? unicode(c.serial, c.type, "Aldo", "hail") : ascii(c.serial, c.type, "Aldo", "hail"));
    SCOPED_TRACE(std::to_string(c.wide) + " type " + std::to_string(c.type));
    EXPECT_EQ(where(), c.where);
    EXPECT_EQ(JournalCount(), c.line.empty() ? 0 : 1);
    if (!c.line.empty()) EXPECT_EQ(newestLine(), c.line);
  }
}

TEST_F(SpeechMessagesTest, ATextOverTheSpeakerStandsCentredAboveIt) {
  const ViewOffset saved = g_viewOffset;
  g_viewOffset = {1000, 2000};
  speaker->screenRect = Rect{1300, 2200, 1344, 2280};
  handle(unicode(kSpeaker, 0, "Aldo", "hail"));
  const std::vector<BarkGump*> over = ObjectBarkGumps(speaker);
  ASSERT_EQ(over.size(), 1u);
  const Rect& r = speaker->screenRect;
  const int middle = (r.left + r.right) / 2 - g_viewOffset.x;
  EXPECT_NEAR(over[0]->x + over[0]->width / 2, middle, 1);
  EXPECT_EQ(over[0]->y + over[0]->height, 204);
  EXPECT_EQ(middle, 322);
  g_viewOffset = saved;
}

TEST_F(SpeechMessagesTest, TextsFollowTheirSpeakerWhenTheViewMovesButThePlayersStay) {
  const ViewOffset saved = g_viewOffset;
  g_viewOffset = {1000, 2000};
  speaker->screenRect = Rect{1300, 2200, 1344, 2280};
  g_player->screenRect = Rect{1380, 2250, 1424, 2330};
  handle(unicode(kSpeaker, 0, "Aldo", "one"));
  handle(unicode(kSpeaker, 0, "Aldo", "two"));
  handle(unicode(g_player->serial, 0, "Me", "mine"));
  const std::vector<BarkGump*> over = ObjectBarkGumps(speaker);
  BarkGump* mine = ObjectBarkGumps(g_player).at(0);
  const int x0 = over[0]->x, y0 = over[0]->y, x1 = over[1]->x, y1 = over[1]->y, mx = mine->x, my = mine->y;
  g_viewOffset = {1010, 1980};
  ReanchorWorldGumps();
  EXPECT_EQ(over[0]->x, x0 - 10);
  EXPECT_EQ(over[0]->y, y0 + 20);
  EXPECT_EQ(over[1]->x, x1 - 10);
  EXPECT_EQ(over[1]->y, y1 + 20);
  EXPECT_EQ(mine->x, mx);
  EXPECT_EQ(mine->y, my);
  g_viewOffset = saved;
}

TEST_F(SpeechMessagesTest, ThreeLinesStandTogetherAFourthDropsTheOldestAndReplacingClearsThem) {
  for (const char* text : {"one", "two", "three"}) handle(unicode(kSpeaker, 0, "Aldo", text));
  std::vector<BarkGump*> over = ObjectBarkGumps(speaker);
  ASSERT_EQ(over.size(), 3u);
  EXPECT_EQ(over[0]->y + over[0]->height, over[1]->y) << "older texts stand above";
  handle(unicode(kSpeaker, 0, "Aldo", "four"));
  over = ObjectBarkGumps(speaker);
  ASSERT_EQ(over.size(), 3u);
  EXPECT_EQ(static_cast<UnicodeBarkGump*>(over[0])->wideText(), u"two");
  // A kept (exempt) 8-bit text survives a replacing line; the others go.
  handle(ascii(kSpeaker, 10, "Aldo", "kept"));
  handle(ascii(kSpeaker, 7, "Aldo", "only"));
  over = ObjectBarkGumps(speaker);
  ASSERT_EQ(over.size(), 2u);
  EXPECT_EQ(over[0]->text(), "kept");
  EXPECT_EQ(over[1]->text(), "only");
}

TEST_F(SpeechMessagesTest, IgnoredSpeakersTheGuildOptionTheDeathFadeAndTheGmNotice) {
  g_ignoreList[0].serial = kSpeaker;
  g_ignoreCount = 1;
  handle(ascii(kSpeaker, 0, "Aldo", "hail"));
  handle(unicode(kSpeaker, 6, "Aldo", "hail"));
  EXPECT_EQ(JournalCount(), 0);
  handle(unicode(kSpeaker, 15, "Aldo", "gm"));  // the GM channel does not consult the list
  EXPECT_EQ(JournalCount(), 2) << "the notice, then the line";
  EXPECT_EQ(newestLine(), "[GM][Aldo]: gm");
  handle(unicode(kSpeaker, 15, "Aldo", "again"));
  EXPECT_EQ(JournalCount(), 3) << "no second notice";
  handle(unicode(kSpeaker, 16, "Aldo", "last"));
  handle(unicode(kSpeaker, 15, "Aldo", "new"));
  EXPECT_EQ(JournalCount(), 6) << "the flag was cleared, so the notice returns";
  g_ignoreCount = 0;
  g_optIgnoreGuildChat = 1;
  handle(unicode(kSpeaker, 13, "Aldo", "guild"));
  EXPECT_EQ(JournalCount(), 6);
  g_deathFade = 1;
  handle(ascii(kSpeaker, 0, "Aldo", "dead"));
  handle(unicode(kSpeaker, 0, "Aldo", "dead"));
  g_deathFade = 0;
  EXPECT_EQ(JournalCount(), 6);
}

TEST_F(SpeechMessagesTest, CutMessagesAndNamesWithoutTheirEnd) {
  // A 30-byte name with no 0 keeps 29 characters; a text without its 0 stops at the message end.
  const std::string longName(30, 'N');
  Bytes m = ascii(kSpeaker, 0, longName, "abc");
  m.pop_back();  // the text's 0
  m = finish(m);
  handle(m);
  EXPECT_EQ(newestLine(), std::string(29, 'N') + ": abc");
  Bytes w = unicode(kSpeaker, 0, "Aldo", "xyz");
  w.resize(w.size() - 3);  // the 0 unit and half of the last unit
  handle(finish(w));
  EXPECT_EQ(newestLine(), "Aldo: xy");
  // Cut before the name: nothing.
  const int before = JournalCount();
  Bytes cut = ascii(kSpeaker, 0, "Aldo", "abc");
  cut.resize(20);
  handle(finish(cut));
  EXPECT_EQ(JournalCount(), before);
}

TEST_F(SpeechMessagesTest, LocalizedTextsWithArgumentsAndAffixes) {
  handle(localized(kSpeaker, 0, u"Aldo\tBrin"));
  EXPECT_EQ(where(), "over");
  EXPECT_EQ(newestLine(), "Aldo: Aldo says hello to Brin.");
  struct Case {
    uint8_t flags;
    std::string where, line;
  } cases[] = {
      {0, "over", "Aldo: a sturdy wooden chest!"},  {1, "over", "Aldo: >a sturdy wooden chest"},
      {2, "system", "a sturdy wooden chest!"},      {3, "system", ">a sturdy wooden chest"},
      {4, "over", "Aldo: a sturdy wooden chest!"},  {5, "over", "Aldo: >a sturdy wooden chest"},
      {6, "none", ""},
  };
  for (const Case& c : cases) {
    DestroyBarkGumps();
    FreeDeadGumps();
    FreeJournal();
    InitJournal();
    handle(affixed(kSpeaker, c.flags, c.flags & 1 ? ">" : "!"));
    SCOPED_TRACE(int{c.flags});
    EXPECT_EQ(where(), c.where);
    EXPECT_EQ(newestLine(), c.line.empty() ? "(none)" : c.line);
  }
}

TEST_F(SpeechMessagesTest, ALocalizedTextIsCutAt1023Characters) {
  handle(localized(kNoSpeaker, 0, std::u16string(2000, u'x') + u"\tB"));
  const JournalEntry* e = JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->wide.size(), 1023u);
}

TEST_F(SpeechMessagesTest, SpeechOfAnItemWhoseParentShowsNoWindowIsJournaledAndNotShown) {
  Item* bag = groundItem(0x40000010, 0x0E75);
  ASSERT_NE(bag, nullptr);
  Item* coin = groundItem(0x40000011, 0x0EED);
  ASSERT_NE(coin, nullptr);
  coin->parent = bag;  // inside the bag, whose window is not open
  handle(ascii(0x40000011, 0, "coin", "clink"));
  handle(unicode(0x40000011, 0, "coin", "clank"));
  EXPECT_TRUE(ShownBarkGumps().empty());
  EXPECT_EQ(JournalCount(), 2);
  EXPECT_EQ(newestLine(), "coin: clank");
  coin->parent = nullptr;
}

}  // namespace
