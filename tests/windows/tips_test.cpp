// The tips window as the player meets it: where a tip or notice opens, its lines, paging,
// "Don't show again" kept in the settings, the tip requests sent and its growth by the grip.
#include <string>

#include "datagen/reading_glyphs.h"
#include "graphics/fonts.h"
#include "graphics/gump_art_size.h"
#include "gump/button_gump.h"
#include "gump/thumb_gump.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/config_keys.h"
#include "settings/options.h"
#include "support/screen_text.h"
#include "support/skills_tips.h"
#include "view/view_fixture.h"
#include "windows/desktop.h"
#include "windows/skill_fixture.h"
#include "windows/skills.h"
#include "windows/tips_gump.h"

namespace {

using skilltest::SkillsTest;
using testsupport::Bytes;
using testsupport::Cat;

// Builds 0xA6 messages, hands them to the client through handle and checks the TipsGump that
// results: its place, lines, buttons, paging, drawing and the 0xA7 requests it sends. The fixtures
// find the window by its type name, so a test that wants a fresh one closes the last first.
// Options such as g_optShowTips and g_newbieLayout are globals that carry over between tests,
// which is why SetUp sets them each time. The last part swaps the handmade messages for the
// answers of a SkillsAndTips server and follows its tips round in both directions.
Bytes Tip(uint8_t kind, uint32_t number, const std::string& text, int lengthField = -1) {
  // A negative lengthField means the text's true length; another value lets a test state a length
  // that the text does not have.
  const uint32_t length = lengthField < 0 ? uint32_t(text.size()) : uint32_t(lengthField);
  Bytes m = Cat({{0xA6, 0, 0, kind, uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number),
                  uint8_t(length >> 8), uint8_t(length)},
                 Bytes(text.begin(), text.end())});
  // The total size goes in last, high byte first, once header and text are joined: "A tip." makes
  // 10 + 6 = 16.
  m[1] = uint8_t(m.size() >> 8);
  m[2] = uint8_t(m.size());
  return m;
}

class TipsTest : public SkillsTest {
 protected:
  void SetUp() override {
    SkillsTest::SetUp();
    // With tips switched on, the check box of a new tip starts unticked; a test that ticks it
    // leaves this at 0.
    g_optShowTips = 1;
    g_newbieLayout = false;
  }
  // Gives null when no window is open, which the tests use to see that one has closed.
  static TipsGump* tips() { return static_cast<TipsGump*>(find("tips gump")); }
  static int buttonsWithArt(Gump* g, int art) {
    int n = 0;
    for (Gump* c = g->firstChild; c; c = c->next) n += c->isButtonGump() && c->artId == art ? 1 : 0;
    return n;
  }
  // Null means that the window has no check box, as is the case for a notice.
  static ToggleControl* checkBox(Gump* g) {
    for (Gump* c = g->firstChild; c; c = c->next) {
      if (c->isToggleControl()) return static_cast<ToggleControl*>(c);
    }
    return nullptr;
  }
};

std::vector<std::string> Split(const std::string& text) {
  return SplitTipText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST_F(TipsTest, TheTextSplitsAtWordsAndReturnsWithinItsStorage) {
  EXPECT_EQ(Split("Walk softly."), (std::vector<std::string>{"Walk softly."}));
  EXPECT_EQ(Split("One\rTwo"), (std::vector<std::string>{"One", "Two"}));
  // Wrapped lines stay within 214 pixels of the tips font.
  const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi";
  const auto wrapped = Split(words);
  ASSERT_GT(wrapped.size(), 1u);
  // Joining the lines with single spaces must give the input back, so a break may swallow the
  // space it falls on but no letter.
  std::string joined;
  for (const std::string& line : wrapped) {
    int w = 0, h = 0, base = 0;
    MeasureAsciiText(6, line.c_str(), &w, &h, &base);
    EXPECT_LE(w, 214) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, words);
  std::string many;
  for (int i = 0; i < 150; ++i) many += "line\r";
  // 150 lines go in and 100 come out: the splitter stops at its line limit and drops the rest.
  EXPECT_EQ(Split(many).size(), 100u);
  // A word without spaces has to be cut inside. At no more than 79 characters a line, 200 letters
  // need at least three lines, and joined without spaces they must be complete.
  const auto longWord = Split(std::string(200, 'w'));
  ASSERT_FALSE(longWord.empty());
  for (const std::string& line : longWord) EXPECT_LE(line.size(), 79u);
  std::string rejoined;
  for (const std::string& line : longWord) rejoined += line;
  EXPECT_EQ(rejoined, std::string(200, 'w'));
}

// The kind byte decides: 0 opens a tip at 200,100 and keeps its number as the last tip, 2 opens a
// notice at 20,20 and leaves that number alone, 1 opens no window and stores its number as the
// current version.
TEST_F(TipsTest, ATipANoticeAndAVersionEachGoWhereTheyBelong) {
  handle(Tip(0, 42, "A tip."));
  TipsGump* tip = tips();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->isTip());
  EXPECT_EQ(tip->x, 200);
  EXPECT_EQ(tip->y, 100);
  EXPECT_EQ(buttonsWithArt(tip, 2509), 1);
  EXPECT_EQ(buttonsWithArt(tip, 2508), 1);
  EXPECT_NE(checkBox(tip), nullptr);
  EXPECT_EQ(g_optLastTip, 42);
  tip->destroy();

  handle(Tip(2, 7, "Server going down."));
  TipsGump* notice = tips();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->isTip());
  EXPECT_EQ(notice->x, 20);
  EXPECT_EQ(notice->y, 20);
  EXPECT_EQ(buttonsWithArt(notice, 2509), 0);
  EXPECT_EQ(checkBox(notice), nullptr);
  EXPECT_EQ(g_optLastTip, 42);
  notice->destroy();

  handle(Tip(1, 9, "v9"));
  EXPECT_EQ(tips(), nullptr);
  EXPECT_EQ(g_optCurrentVer, 9);

  // A length past the message's end reads what is there.
  handle(Tip(0, 43, "Short", 4000));
  ASSERT_NE(tips(), nullptr);
  EXPECT_EQ(tips()->lines(), std::vector<std::string>{"Short"});
}

TEST_F(TipsTest, WithTheNewPlayersLayoutAndRoomToSpareTheTipStandsOutsideTheGameArea) {
  viewtest::ResetView({640, 480}, {1024, 768});
  g_newbieLayout = true;
  handle(Tip(0, 5, "A tip."));
  TipsGump* tip = tips();
  ASSERT_NE(tip, nullptr);
  // Being past the 640 by 480 area on one axis is enough; 645 and 485 leave a gap of 5 pixels.
  EXPECT_TRUE(tip->x >= 645 || tip->y >= 485) << tip->x << "," << tip->y;
  g_newbieLayout = false;
}

TEST_F(TipsTest, ATipMovedBesideTheGameAreaStaysWhollyOnTheScreen) {
  viewtest::ResetView({640, 480}, {800, 600});
  g_newbieLayout = true;
  handle(Tip(0, 5, "A tip."));
  TipsGump* tip = tips();
  ASSERT_NE(tip, nullptr);
  ASSERT_GT(tip->width, 0);
  // An 800 by 600 screen has only 120 rows more than the game area, fewer than these 300, so a
  // window simply put below the area would run off the bottom.
  EXPECT_EQ(tip->height, 300);
  EXPECT_GE(tip->x, 0);
  EXPECT_GE(tip->y, 0);
  EXPECT_LE(tip->x + tip->width, 800) << tip->x;
  EXPECT_LE(tip->y + tip->height, 600) << tip->y << ": the window's bottom rows would be off the screen";
  g_newbieLayout = false;
}

TEST_F(TipsTest, NextAndPreviousAskForTheTipAndClose) {
  for (int next : {1, 0}) {
    handle(Tip(0, 0x0102, "Tip"));
    TipsGump* tip = tips();
    ASSERT_NE(tip, nullptr);
    sent.clear();
    for (Gump* c = tip->firstChild; c; c = c->next) {
      if (c->isButtonGump() && c->artId == (next ? 2509 : 2508)) {
        press(c, 1, 1);
        release(c, 1, 1);
        // The click closes the window, so the walk over its children must end here.
        break;
      }
    }
    ASSERT_EQ(sent.size(), 1u);
    // The request carries the shown tip's number in two bytes, then 1 for next or 0 for previous.
    // The server picks the tip; the client does not count up itself.
    EXPECT_EQ(sent[0], (Bytes{0xA7, 0x01, 0x02, uint8_t(next)}));
    EXPECT_EQ(tips(), nullptr);
  }
}

TEST_F(TipsTest, DontShowAgainIsKeptAndTheNextTipOpensTicked) {
  handle(Tip(0, 1, "Tip"));
  ToggleControl* box = checkBox(tips());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->on, 0);
  box->onMouseDown(2, 2);
  box->onMouseUp(2, 2);
  ASSERT_EQ(box->on, 1);
  // The option and the settings file are read after this close, with the box still ticked.
  tips()->onRightMouseUp(5, 5);
  EXPECT_EQ(tips(), nullptr);
  EXPECT_EQ(g_optShowTips, 0);
  char value[8] = {};
  ASSERT_TRUE(ReadConfigValue(kCfgShowTips, value, sizeof value));
  EXPECT_STREQ(value, "no");
  handle(Tip(0, 2, "Tip"));
  ASSERT_NE(checkBox(tips()), nullptr);
  EXPECT_EQ(checkBox(tips())->on, 1);
  handle(Tip(2, 3, "Notice"));
  // The ticked tip is still open beside the notice, and both have the same type name, so tips()
  // could return either; isTip tells them apart.
  for (Gump* g = g_gumpListHead; g; g = g->next) {
    if (std::string(g->typeName()) == "tips gump" && !static_cast<TipsGump*>(g)->isTip()) {
      g->destroy();
      break;
    }
  }
  EXPECT_EQ(g_optShowTips, 0);  // a notice changes nothing
}

TEST_F(TipsTest, HoldingInTheScrollColumnPagesEverySecondTick) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r";
  handle(Tip(0, 1, text));
  TipsGump* tip = tips();
  ASSERT_NE(tip, nullptr);
  ASSERT_EQ(tip->lines().size(), 60u);
  // A point near the right edge and just above the text's bottom, in the lower end of the scroll
  // column, where holding pages down.
  const int x = tip->width - 30, y = tip->textBottom() - 2;
  press(tip, x, y);
  std::vector<int> seen;
  for (int tick = 0; tick < 6; ++tick) {
    tip->onMouseTick();
    seen.push_back(tip->firstLine());
  }
  // Ticks 2, 4 and 6 each move ten lines on; the ticks between them change nothing.
  EXPECT_EQ(seen, (std::vector<int>{0, 10, 10, 20, 20, 30}));
  release(tip, x, y);
  tip->onMouseTick();
  // After the release a tick no longer pages, so the position stays at 30.
  EXPECT_EQ(tip->firstLine(), 30);
  tip->scrollLines(-1);
  EXPECT_EQ(tip->firstLine(), 29);
  tip->onThumbMove(0, 100, nullptr);
  EXPECT_EQ(tip->firstLine(), 0);
}

// Pixels of a 14-pixel text row of the window that differ from the row's right end.
int InkInRow(TipsGump* tip, int row) {
  const Bitmap16& b = *tip->layers[0].bitmap;
  int ink = 0;
  for (int y = tip->textTop() + row * 14; y < tip->textTop() + (row + 1) * 14; ++y) {
    // The background is sampled anew for each pixel row, so shading that changes from row to row
    // does not count as ink. This holds as long as no text reaches the right end.
    const uint16_t background = b.pixels[static_cast<size_t>(y) * b.width + static_cast<size_t>(tip->textRight() - 2)];
    for (int x = tip->textLeft(); x < tip->textLeft() + 100; ++x) {
      ink += b.pixels[static_cast<size_t>(y) * b.width + static_cast<size_t>(x)] != background ? 1 : 0;
    }
  }
  return ink;
}

TEST_F(TipsTest, TheLinesAreDrawnFromTheFirstShownOne) {
  handle(Tip(0, 1, "First line\rSecond"));
  TipsGump* tip = tips();
  ASSERT_NE(tip, nullptr);
  EXPECT_GT(InkInRow(tip, 0), 0);
  EXPECT_GT(InkInRow(tip, 1), 0);
  EXPECT_EQ(InkInRow(tip, 2), 0);
  // "Second" moves up into row 0 and leaves row 1 empty, so drawing starts at the first shown line
  // and old ink is wiped.
  tip->scrollLines(1);
  EXPECT_GT(InkInRow(tip, 0), 0);
  EXPECT_EQ(InkInRow(tip, 1), 0);
}

// The tip as the player reads it: each line whole in its own 14-pixel row from the text area's top
// (left 38, top 68).
TEST_F(TipsTest, TheTipsRowsAreDrawnWhole) {
  testsupport::PresentedScreen screen;
  const std::string rows[] = {"Walk softly.", "Your pack holds what you carry.", "Bye."};
  handle(Tip(0, 1, rows[0] + "\r" + rows[1] + "\r" + rows[2]));
  TipsGump* tip = tips();
  ASSERT_NE(tip, nullptr);
  // The picture is taken after the message is handled, so that it contains the window.
  screen.take();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rows[i]);
    // Rows follow each other without a gap: the third starts at 68 + 28 = 96 below the window's
    // top.
    const int top = tip->y + 68 + 14 * i;
    EXPECT_TRUE(screen.showsWhole(testsupport::AsciiTextPicture(6, 0, rows[i]),
                                  Rect{tip->x + 38, top, tip->x + tip->width - 49, top + 14}));
  }
}

// The title names the window where it draws it, readable: a tip's "Tip of the Day", a notice's
// "Notice".
TEST_F(TipsTest, TheTitleNamesATipAndANotice) {
  testsupport::PresentedScreen screen;
  struct Case {
    uint8_t kind;
    const char* title;
  };
  for (const Case& c : {Case{0, "Tip of the Day"}, Case{2, "Notice"}}) {
    SCOPED_TRACE(c.title);
    handle(Tip(c.kind, 1, "Walk softly."));
    TipsGump* window = tips();
    ASSERT_NE(window, nullptr);
    screen.take();
    // Above the rule over the text (34 rows under the minimize button, which is as tall as art 2093).
    const int rule = window->y + GumpArtHeight(2093) + 34;
    const datagen::ReadingTextSeen seen = datagen::FindReadingText(
        [&screen](int x, int y) { return screen.at(x, y); }, window->x, window->y, window->x + window->width, rule, c.title);
    EXPECT_TRUE(seen.found);
    EXPECT_GE(seen.contrast, 4.5);
    // Closed before the next case, so that tips() finds the notice and not this window.
    window->destroy();
  }
}

TEST_F(TipsTest, TheTipsWindowGrowsDownwardByItsGrip) {
  handle(Tip(0, 1, "Tip"));
  TipsGump* tip = tips();
  const int w = tip->width;
  int nextY = 0;
  // Remembers where the next button stood before the resize, to measure how far it moves.
  for (Gump* c = tip->firstChild; c; c = c->next) nextY = c->artId == 2509 ? c->y : nextY;
  tip->resize(w, 400, 0);
  EXPECT_EQ(tip->width, w);
  EXPECT_EQ(tip->height, 400);
  // The 78 rows below the text keep their size, so the added height goes to the text: it now ends
  // at 322.
  EXPECT_EQ(tip->textBottom(), 400 - 78);
  for (Gump* c = tip->firstChild; c; c = c->next) {
    if (c->artId == 2509) {
      // The button keeps its distance from the bottom edge: the window grew from 300 to 400, so it
      // moves down by 100.
      EXPECT_EQ(c->y, nextY + 100);
    }
  }
}

}  // namespace

namespace {

using skilltest::SkillsTest;

// The demo server's tips as the player meets them: the tip the client asks for at the entry with no
// tip seen yet (65535) is the first, drawn whole in the window and kept as the last tip; Next and
// Previous go round the five from there.
class DemoTipsTest : public SkillsTest {
 protected:
  void SetUp() override {
    SkillsTest::SetUp();
    g_optShowTips = 1;
    g_newbieLayout = false;
    server.answerTips = true;
  }
  // The server's answer to a tip request, handled; the number and the text it carried.
  std::pair<uint32_t, std::string> ask(uint16_t last, bool next) {
    std::string log;
    const std::vector<Bytes> answers = server.answer({0xA7, uint8_t(last >> 8), uint8_t(last), uint8_t(next)}, log);
    EXPECT_EQ(answers.size(), 1u);
    // An EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
    // value, so this return keeps answers[0] from being read when there is none.
    if (answers.size() != 1) return {};
    handle(answers[0]);
    const Bytes& m = answers[0];
    // The number is in bytes 4 to 7, high byte first; the text starts at 10, after the two length
    // bytes.
    return {uint32_t(m[4]) << 24 | uint32_t(m[5]) << 16 | uint32_t(m[6]) << 8 | m[7],
            std::string(m.begin() + 10, m.end())};
  }
  testsupport::SkillsAndTips server;
};

TEST_F(DemoTipsTest, TheFirstAskBringsTheFirstTipAndNextAndPreviousGoRound) {
  testsupport::PresentedScreen screen;
  const auto [number, text] = ask(0xFFFF, true);
  EXPECT_EQ(number, 0u);
  EXPECT_EQ(g_optLastTip, 0);
  auto* tip = static_cast<TipsGump*>(find("tips gump"));
  ASSERT_NE(tip, nullptr);
  screen.take();
  const std::vector<std::string> rows = SplitTipText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(screen.showsWhole(testsupport::AsciiTextPicture(6, 0, rows[0]),
                                Rect{tip->x + 38, tip->y + 68, tip->x + tip->width - 49, tip->y + 68 + 14}))
      << rows[0];
  EXPECT_EQ(text.find("Tip "), std::string::npos) << "a tip, not its number";
  // The five tips are numbered 0 to 4, so next after 4 gives 0 and previous before 0 gives 4. With
  // 65535, no tip seen yet, previous starts from the end and also gives 4.
  const struct {
    uint16_t last;
    bool next;
    uint32_t number;
  } rounds[] = {{0, true, 1}, {3, true, 4}, {4, true, 0}, {0, false, 4}, {2, false, 1}, {0xFFFF, false, 4}};
  for (const auto& r : rounds) EXPECT_EQ(ask(r.last, r.next).first, r.number) << r.last << (r.next ? " next" : " previous");
}

}  // namespace
