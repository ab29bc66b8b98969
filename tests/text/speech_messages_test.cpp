// Speech from the server as the player meets it: which texts stand over a speaker, which at the
// bottom-left, which nowhere, and the journal line each leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>

#include "base/tick.h"
#include "datagen/cliloc.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "graphics/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/system_text.h"
#include "graphics/unicode_fonts.h"
#include "l10n/cliloc.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "messages/player_messages.h"
#include "settings/name_rules.h"
#include "settings/options.h"
#include "text/bark_gump.h"
#include "text/damage_numbers.h"
#include "text/journal.h"
#include "text/journal_gump.h"
#include "text/speech_messages.h"
#include "view/view_fixture.h"
#include "messages/target_request.h"
#include "net/message_budget.h"
#include "platform/clock.h"
#include "settings/client_core.h"
#include "support/heap_in_use.h"
#include "support/read_cost.h"
#include "support/screen_text.h"
#include "support/world_messages.h"
#include "text/kept_texts.h"
#include "text/outline_glyphs.h"
#include "windows/world_view_gump.h"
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
    if (!c.line.empty()) {
      EXPECT_EQ(newestLine(), c.line);
    }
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

TEST_F(SpeechMessagesTest, ALabelStandsWhereTheWorldViewWasPressedUnlessItIsAMobilesOrACorpses) {
  const ViewOffset saved = g_viewOffset;
  g_viewOffset = {1000, 2000};
  auto* view = new WorldViewGump();
  AddGump(view, nullptr);
  g_worldViewGump = view;
  view->onMouseDown(300, 250);
  const uint32_t kThing = 0x40000779, kCorpse = 0x4000077A;
  CreateOrUpdateObject(kThing, 0x0EED, 0, 1, worldtest::kPlayerX + 2, worldtest::kPlayerY, 0, 0, 0, 0);
  CreateOrUpdateObject(kCorpse, 0x2006, 0, 0x190, worldtest::kPlayerX + 3, worldtest::kPlayerY, 0, 0, 0, 0);
  Item* thing = find(kThing);
  Item* corpse = find(kCorpse);
  ASSERT_TRUE(thing && corpse);
  thing->screenRect = Rect{1500, 2400, 1544, 2444};
  corpse->screenRect = Rect{1100, 2100, 1160, 2140};

  handle(ascii(kThing, 6, "", "coins"));
  BarkGump* label = ObjectBarkGumps(thing).at(0);
  EXPECT_NEAR(label->x + label->width / 2, 300, 1);
  EXPECT_EQ(label->y + label->height, 250);
  EXPECT_EQ(newestLine(), "You see: coins");

  handle(ascii(kCorpse, 6, "", "a corpse"));
  BarkGump* corpseLabel = ObjectBarkGumps(corpse).at(0);
  EXPECT_NEAR(corpseLabel->x + corpseLabel->width / 2, 130, 1) << "a corpse's label stands over it";
  EXPECT_EQ(corpseLabel->y + corpseLabel->height, 104);

  // A mobile's label (its name after a single click) stands over its head, raised pictures left out.
  speaker->screenRect = Rect{1300, 2170, 1344, 2280};
  speaker->overheadOffset = 30;
  handle(ascii(kSpeaker, 6, "Aldo", "Aldo"));
  BarkGump* name = ObjectBarkGumps(speaker).at(0);
  EXPECT_NEAR(name->x + name->width / 2, 322, 1) << "a mobile's label stands over it";
  EXPECT_EQ(name->y + name->height, 204);
  EXPECT_EQ(newestLine(), "You see: Aldo");

  handle(ascii(kThing, 0, "", "clink"));
  BarkGump* speech = ObjectBarkGumps(thing).back();
  EXPECT_NEAR(speech->x + speech->width / 2, 522, 1) << "speech of the thing stands over it";
  EXPECT_EQ(speech->y + speech->height, 404);

  // The view moves: the label keeps its place relative to the thing.
  const int lx = label->x, ly = label->y;
  g_viewOffset = {990, 2010};
  ReanchorWorldGumps();
  EXPECT_EQ(label->x, lx + 10);
  EXPECT_EQ(label->y, ly - 10);
  g_viewOffset = saved;
}

TEST_F(SpeechMessagesTest, TextsAndNumbersOverAMobileLeaveOutTheRaiseForItsAttachedPictures) {
  const ViewOffset saved = g_viewOffset;
  g_viewOffset = {1000, 2000};
  // The figure's top is 2200; an attached picture raised its rectangle 30 pixels.
  speaker->screenRect = Rect{1300, 2170, 1344, 2280};
  speaker->overheadOffset = 30;
  handle(unicode(kSpeaker, 0, "Aldo", "hail"));
  BarkGump* text = ObjectBarkGumps(speaker).at(0);
  EXPECT_EQ(text->y + text->height, 204);
  ShowDamageNumber(kSpeaker, 7);
  ASSERT_FALSE(g_damageNumbers.empty());
  const DamageNumbersGump* number = g_damageNumbers.front();
  EXPECT_EQ(number->y + number->height, 200) << "the number starts at the figure's top";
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

// A crowd in view, each of its speakers saying the longest line a message carries (2,048 characters,
// a text far taller than the screen): what the texts keep together stays within their bound however
// many speak, and a line said after them reads whole where it stands, clear of theirs.
TEST_F(SpeechMessagesTest, ACrowdsLongestLinesKeepWithinTheirBoundAndTheNextLineReadsWhole) {
  // The journal's hundred lines of the crowd, the speakers themselves, the heap's own keeping.
  constexpr size_t kMargin = size_t{4} << 20;
  constexpr int kSpeakers = 120;
  const size_t before = testsupport::HeapInUse();
  for (int i = 0; i < kSpeakers; ++i) {
    const uint32_t serial = 0x500 + static_cast<uint32_t>(i);
    Mobile* one = groundMobile(serial, i % 7 - 3, i / 7 % 7 - 3);
    ASSERT_NE(one, nullptr);
    // Their texts stand over the left half of the game area.
    const int x = g_viewOffset.x + 100 + i % 10 * 20, y = g_viewOffset.y + 300;
    one->screenRect = Rect{x - 20, y, x + 20, y + 60};
    std::string line = "Crowd " + std::to_string(i) + ":";
    while (line.size() < 2048) line += " many words of a long line";
    line.resize(2048);
    handle(unicode(serial, 0, "Crowd", line));
    FreeDeadGumps();
  }
  const size_t grown = testsupport::HeapInUse() - std::min(before, testsupport::HeapInUse());
  EXPECT_LE(grown, kMostOverheadTextBytes + kMargin) << (grown >> 20) << " MB";

  testsupport::PresentedScreen screen;
  speaker->screenRect = Rect{g_viewOffset.x + 630, g_viewOffset.y + 400, g_viewOffset.x + 670, g_viewOffset.y + 460};
  Bytes hail = unicode(kSpeaker, 0, "Aldo", "Well met");
  hail[10] = hail[11] = 0;  // hue 0: the font's white
  handle(hail);
  screen.take();
  EXPECT_TRUE(screen.showsWhole(testsupport::UnicodeTextPicture(0, u"Well met", 0x7FFF), Rect{420, 0, 800, 600}));
}

// What the texts keep together is bounded (their count and their pictures' bytes); past the bound
// they lose what the player sees least first. A crowd two to four cells away says many lines in one
// moment, each case past the bound a different way, and the line the mobile next to the player said
// just before them still reads whole over it.
TEST_F(SpeechMessagesTest, TheNeighboursLineOutlivesACrowdsLinesSaidInTheSameMoment) {
  struct Case {
    int lines;
    size_t length;
  } cases[] = {{80, 2048}, {300, 300}, {1100, 40}};
  // The cells two to four steps from the player, in turn.
  std::vector<std::pair<int, int>> ring;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx)
      if (std::max(std::abs(dx), std::abs(dy)) >= 2) ring.emplace_back(dx, dy);
  ASSERT_EQ(std::max(std::abs(speaker->x - worldtest::kPlayerX), std::abs(speaker->y - worldtest::kPlayerY)), 1);
  testsupport::PresentedScreen screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines of " + std::to_string(c.length));
    DestroyBarkGumps();
    FreeDeadGumps();
    speaker->screenRect = Rect{g_viewOffset.x + 630, g_viewOffset.y + 400, g_viewOffset.x + 670, g_viewOffset.y + 460};
    Bytes hail = unicode(kSpeaker, 0, "Aldo", "Well met");
    hail[10] = hail[11] = 0;  // hue 0: the font's white
    handle(hail);
    for (int i = 0; i < c.lines; ++i) {
      const uint32_t serial = 0x500 + static_cast<uint32_t>(i);
      const auto [dx, dy] = ring[static_cast<size_t>(i) % ring.size()];
      Mobile* one = groundMobile(serial, dx, dy);
      ASSERT_NE(one, nullptr);
      // Their texts stand over the left half of the game area.
      const int x = g_viewOffset.x + 100 + i % 10 * 20, y = g_viewOffset.y + 300;
      one->screenRect = Rect{x - 20, y, x + 20, y + 60};
      std::string line = "Crowd " + std::to_string(i) + ":";
      while (line.size() < c.length) line += " many words of a long line";
      line.resize(c.length);
      handle(unicode(serial, 0, "Crowd", line));
    }
    FreeDeadGumps();
    EXPECT_LE(ShownBarkGumps().size(), kMostOverheadTexts);
    screen.take();
    EXPECT_TRUE(screen.showsWhole(testsupport::UnicodeTextPicture(0, u"Well met", 0x7FFF), Rect{420, 0, 800, 600}));
  }
}

// A crowd of 1,000 in view says a line each in one read while the texts stand at their bound and the
// journal window is open: the read and the frame after it cost what one message may (a line does not
// rank every text again, nor draw the journal window's lines again: the frame does, once), and the
// neighbour's line still reads whole over him.
TEST_F(SpeechMessagesTest, ACrowdsThousandLinesInOneReadAtTheBoundCostOneMessagesBudget) {
  AddGump(new JournalGump(0, 320), nullptr);
  std::vector<std::pair<int, int>> ring;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx)
      if (std::max(std::abs(dx), std::abs(dy)) >= 2) ring.emplace_back(dx, dy);
  constexpr int kCrowd = 1000;
  std::vector<Mobile*> crowd;
  for (int i = 0; i < kCrowd; ++i) {
    const auto [dx, dy] = ring[static_cast<size_t>(i) % ring.size()];
    Mobile* one = groundMobile(0x500 + static_cast<uint32_t>(i), dx, dy);
    ASSERT_NE(one, nullptr);
    const int x = g_viewOffset.x + 100 + i % 10 * 20, y = g_viewOffset.y + 300;
    one->screenRect = Rect{x - 20, y, x + 20, y + 60};
    crowd.push_back(one);
  }
  auto say = [&](const std::string& what) {
    for (int i = 0; i < kCrowd; ++i) handle(unicode(crowd[static_cast<size_t>(i)]->serial, 0, "Crowd", what + std::to_string(i)));
  };
  testsupport::PresentedScreen screen;
  speaker->screenRect = Rect{g_viewOffset.x + 630, g_viewOffset.y + 400, g_viewOffset.x + 670, g_viewOffset.y + 460};
  say("A first line of the crowd ");
  Bytes hail = unicode(kSpeaker, 0, "Aldo", "Well met");
  hail[10] = hail[11] = 0;  // hue 0: the font's white
  handle(hail);
  say("A second line of the crowd ");
  FreeDeadGumps();
  screen.take();
  ASSERT_EQ(ShownBarkGumps().size(), kMostOverheadTexts) << "the texts stand at their bound";
  {
    const testsupport::ReadCost read;
    say("Another line over the crowd ");
    const double frameStart = platform::ThreadCpuMs();
    FreeDeadGumps();
    screen.take();
    EXPECT_LE(read.ms() + platform::ThreadCpuMs() - frameStart, kMessageBudgetScaledMs)
        << "1,000 lines in one read and the frame after them";
  }
  EXPECT_LE(ShownBarkGumps().size(), kMostOverheadTexts);
  EXPECT_TRUE(screen.showsWhole(testsupport::UnicodeTextPicture(0, u"Well met", 0x7FFF), Rect{420, 0, 800, 600}));
}

// The whole picture of a text shown (as its font draws it, wrapped to its width), and where it stands
// on the screen.
struct WholeText {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint16_t> pixels;
};
WholeText WholePictureOf(const BarkGump& text) {
  WholeText whole;
  GetGumpAbsolutePosition(&text, whole.left, whole.top);
  whole.width = text.width;
  whole.height = text.height;
  whole.pixels.assign(static_cast<size_t>(whole.width) * static_cast<size_t>(whole.height), 0);
  const Rect all{0, 0, whole.width, whole.height};
  if (text.isAsciiText()) {
    DrawAsciiTextWrapped(0, 0, text.font, text.hue, text.text().c_str(), text.wrap, whole.pixels.data(), whole.width,
                         all, 0, 0, 0);
    return whole;
  }
  const HueEntry* ramp = LookupHueNumber(text.hue);
  const int saved = GetUnicodeFont();
  SetUnicodeFont(g_optBarkFontNumber);
  DrawUnicodeTextWrapped(whole.pixels.data(), text.wrap, whole.width,
                         static_cast<const UnicodeBarkGump&>(text).wideText().c_str(), 1, 1,
                         ramp ? ramp->colors[30] : 0x7FFF, all, 0);
  SetUnicodeFont(saved);
  OutlineGlyphs(whole.pixels.data(), whole.width, whole.height, 1);
  return whole;
}

// The screen the texts make when each is drawn whole where it stands, clipped to the screen, from
// the back of the window list to its front: half through where a later text overlaps it.
std::vector<uint16_t> WholeTextsScreen() {
  const int w = g_backBufferSize.width, h = g_backBufferSize.height;
  std::vector<uint16_t> screen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  Gump* last = g_gumpListHead;
  while (last && last->next) last = last->next;
  for (Gump* g = last; g; g = g->prev) {
    if (!g->isBarkGump() || !g->active) continue;
    bool covered = false;
    for (const Gump* front = g->prev; front && !covered; front = front->prev) {
      covered = front->isBarkGump() && front->isRelativeToGameArea() &&
                Rect{g->x, g->y, g->x + g->width, g->y + g->height}.overlaps(
                    Rect{front->x, front->y, front->x + front->width, front->y + front->height});
    }
    const WholeText whole = WholePictureOf(*static_cast<BarkGump*>(g));
    BlitRect(covered ? BlendSpan555 : CopySpanTransparent, whole.pixels.data(), Rect{0, 0, w, h}, whole.width,
             whole.height, whole.left, whole.top, screen.data(), w, h);
  }
  return screen;
}

// Random steps of three speakers (lines of every length in both forms, speakers and the view
// moving, even far past the screen's edges, time passing): after each, the screen shows what the
// texts drawn whole where they stand show, the rows of a text taller than the screen that stand on
// it whichever they are.
TEST_F(SpeechMessagesTest, EachTextShowsTheRowsWhereItStandsWhateverItsHeight) {
  std::mt19937 random(99);
  auto chance = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  std::vector<Mobile*> speakers{speaker, groundMobile(0x301, -1, 2), groundMobile(0x302, 2, -1)};
  for (Mobile* m : speakers) ASSERT_NE(m, nullptr);
  auto move = [&](Mobile* m) {
    const int x = g_viewOffset.x + chance(0, 800), y = g_viewOffset.y + chance(-1500, 2500);
    m->screenRect = Rect{x - 20, y, x + 20, y + 60};
  };
  for (Mobile* m : speakers) move(m);
  testsupport::PresentedScreen screen;
  int differing = 0, tall = 0;
  std::string first;
  for (int step = 0; step < 400; ++step) {
    const int what = chance(0, 99);
    Mobile* who = speakers[static_cast<size_t>(chance(0, 2))];
    if (what < 45) {
      const int kind = chance(0, 2);
      const bool wide = chance(0, 4) != 0;
      const size_t length = static_cast<size_t>(kind == 0 ? chance(1, 30) : kind == 1 ? chance(100, 400) : chance(1500, 2048));
      std::string line = "Step " + std::to_string(step) + ":";
      while (line.size() < length) line += " w" + std::to_string(chance(0, 99999));
      line.resize(wide ? length : std::min<size_t>(length, 1000));
      handle(wide ? unicode(who->serial, 0, "Aldo", line) : ascii(who->serial, 0, "Aldo", line));
    } else if (what < 65) {
      move(who);
      ReanchorWorldGumps();
    } else if (what < 85) {
      g_viewOffset.x += chance(-60, 60);
      g_viewOffset.y += chance(-60, 60);
      ReanchorWorldGumps();
    } else {
      worldtest::g_now += static_cast<uint32_t>(chance(0, 6000));
      ExpireTimedGumps();
    }
    FreeDeadGumps();
    for (const BarkGump* t : ShownBarkGumps()) tall += t->height > g_backBufferSize.height && t->y < 0;
    screen.take();
    const std::vector<uint16_t> want = WholeTextsScreen();
    for (int y = 0; y < g_backBufferSize.height; ++y) {
      int x = 0;
      while (x < g_backBufferSize.width && screen.at(x, y) == want[static_cast<size_t>(y) * g_backBufferSize.width + x]) ++x;
      if (x == g_backBufferSize.width) continue;
      if (++differing == 1) first = "step " + std::to_string(step) + " at " + std::to_string(x) + ", " + std::to_string(y);
      break;
    }
  }
  EXPECT_EQ(differing, 0) << "first at " << first;
  EXPECT_GT(tall, 0) << "some steps show a text taller than the screen standing above its top";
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

// The death screen (0x2C) takes every line of no speaker from the bottom left, however many stand
// there: the darkening screen shows none of them.
TEST_F(SpeechMessagesTest, TheDeathScreenTakesEverySystemLineOffTheScreen) {
  const Rect corner{0, 300, 400, 600};
  const auto inkInCorner = [&corner] {
    std::fill(g_backBuffer, g_backBufferEnd, uint16_t{0});
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
    int n = 0;
    for (int y = corner.top; y < corner.bottom; ++y)
      for (int x = corner.left; x < corner.right; ++x) n += g_backBuffer[size_t(y) * g_backBufferSize.width + x] != 0;
    return n;
  };
  for (int lines : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(lines) + " lines");
    for (int i = 0; i < lines; ++i) handle(ascii(0xFFFFFFFF, 0, "System", "The ground shakes " + std::to_string(i)));
    ASSERT_GT(inkInCorner(), 0);
    handle({0x2C, 0});
    EXPECT_EQ(inkInCorner(), 0) << "a line stands over the death";
    g_deathFade = 0;
    g_deathFadeStep = 0;
  }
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

TEST_F(SpeechMessagesTest, TheTextsOfADeletedItemComeBackWithItWithoutASecondJournalLine) {
  constexpr uint32_t kBox = 0x40000900;
  Item* box = groundItem(kBox, 0x0E75);
  worldtest::g_now = 7000;
  handle(ascii(kBox, 0, "box", "first"));
  handle(ascii(kBox, 0, "box", "second"));
  const int lines = JournalCount();
  handle(testsupport::DeleteObjectMessage(kBox));
  EXPECT_TRUE(ShownBarkGumps().empty());
  worldtest::g_now = 8000;
  AgePendingOverheadTexts();
  box = groundItem(kBox, 0x0E75);
  const std::vector<BarkGump*> texts = ObjectBarkGumps(box);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text(), "first");
  EXPECT_EQ(texts[1]->text(), "second");
  EXPECT_EQ(texts[0]->y + texts[0]->height, texts[1]->y) << "the older stands right above the newer";
  EXPECT_EQ(JournalCount(), lines);
  // They keep their start: both go when the first speech would have gone.
  worldtest::g_now = 7000 + texts[1]->duration + 1;
  ExpireTimedGumps();
  FreeDeadGumps();
  EXPECT_TRUE(ShownBarkGumps().empty());
}

TEST_F(SpeechMessagesTest, TheWorldsOwnTextsStandOverTheirObjectAndReachTheJournal) {
  g_player->addOverheadText("ouch!", 5, 3);
  const std::vector<BarkGump*> over = ObjectBarkGumps(g_player);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(newestLine(), "ouch!");
  EXPECT_GT(std::count_if(over[0]->layers[0].bitmap->pixels.begin(), over[0]->layers[0].bitmap->pixels.end(), [](uint16_t p) { return p != 0; }), 5);
  // A fourth text leaves three; the object's release takes them all.
  for (const char* t : {"a", "b", "c"}) speaker->addOverheadText(t, 5, 3);
  speaker->addOverheadText("d", 5, 3);
  EXPECT_EQ(ObjectBarkGumps(speaker).size(), 3u);
  speaker->release();
  speaker = nullptr;
  EXPECT_EQ(ShownBarkGumps().size(), 1u);
}

TEST_F(SpeechMessagesTest, ClicksOnTextsReachTheirMobileOrCorpse) {
  // Hue 53 differs from the speech hue, so the hovered text shows other pixels.
  std::vector<datagen::HueRecord> hues(3000, datagen::RampHue(0x7C00, "red"));
  hues[52] = datagen::RampHue(0x03E0, "green");
  LoadHuesFrom(datagen::EncodeHues(hues));
  const uint32_t kCorpse = 0x40000777, kPile = 0x40000778;
  CreateOrUpdateObject(kCorpse, 0x2006, 0, 0, worldtest::kPlayerX + 2, worldtest::kPlayerY, 0, 0, 0, 0);
  CreateOrUpdateObject(kPile, 0x0EED, 0, 0, worldtest::kPlayerX, worldtest::kPlayerY + 2, 0, 0, 0, 0);
  struct Row {
    uint32_t serial;
    bool takesClicks;
    Bytes target, use;
  };
  const Row rows[] = {
      {kSpeaker, true, {0x6C, 0, 0, 0, 0, 9, 0, 0, 0, 3, 0, 0x03, 0xE9, 0x03, 0xE9, 0, 0, 0x01, 0x90},
       {0x06, 0, 0, 0x03, 0}},
      {kCorpse, true, {0x6C, 0, 0, 0, 0, 9, 0, 0x40, 0, 0x07, 0x77, 0x03, 0xEA, 0x03, 0xE8, 0, 0, 0x20, 0x06},
       {0x06, 0x40, 0, 0x07, 0x77}},
      {kPile, false, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.serial);
    WorldObject* object = FindObjectBySerial(row.serial);
    ASSERT_NE(object, nullptr);
    handle(ascii(row.serial, 0, "Aldo", "look"));
    BarkGump* text = ObjectBarkGumps(object).back();
    int px = -1, py = -1;
    const Bitmap16& b = *text->layers[0].bitmap;
    for (int i = 0; i < b.width * b.height && px < 0; ++i)
      if (b.pixels[i] != 0) px = i % b.width, py = i / b.width;
    ASSERT_GE(px, 0);
    EXPECT_EQ(GumpUnderPoint(text->x + px, text->y + py, nullptr, true) == text, row.takesClicks);
    if (!row.takesClicks) continue;
    const std::vector<uint16_t> own = b.pixels;
    text->onMouseOver(px, py);
    EXPECT_NE(text->layers[0].bitmap->pixels, own) << "hovered: hue 53";
    text->onMouseLeave();
    EXPECT_EQ(text->layers[0].bitmap->pixels, own);
    // A single click while a target cursor is up: the object is the target.
    sent.clear();
    BeginServerTarget(0, 9);
    text->onMouseDown(px, py);
    text->onMouseUp(px, py);
    text->onMouseTick();
    EXPECT_TRUE(sent.empty()) << "before the double-click time";
    worldtest::g_now += GetDoubleClickTime() + 1;
    text->onMouseTick();
    // The answer goes last: targeting a mobile anew first opens its last-target bar, which asks for
    // its status.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), row.target);
    // Two presses within the double-click time use the object.
    sent.clear();
    text->onMouseDown(px, py);
    text->onMouseUp(px, py);
    text->onMouseDown(px, py);
    text->onMouseUp(px, py);
    EXPECT_EQ(sent, std::vector<Bytes>{row.use});
    // A right click takes the text away.
    text->onRightMouseUp(px, py);
    EXPECT_TRUE(ObjectBarkGumps(object).empty());
  }
}

}  // namespace
