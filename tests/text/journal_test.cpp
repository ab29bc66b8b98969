// The journal as the player meets it: the lines the window shows (its pixels), where the view stands
// as lines arrive and the player scrolls, and the bytes of the log file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datagen/fonts.h"
#include "datagen/mahjong_art.h"
#include "graphics/fonts.h"
#include "gump/button_gump.h"
#include "gump/gump.h"
#include "gump/thumb_gump.h"
#include "settings/journal_settings.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "text/journal.h"
#include "text/journal_gump.h"
#include "text/text_fixture.h"

namespace texttest {
namespace {

class JournalTest : public TextTest {
 protected:
  JournalGump* open() {
    auto* j = new JournalGump(0, 0);
    AddGump(j, nullptr);
    return j;
  }
  // The window's picture as the next frame shows it (the lines posted since drawn into it).
  static const Bitmap16& picture(JournalGump* j) {
    DrawJournalWindowsBehind();
    return *j->layers[0].bitmap;
  }
  static uint16_t background(JournalGump* j) {
    const Bitmap16& b = picture(j);
    return b.pixels[static_cast<size_t>(100) * b.width + 36];
  }
  // Ink in the text area's rows.
  static std::string rows(JournalGump* j) {
    return InkRows(picture(j), j->textLeft, j->textTop, j->textRight, j->textBottom, background(j));
  }
  static int ink(JournalGump* j) {
    return CountInk(picture(j), j->textLeft, j->textTop, j->textRight, j->textBottom, background(j));
  }
  static void post(int n, const std::string& prefix = "line ") {
    for (int i = 0; i < n; ++i) PostJournalText(prefix + std::to_string(i), 0);
  }
  static std::string text(uint64_t number) {
    const JournalEntry* e = JournalEntryByNumber(number);
    return e ? e->text : "(gone)";
  }
};

// With the data set's fonts the journal's lines stand apart: blank rows between one line's tails and
// the next line's capitals.
TEST_F(JournalTest, WithTheDataSetsFontItsLinesStandApart) {
  LoadFontsFrom(datagen::DataSetAsciiFontBytes());
  JournalGump* j = open();
  for (const char* line : {"A quay in Jeyport", "Quiet gypsy jumps", "Pay the quay fee"}) PostJournalText(line, 0);
  const std::string shown = rows(j);
  int lines = 0;
  for (size_t at = 0; (at = shown.find('#', at)) != std::string::npos; at = shown.find('.', at)) ++lines;
  EXPECT_EQ(lines, 3) << shown;
}

// The top line of the pane stands whole, however many lines came: the pane's top cuts none of its
// glyph rows. (The band of a line's height at the pane's top shows that line's ink, pixel for pixel,
// and nothing of the line after it.)
TEST_F(JournalTest, ThePanesTopLineStandsWhole) {
  LoadFontsFrom(datagen::DataSetAsciiFontBytes());
  const std::string line = "A quay in Jeyport";
  const testsupport::TextPicture whole = testsupport::AsciiTextPicture(kJournalAsciiFont, 0, line);
  int width = 0, height = 0, baseline = 0;
  MeasureAsciiText(kJournalAsciiFont, line.c_str(), &width, &height, &baseline);
  for (int lines : {1, 12, 13, 14, 40, 100}) {
    SCOPED_TRACE(std::to_string(lines) + " lines");
    FreeJournal();
    InitJournal();
    JournalGump* j = open();
    for (int i = 0; i < lines; ++i) PostJournalText(line, 0);
    testsupport::PresentedScreen screen;
    screen.take();
    EXPECT_TRUE(screen.showsWhole(whole, Rect{j->x + j->textLeft, j->y + j->textTop, j->x + j->textRight + 1,
                                              j->y + j->textTop + height}));
    DestroyGump(j);
    FreeDeadGumps();
  }
}

TEST_F(JournalTest, AnEmptyJournalDrawsItsFrameOnly) {
  JournalGump* j = open();
  EXPECT_EQ(ink(j), 0);
  EXPECT_EQ(j->width, datagen::kParchmentWidth);
  EXPECT_EQ(j->height, 300);
  j->scrollDown();
  j->scrollUp();
  j->onThumbMove(50, 100, nullptr);
  EXPECT_EQ(ink(j), 0);
}

// A full view starts with a whole line too, and ends with the newest less than a line above the
// bottom.
TEST_F(JournalTest, FewLinesStartAtTheTopAndAFullViewEndsWithTheNewestAtTheBottom) {
  JournalGump* j = open();
  PostJournalText("Welcome to Virelune!", 0);
  std::string shown = rows(j);
  ASSERT_NE(shown.find('#'), std::string::npos);
  const size_t firstInk = shown.find('#');
  EXPECT_LE(firstInk, 2u);
  EXPECT_LT(shown.rfind('#'), 20u);
  const size_t lineHeight = static_cast<size_t>(JournalEntryByNumber(JournalFirstNumber())->height);
  post(60);
  shown = rows(j);
  EXPECT_EQ(shown.find('#'), firstInk);
  EXPECT_LE(shown.size() - 1 - shown.rfind('#'), 8u + lineHeight);
}

TEST_F(JournalTest, TheHundredAndFirstLineDropsTheOldestAndAViewOnItMovesToTheNext) {
  post(100);
  JournalGump* j = open();
  j->onThumbMove(0, 100, nullptr);  // the oldest from its top, held
  EXPECT_EQ(text(j->firstEntry), "line 0");
  const std::string before = rows(j);
  PostJournalText("line 100", 0);
  EXPECT_EQ(JournalCount(), 100);
  EXPECT_EQ(text(JournalFirstNumber()), "line 1");
  j->redraw();
  EXPECT_EQ(text(j->firstEntry), "line 1");
  EXPECT_EQ(j->offset, 0);
  EXPECT_EQ(rows(j), before);  // same layout, one line further on
}

TEST_F(JournalTest, HoldingKeepsTheViewAndReleasingJumpsToTheNewest) {
  post(40);
  JournalGump* j = open();
  const std::string newest = rows(j);
  j->scrollUp();  // presses the hold toggle
  ASSERT_TRUE(j->held());
  for (int i = 0; i < 20; ++i) j->scrollUp();
  const uint64_t first = j->firstEntry;
  const int offset = j->offset;
  post(3, "more ");
  EXPECT_EQ(j->firstEntry, first);
  EXPECT_EQ(j->offset, offset);
  j->hold->setState(0);
  j->onHoldToggled();
  // The newest line is the last one drawn again, at the bottom.
  EXPECT_EQ(rows(j), newest);
}

TEST_F(JournalTest, ArrowsStepSixRowsAndStopAtBothEnds) {
  post(30);
  JournalGump* j = open();
  const uint64_t oldest = JournalFirstNumber();
  for (int i = 0; i < 400; ++i) j->scrollUp();
  EXPECT_EQ(j->firstEntry, oldest);
  EXPECT_EQ(j->offset, 0);
  const int h = JournalEntryByNumber(oldest)->height;
  ASSERT_GT(h, 0);
  j->scrollDown();
  EXPECT_EQ(j->firstEntry, oldest + (h <= 6 ? 1 : 0));
  EXPECT_EQ(j->offset, h <= 6 ? 6 - h : 6);
  for (int i = 0; i < 400; ++i) j->scrollDown();
  EXPECT_EQ(text(j->firstEntry), "line 29");
  EXPECT_GT(j->offset, 0);
  const int last = j->offset;
  j->scrollDown();
  EXPECT_EQ(j->offset, last);
}

TEST_F(JournalTest, TheThumbAtOneMiddleAndEnd) {
  post(50);
  JournalGump* j = open();
  struct Case {
    int position;
    std::string first;
  } cases[] = {{1, "line 0"}, {0, "line 0"}, {100, "line 49"}, {50, "line 25"}};
  for (const Case& c : cases) {
    j->onThumbMove(c.position, 100, nullptr);
    EXPECT_EQ(text(j->firstEntry), c.first) << c.position;
    EXPECT_TRUE(j->held());
  }
  j->onThumbMove(1, 100, nullptr);
  EXPECT_EQ(j->offset, 0);
}

// Lines arriving one by one with the window open show as the window opened on a journal that already
// holds them shows them: the same pixels on screen and the thumb at the same place, with long lines
// of both forms wrapping over many rows, before and after the journal is full and drops its oldest.
TEST_F(JournalTest, LinesArrivingOneByOneShowAsAJournalHoldingThemAtOnce) {
  auto arrive = [](int i) {
    const std::string words = "word" + std::to_string(i) + " of a line that wraps ";
    std::string text;
    for (int k = 0; k <= (i * 7) % 23; ++k) text += words;
    if (i % 3 == 0) {
      PostJournalTextUnicode(std::u16string(text.begin(), text.end()), static_cast<uint16_t>(1 + i % 5));
    } else {
      PostJournalText(text, static_cast<uint16_t>(i % 4));
    }
  };
  struct Shown {
    std::vector<uint16_t> pixels;
    int thumbY = 0;
  };
  auto show = [&](JournalGump* j) {
    presentWindows();
    Shown shown;
    for (int y = j->y; y < j->y + j->height; ++y)
      for (int x = j->x; x < j->x + j->width; ++x) shown.pixels.push_back(shownPixel(x, y));
    shown.thumbY = j->thumb->y;
    return shown;
  };
  for (int count : {30, 100, 160}) {
    SCOPED_TRACE(std::to_string(count) + " lines");
    FreeJournal();
    InitJournal();
    JournalGump* j = open();
    for (int i = 0; i < count; ++i) arrive(i);
    int wrapped = 0;  // lines over three rows or more
    for (int i = 0; i < JournalCount(); ++i) {
      const JournalEntry& e = *JournalEntryByNumber(JournalFirstNumber() + static_cast<uint64_t>(i));
      wrapped += JournalViewHeight(e, {j->textLeft, j->textTop, j->textRight, j->textBottom}) >= 3 * e.height;
    }
    ASSERT_GT(wrapped, JournalCount() / 3);
    const Shown oneByOne = show(j);
    DestroyGump(j);
    FreeDeadGumps();

    FreeJournal();
    InitJournal();
    for (int i = std::max(count - kJournalCapacity, 0); i < count; ++i) arrive(i);
    j = open();
    const Shown atOnce = show(j);
    EXPECT_EQ(oneByOne.thumbY, atOnce.thumbY);
    size_t differing = 0;
    for (size_t p = 0; p < atOnce.pixels.size(); ++p) differing += oneByOne.pixels[p] != atOnce.pixels[p];
    EXPECT_EQ(differing, 0u);
    DestroyGump(j);
    FreeDeadGumps();
  }
}

TEST_F(JournalTest, ResizingKeepsTheWidthAndAtLeast300Rows) {
  JournalGump* j = open();
  struct Case {
    int w, h, expectW, expectH;
  } cases[] = {{500, 200, datagen::kParchmentWidth, 300},
               {100, 450, datagen::kParchmentWidth, 450},
               {336, 300, datagen::kParchmentWidth, 300}};
  for (const Case& c : cases) {
    j->resize(c.w, c.h, 0);
    EXPECT_EQ(j->width, c.expectW);
    EXPECT_EQ(j->height, c.expectH);
    EXPECT_EQ(j->textBottom, c.expectH - 78);
    EXPECT_EQ(picture(j).height, c.expectH);
  }
  // Lines still reach the bottom of the taller area, less than a line above it.
  j->resize(336, 450, 0);
  post(80);
  const std::string shown = rows(j);
  const size_t lineHeight = static_cast<size_t>(JournalEntryByNumber(JournalFirstNumber())->height);
  EXPECT_LE(shown.size() - 1 - shown.rfind('#'), 8u + lineHeight);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(JournalTest, TheLogFileInBothForms) {
  struct Case {
    bool unicode;
    bool wideLine;
    std::string expect;
  } cases[] = {
      {true, true, std::string("a\0b\0c\0\n\0\r\0", 10)},
      {true, false, std::string("a\0b\0c\0\n\0\r\0", 10)},
      {false, true, "ac\n"},  // the character above 127 is left out
      {false, false, "abc\n"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    SetJournalSaveFile(dir.file("journal.txt"));
    g_journalSaveUnicode = c.unicode;
    if (c.wideLine) {
      PostJournalTextUnicode(c.unicode ? u"abc" : u"a\u00e9c", 0);
    } else {
      PostJournalText("abc", 0);
    }
    CloseJournalLog();
    EXPECT_EQ(ReadAll(dir.file("journal.txt")), c.expect) << c.unicode << c.wideLine;
  }
  g_journalSaveUnicode = 0;
  g_saveJournal = 0;
  SetJournalSaveFile("");
  g_saveJournal = 0;
}

TEST_F(JournalTest, WithoutAFileNameNothingIsLoggedAndAFailedOpenIsTriedAgain) {
  testsupport::TempDir dir;
  g_saveJournal = 1;
  SetJournalSaveFile(dir.file("missing/journal.txt"));
  PostJournalText("lost", 0);
  SetJournalSaveFile(dir.file("journal.txt"));
  PostJournalText("kept", 0);
  CloseJournalLog();
  EXPECT_EQ(ReadAll(dir.file("journal.txt")), "kept\n");
  SetJournalSaveFile("");
  g_saveJournal = 0;
}

TEST_F(JournalTest, ASuspendedJournalTakesNothing) {
  JournalGump* j = open();
  g_journalSuspended = true;
  PostJournalText("again", 0);
  g_journalSuspended = false;
  EXPECT_EQ(JournalCount(), 0);
  EXPECT_EQ(ink(j), 0);
}

}  // namespace
}  // namespace texttest
