// Overhead and system texts as the player sees them: where a text stands in the game area, how a
// stack of texts grows and is cut, how long a text stays, the pixels it leaves on the screen and the
// journal line it writes.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/system_text.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "text/bark_gump.h"
#include "text/journal.h"
#include "text/outline_glyphs.h"
#include "text/text_fixture.h"
#include "view/view_fixture.h"
#include "support/screen_text.h"

namespace texttest {
namespace {

class BarkTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    g_optBarkTimeModifier = 100;
    g_optScaleBarkTimes = 1;
    g_showSystemMessageHook = ShowAsciiSystemText;
  }
  void TearDown() override {
    g_showSystemMessageHook = nullptr;
    g_use565 = 0;
    TextTest::TearDown();
  }
  // The newest journal line in its 8-bit form (UTF-16 lines keep their characters below 128).
  static std::string newestLine() {
    if (JournalCount() == 0) return "(empty)";
    const JournalEntry* e = JournalEntryByNumber(JournalFirstNumber() + JournalCount() - 1);
    if (!e->unicode) return e->text;
    return std::string(e->wide.begin(), e->wide.end());
  }
  // The gump layer drawn over a back buffer of one colour.
  static void drawOver(uint16_t background) {
    std::fill(g_backBuffer, g_backBufferEnd, background);
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
  }
  static uint16_t screen(int x, int y) { return g_backBuffer[static_cast<size_t>(y) * g_backBufferSize.width + x]; }
  static uint16_t ink(const Gump* text, int col, int row) {
    const Bitmap16& b = *text->layers[0].bitmap;
    return b.pixels[static_cast<size_t>(row) * b.width + col];
  }
  static int bottom(const Gump* g) { return g->y + g->height; }
  // Words filling the longest text the wrapped layout takes.
  static std::string manyWords() {
    std::string text = "word";
    for (int i = 0; text.size() < 240; ++i) text += " word" + std::to_string(i);
    return text;
  }
};

TEST_F(BarkTest, SystemTextsStandAtTheLeftOfTheGameAreaAboveItsBottom) {
  struct Case {
    bool unicode;
    int rowsAbove;
  } cases[] = {{false, 45}, {true, 48}};
  for (const Case& c : cases) {
    BarkGump* t = c.unicode ? UnicodeBarkGump::create(nullptr, u"Welcome", 0, 3, nullptr)
                            : BarkGump::create(nullptr, "Welcome", 0, 3, 0, 0);
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(bottom(t), 600 - c.rowsAbove);
    drawOver(0x0421);
    int inked = 0;
    for (int y = t->y; y < bottom(t); ++y)
      for (int x = 0; x < t->width; ++x) inked += screen(x, y) != 0x0421;
    EXPECT_GT(inked, 10);
    for (int x = 0; x < 800; ++x) EXPECT_EQ(screen(x, bottom(t)), 0x0421) << "nothing below the text";
    EXPECT_EQ(newestLine(), "Welcome");
    t->destroy();
  }
}

// A system line starts at the game area's left edge with its first letter whole, in an ASCII font
// as in a Unicode one, wherever the game area stands in the window.
TEST_F(BarkTest, ASystemLineIsReadFromItsFirstLetter) {
  testsupport::PresentedScreen screen;
  viewtest::ResetView({640, 480}, {800, 600});
  for (Point area : {Point{0, 0}, Point{160, 120}}) {
    g_gameAreaPosition = area;
    for (bool unicode : {false, true}) {
      SCOPED_TRACE(unicode ? "Unicode" : "ASCII");
      BarkGump* t = unicode ? UnicodeBarkGump::create(nullptr, u"Wyvern", 0, 3, nullptr)
                            : BarkGump::create(nullptr, "Wyvern", 0, 3, 0, 0);
      screen.take();
      const testsupport::TextPicture line = unicode ? testsupport::UnicodeTextPicture(0, u"Wyvern", 0x7FFF)
                                                    : testsupport::AsciiTextPicture(3, 0, "Wyvern");
      EXPECT_TRUE(screen.showsWhole(line, Rect{area.x, area.y, area.x + 320, area.y + 480})) << area.x;
      t->destroy();
      FreeDeadGumps();
    }
  }
  g_gameAreaPosition = {0, 0};
}

TEST_F(BarkTest, ALongSystemTextWrapsAt320Pixels) {
  const std::string words = manyWords();
  BarkGump* t = BarkGump::create(nullptr, words, 0, 3, 0, 0);
  int w = 0, h = 0, b = 0;
  MeasureAsciiTextWrapped(3, words.c_str(), 10000, &w, &h, &b, 0);
  ASSERT_GT(w, 320) << "the sample must need wrapping";
  EXPECT_LE(t->width, 320);
  EXPECT_GT(t->height, h);
  EXPECT_EQ(bottom(t), 555);
}

TEST_F(BarkTest, ANewTextStandsAtTheBottomAndPushesTheOlderOnesUp) {
  BarkGump* first = BarkGump::create(nullptr, "first", 0, 3, 0, 0);
  BarkGump* second = BarkGump::create(nullptr, "second", 0, 3, 0, 0);
  BarkGump* third = BarkGump::create(nullptr, "third", 0, 3, 0, 0);
  EXPECT_EQ(bottom(third), 555);
  EXPECT_EQ(bottom(second), third->y);
  EXPECT_EQ(bottom(first), second->y);
  EXPECT_EQ(NewestSystemText(), third);
  // A text taken out leaves the others where they stand.
  const int firstY = first->y;
  second->onRightMouseUp(1, 1);
  FreeDeadGumps();
  EXPECT_EQ(ShownBarkGumps(), (std::vector<BarkGump*>{first, third}));
  EXPECT_EQ(first->y, firstY);
}

TEST_F(BarkTest, AStackTallerThanTheGameAreaLosesItsOldestButNeverTheNewText) {
  viewtest::ResetView({800, 100}, {800, 600});
  std::vector<BarkGump*> made;
  for (int i = 0; i < 40; ++i) made.push_back(BarkGump::create(nullptr, "line " + std::to_string(i), 0, 3, 0, 0));
  const std::vector<BarkGump*> shown = ShownBarkGumps();
  ASSERT_LT(shown.size(), made.size());
  EXPECT_EQ(shown.back(), made.back());
  int sum = 0;
  for (BarkGump* t : shown) sum += t->height;
  EXPECT_LE(sum, 99);
  EXPECT_EQ(shown.front(), made[made.size() - shown.size()]) << "the oldest went first";
  EXPECT_EQ(newestLine(), "line 39");

  // One text taller than the whole area stays, clamped to the top.
  viewtest::ResetView({800, 10}, {800, 600});
  const std::string tall = manyWords();
  BarkGump* big = BarkGump::create(nullptr, tall, 0, 3, 0, 0);
  ASSERT_GT(big->height, 10);
  EXPECT_EQ(ShownBarkGumps(), std::vector<BarkGump*>{big});
  EXPECT_EQ(big->y, 0);
}

TEST_F(BarkTest, TheOldestTextIsClampedToTheTopAndTheStackLaidDownward) {
  // A low game area: the anchor is 5 rows from the top, so the second text pushes the first past it.
  viewtest::ResetView({800, 50}, {800, 600});
  BarkGump* old = BarkGump::create(nullptr, "first", 0, 3, 0, 0);
  BarkGump* mid = BarkGump::create(nullptr, "second", 0, 3, 0, 0);
  ASSERT_LT(old->homeY, 0);
  ASSERT_EQ(ShownBarkGumps().size(), 2u);
  EXPECT_EQ(old->y, 0);
  EXPECT_EQ(mid->y, old->height);
}

TEST_F(BarkTest, ATextLivesFortyTimesTheModifierForEachLine) {
  struct Case {
    int modifier;
    uint8_t scale;
    int height;
    uint32_t ms;
  } cases[] = {{100, 1, 45, 12000}, {100, 0, 45, 4000}, {100, 1, 15, 4000},
               {100, 1, 12, 4000},  // a one-line text under 15 pixels still counts one line
               {50, 1, 30, 4000},   {0, 1, 30, 0},
               {-5, 1, 30, 0}};
  for (const Case& c : cases) {
    g_optBarkTimeModifier = c.modifier;
    g_optScaleBarkTimes = c.scale;
    EXPECT_EQ(BarkLifeMs(c.height), c.ms) << c.modifier << " " << int{c.scale} << " " << c.height;
  }
  g_optBarkTimeModifier = 100;
  g_optScaleBarkTimes = 1;
  BarkGump* t = BarkGump::create(nullptr, "hello", 0, 3, 0, 0);
  ASSERT_LT(t->height, 15);
  s_now += 4000;
  ExpireTimedGumps();
  FreeDeadGumps();
  EXPECT_EQ(ShownBarkGumps().size(), 1u) << "still shown at its last millisecond";
  s_now += 1;
  ExpireTimedGumps();
  FreeDeadGumps();
  EXPECT_TRUE(ShownBarkGumps().empty());
}

TEST_F(BarkTest, ATextCoveredByALaterOneIsBlendedHalfWithTheScreen) {
  struct Case {
    uint8_t use565;
    uint16_t background, mask;
  } cases[] = {{0, 0x4210, 0x3DEF}, {1, 0x8410, 0x7BEF}};
  for (const Case& c : cases) {
    g_use565 = c.use565;
    BarkGump* under = BarkGump::create(nullptr, "under", 0, 3, 0, 0);
    BarkGump* over = BarkGump::create(nullptr, "over", 0, 3, 0, 0);
    // Drawn alone, the text's ink is copied as it is.
    drawOver(c.background);
    int col = -1, row = -1;
    for (int r = 0; r < under->height && col < 0; ++r)
      for (int x = 0; x < under->width; ++x)
        if (ink(under, x, r) != 0) {
          col = x;
          row = r;
          break;
        }
    ASSERT_GE(col, 0);
    const uint16_t s = ink(under, col, row);
    EXPECT_EQ(screen(under->x + col, under->y + row), s);
    // The later text now overlaps its right edge: every inked pixel of the older one is a half blend.
    over->x = under->x + under->width - 1;
    over->y = under->y;
    drawOver(c.background);
    const uint16_t half = static_cast<uint16_t>((((s >> 1) & c.mask) + ((c.background >> 1) & c.mask)) | 1);
    EXPECT_EQ(screen(under->x + col, under->y + row), half) << int{c.use565};
    EXPECT_NE(half, s);
    under->destroy();
    over->destroy();
    FreeDeadGumps();
  }
}

TEST_F(BarkTest, OutlineGlyphsRingsInnerInkWithTheKey) {
  // 5 x 4: ink at (2,1) gets a ring; ink on the border (4,3) is no source; the key is no source.
  uint16_t p[] = {0, 0, 0, 0, 0,  //
                  0, 0, 9, 0, 0,  //
                  0, 0, 0, 0, 0,  //
                  1, 0, 0, 0, 9};
  OutlineGlyphs(p, 5, 4, 1);
  const uint16_t want[] = {0, 1, 1, 1, 0,  //
                           0, 1, 9, 1, 0,  //
                           0, 1, 1, 1, 0,  //
                           1, 0, 0, 0, 9};
  EXPECT_TRUE(std::equal(std::begin(p), std::end(p), std::begin(want)));
}

TEST_F(BarkTest, AUnicodeTextIsTwoPixelsLargerWithADarkOutline) {
  BarkGump* t = UnicodeBarkGump::create(nullptr, u"Hi there", 5, 3, nullptr);
  EXPECT_STREQ(t->language, "enu");
  int keyed = 0, coloured = 0;
  for (int r = 0; r < t->height; ++r)
    for (int x = 0; x < t->width; ++x) {
      keyed += ink(t, x, r) == 1;
      coloured += ink(t, x, r) > 1;
    }
  EXPECT_GT(coloured, 0);
  EXPECT_GT(keyed, 0);
  for (int r = 0; r < t->height; ++r) EXPECT_LE(ink(t, 0, r), 1) << "the left column holds the outline only";
  UnicodeBarkGump* fr = UnicodeBarkGump::create(nullptr, u"Salut", 5, 3, "fra");
  EXPECT_STREQ(fr->language, "fra");
}

TEST_F(BarkTest, TheJournalLineNamesTheSpeakerOrTheLabelOnce) {
  struct Case {
    int mode;
    const char* name;
    bool unicode;
    std::string line;
  } cases[] = {{1, "", false, "hail"},
               {2, "Aldo", false, "Aldo: hail"},
               {3, "Aldo", false, "You see: hail"},
               {2, "Aldo", true, "Aldo: hail"},
               {3, "Aldo", true, "You see: hail"}};
  for (const Case& c : cases) {
    g_barkNameMode = c.mode;
    g_barkSpeakerName = c.name;
    if (c.unicode) {
      UnicodeBarkGump::create(nullptr, u"hail", 0, 0, nullptr);
    } else {
      BarkGump::create(nullptr, "hail", 0, 3, 0, 0);
    }
    EXPECT_EQ(newestLine(), c.line);
    EXPECT_EQ(g_barkNameMode, 1);
    EXPECT_TRUE(g_barkSpeakerName.empty());
  }
}

TEST_F(BarkTest, ShowSystemMessageShowsAndJournalsAPlainLine) {
  g_barkNameMode = 2;
  g_barkSpeakerName = "Aldo";
  ShowSystemMessage(0, 3, "Welcome to Virelune!");
  ASSERT_EQ(ShownBarkGumps().size(), 1u);
  EXPECT_EQ(ShownBarkGumps()[0]->text(), "Welcome to Virelune!");
  EXPECT_EQ(newestLine(), "Welcome to Virelune!");
  // Without the font nothing is shown and nothing journaled.
  FreeFonts();
  ShowSystemMessage(0, 3, "unseen");
  EXPECT_EQ(ShownBarkGumps().size(), 1u);
  EXPECT_EQ(JournalCount(), 1);
}

}  // namespace
}  // namespace texttest
