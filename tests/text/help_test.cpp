// The client's help: the topic table from "helpindx.dat", the pages built from it, history, recent
// topics and search, the context help window's buttons and links, and the server's 0xBF 0x17.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "datagen/cliloc.h"
#include "datagen/control_arts.h"
#include "graphics/back_buffer.h"
#include "graphics/gump_art.h"
#include "gump/gump_layer.h"
#include "gump/unicode_input_control.h"
#include "settings/display_settings.h"
#include "datagen/help_files.h"
#include "gump/button_gump.h"
#include "gump/thumb_gump.h"
#include "gump/gump.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "l10n/cliloc.h"
#include "support/base_dir.h"
#include "support/temp_dir.h"
#include "text/help.h"
#include "text/text_fixture.h"
#include "settings/client_core.h"
#include "settings/options.h"
#include "windows/menu_bar.h"

namespace {

class HelpTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    ASSERT_TRUE(datagen::WriteHelpIndexFile(dir.path()));
    testsupport::UseBaseDirectory(dir.path());
    DestroyMegaCliloc();
    CreateMegaCliloc();
    const std::vector<uint8_t> cliloc = datagen::ClilocBytes(datagen::HelpTexts());
    GetMegaCliloc()->loadBytes(cliloc.data(), cliloc.size());
    InitHelp();
  }
  void TearDown() override {
    DestroyMegaCliloc();
    TextTest::TearDown();
  }
  static std::u16string Page(const HelpCommand& command) {
    std::u16string page;
    RunHelpCommand(command, page);
    return page;
  }
  // The topic's page in its window, drawn over a black screen.
  static ContextHelpGump* showTopic(int topic) {
    g_use565 = 0;
    ShowHelpTopic(topic, true);
    std::fill(g_backBuffer, g_backBufferEnd, uint16_t{0});
    RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
    return g_contextHelpGump;
  }
  // 0xBF 0x17's payload after the subcommand.
  static void Server(std::vector<uint8_t> payload) { HandleHelpWindowCommand(payload.data(), payload.size()); }
  testsupport::TempDir dir;
};

TEST_F(HelpTest, TheDataSetsIndexListsItsTopicsWithTheirRelatedLinks) {
  EXPECT_EQ(Page({0, 0, {}}),
            u"<A HREF=\"?RelatedTopics1\">[+]</A> <A HREF=\"?1\">Walking</A><BR>"
            u"   <A HREF=\"?2\">Running</A><BR>"
            u"<A HREF=\"?RelatedTopics4\">[+]</A> <A HREF=\"?4\">Macros</A><BR>");
  EXPECT_EQ(Page({1, 2, {}}), u"<U>RUNNING</U><BR>Hold Ctrl while walking to run.");
  EXPECT_EQ(Page({1, 4, {}}),
            u"<U>MACROS</U> <A HREF=\"?RelatedTopics4\">Related</A><BR>F2 walks two steps east, F3 opens the mail and F4 the chat.");
  EXPECT_EQ(Page({2, 1, {}}), u"<A HREF=\"?1\">Walking</A><BR>   <A HREF=\"?2\">Running</A><BR>   <A HREF=\"?3\">Doors</A><BR>");
  EXPECT_EQ(Page({1, 99, {}}), u"");
}

TEST_F(HelpTest, IndexLinesAreReadAsTheFileDescribesThem) {
  ParseHelpIndex(
      "# a comment 5\t1\t1\t1\n"
      "@12\t3010100\t3010101\t3010102\t13\t14\n"
      "20\t3010103\t0\t3010105\t21\n"   // incomplete: only its related number is kept
      "7\t3010106\t3010107\t3010108\r\n" +
      std::string(600, 'x') + "\n");
  ASSERT_EQ(g_helpTopics.count(12), 1u);
  EXPECT_FALSE(g_helpTopics[12].listed);
  EXPECT_EQ(g_helpTopics[12].related, (std::vector<int>{13, 14}));
  ASSERT_EQ(g_helpTopics.count(20), 1u);
  EXPECT_EQ(g_helpTopics[20].titleId, 0);
  EXPECT_EQ(g_helpTopics[20].related, (std::vector<int>{21}));
  EXPECT_TRUE(g_helpTopics[7].listed);
  EXPECT_EQ(g_helpTopics.count(5), 0u);
  // Topic 12 is missing from the index but its page is there.
  EXPECT_EQ(Page({0, 0, {}}).find(u"?12\""), std::u16string::npos);
  EXPECT_EQ(Page({1, 12, {}}).substr(0, 14), u"<U>WALKING</U>");
}

TEST_F(HelpTest, RecentTopicsKeepSixteenNewestFirstWithoutRepeats) {
  PushHelpCommand({1, 2, {}});
  PushHelpCommand({1, 1, {}});
  PushHelpCommand({1, 2, {}});
  EXPECT_EQ(g_recentTopics, (std::vector<int>{2, 1}));
  for (int topic = 100; topic < 117; ++topic) PushHelpCommand({1, topic, {}});
  ASSERT_EQ(g_recentTopics.size(), 16u);
  EXPECT_EQ(g_recentTopics.front(), 116);
  EXPECT_EQ(g_recentTopics.back(), 101);
  for (int i = 0; i < 40; ++i) PushHelpCommand({0, 0, {}});
  EXPECT_EQ(g_helpHistory.size(), 31u);
}

TEST_F(HelpTest, BackWithOnlyTheIndexShowsTheIndexAndKeepsTheHistory) {
  std::u16string page;
  HelpGoBack(page);
  EXPECT_EQ(page, Page({0, 0, {}}));
  EXPECT_EQ(g_helpHistory.size(), 1u);
}

TEST_F(HelpTest, ASearchListsTheFirstWordsTopicsThenTheSecondsNewOnes) {
  // "step": Walking (keywords) and Macros (keywords); "door": Walking (body) and Doors.
  EXPECT_EQ(SearchHelp(u"STEP door"), 3);
  EXPECT_EQ(g_searchResults, (std::vector<int>{1, 4, 3}));
  EXPECT_EQ(Page({3, 0, u"nothing-like-this"}), u"Nothing was found.");
}

TEST_F(HelpTest, TheWindowsButtonsAndLinksChangeItsPage) {
  ShowHelpTopic(1, true);
  ContextHelpGump* window = g_contextHelpGump;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->htmlText, Page({1, 1, {}}));
  FollowHelpAddress(u"?RelatedTopics1");
  EXPECT_EQ(window->htmlText, Page({2, 1, {}}));
  window->onCommand(0);  // back
  EXPECT_EQ(window->htmlText, Page({1, 1, {}}));
  FollowHelpAddress(u"?2");
  EXPECT_EQ(window->htmlText, Page({1, 2, {}}));
  window->onCommand(2);  // recent
  EXPECT_EQ(window->htmlText, u"<A HREF=\"?2\">Running</A><BR><A HREF=\"?1\">Walking</A><BR>");
  window->onCommand(1);  // index
  EXPECT_EQ(window->htmlText, Page({0, 0, {}}));
  // Search: the first press opens the entry, the second searches its (empty) text.
  window->onCommand(3);
  ASSERT_NE(window->searchEntry, nullptr);
  EXPECT_FALSE(window->backButton->active);
  window->onCommand(3);
  EXPECT_EQ(window->searchEntry, nullptr);
  EXPECT_TRUE(window->backButton->active);
  EXPECT_EQ(g_helpHistory.front().type, 3);
  EXPECT_EQ(window->htmlText, u"Nothing was found.");
}

// The window on the screen: the 2600 frame around it, the title centred in its band at the top and
// the four buttons on the art that fits.
TEST_F(HelpTest, TheWindowIsFramedTitledAndCarriesItsButtons) {
  g_use565 = 0;
  ShowHelpTopic(1, true);
  ContextHelpGump* window = g_contextHelpGump;
  ASSERT_NE(window, nullptr);
  const uint16_t background = 0x0001;
  std::fill(g_backBuffer, g_backBufferEnd, background);
  RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
  const auto screen = [](int x, int y) { return g_backBuffer[static_cast<size_t>(y) * g_backBufferSize.width + x]; };
  const int left = window->x, top = window->y, right = left + 399, bottom = top + 299;
  EXPECT_EQ(screen(left, top), datagen::ControlArtColour(2600));
  EXPECT_EQ(screen(right, top), datagen::ControlArtColour(2602));
  EXPECT_EQ(screen(left, bottom), datagen::ControlArtColour(2606));
  EXPECT_EQ(screen(right, bottom), datagen::ControlArtColour(2608));
  EXPECT_EQ(screen(left + 200, top + 2), GetGumpPixel(2601, 0, 2));

  // The title: ink of hue 902 only inside rows 20..39, its ends as far from both sides.
  const uint16_t titleColour = HueTextColour(902);
  int inkLeft = 400, inkRight = -1, outside = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (screen(left + x, top + y) != titleColour) continue;
      if (y < 20 || y >= 40) {
        ++outside;
        continue;
      }
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x);
    }
  }
  ASSERT_GE(inkRight, 0) << "no title";
  EXPECT_EQ(outside, 0);
  EXPECT_LE(std::abs(inkLeft - (399 - inkRight)), 3) << inkLeft << " " << inkRight;

  // The buttons: 2443 when four 2445s and the margins reach the window's width.
  int w = 0, h = 0;
  GetGumpSize(2445, w, h);
  const int art = 4 * w + 84 >= 400 ? 2443 : 2445;
  GetGumpSize(art, w, h);
  const int step = ((79 - w) * 4) / 3 + w;
  TextButtonGump* buttons[4] = {window->backButton, window->indexButton, window->recentButton, window->searchButton};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(buttons[k]->x, 42 + k * step) << k;
    EXPECT_EQ(buttons[k]->y, 260) << k;
  }
  // The search entry sits left of the search button's place by the width of its art.
  int entryWidth = 0;
  GetGumpSize(3507, entryWidth, h);
  window->onCommand(3);
  ASSERT_NE(window->searchEntry, nullptr);
  EXPECT_EQ(window->searchEntry->x, 3 * step + 38 - entryWidth);
  EXPECT_EQ(window->searchEntry->y, 258);
}

// The page's text reads on what it stands on: every ink colour of the page differs in lightness
// from the page's own colour (the most common one) by at least 7 of 31 levels.
TEST_F(HelpTest, ThePagesTextReadsOnItsBackground) {
  ContextHelpGump* window = showTopic(1);
  ASSERT_NE(window, nullptr);
  // The text's part of the page, left of where a scroll bar may stand.
  std::map<uint16_t, int> colours;
  for (int y = window->y + 44; y < window->y + 256; ++y)
    for (int x = window->x + 22; x < window->x + 330; ++x) ++colours[g_backBuffer[static_cast<size_t>(y) * g_backBufferSize.width + x]];
  const auto page = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; });
  // Lightness on 0..31 as the eye weighs the channels.
  const auto lightness = [](uint16_t c) { return 0.3 * (c >> 10 & 31) + 0.59 * (c >> 5 & 31) + 0.11 * (c & 31); };
  int ink = 0;
  for (const auto& [colour, count] : colours) {
    if (colour == page->first) continue;
    ink += count;
    EXPECT_GE(std::abs(lightness(colour) - lightness(page->first)), 7.0)
        << std::hex << "ink 0x" << colour << " on the page's 0x" << page->first;
  }
  EXPECT_GT(ink, 100) << "no text on the page";
}

// A link is told from the text around it by its ink: on a topic page (title, its related-topics
// link, the body) no colour drawn inside the link's pieces is drawn outside them.
TEST_F(HelpTest, ThePagesLinksAreDrawnInAnInkOfTheirOwn) {
  ContextHelpGump* window = showTopic(1);
  ASSERT_NE(window, nullptr);
  HtmlDocument* page = window->textControl->document();
  ASSERT_NE(page, nullptr);
  int left = 0, top = 0;
  GetGumpAbsolutePosition(window->textControl, left, top);
  const auto inLink = [&](int x, int y) {
    for (const HtmlLink& link : page->links)
      for (const Rect& r : link.pieces)
        if (x - left >= r.left && x - left < r.right && y - top >= r.top && y - top < r.bottom) return true;
    return false;
  };
  std::map<uint16_t, int> linkColours, textColours;
  for (int y = window->y + 44; y < window->y + 256; ++y)
    for (int x = window->x + 22; x < window->x + 330; ++x)
      ++(inLink(x, y) ? linkColours : textColours)[g_backBuffer[static_cast<size_t>(y) * g_backBufferSize.width + x]];
  const auto most = [](const std::map<uint16_t, int>& m) {
    return std::max_element(m.begin(), m.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  };
  ASSERT_FALSE(textColours.empty());
  const uint16_t ground = most(textColours);
  textColours.erase(ground);
  linkColours.erase(ground);
  ASSERT_FALSE(linkColours.empty()) << "no link drawn";
  ASSERT_FALSE(textColours.empty()) << "no text drawn";
  for (const auto& [colour, count] : linkColours)
    EXPECT_EQ(textColours.count(colour), 0u) << std::hex << "0x" << colour << " inks both the link and the text";
}

TEST_F(HelpTest, TheServersCommandsShowPlaceAndLockTheWindow) {
  Server({1, 0, 0, 0, 2, 0});  // topic 2 without a window: none opens
  EXPECT_EQ(g_contextHelpGump, nullptr);
  Server({1, 0, 0, 0, 2, 1});
  ASSERT_NE(g_contextHelpGump, nullptr);
  ContextHelpGump* window = g_contextHelpGump;
  EXPECT_EQ(window->htmlText, Page({1, 2, {}}));
  const struct {
    int anchor, x, y;
  } anchors[] = {{1, 0, 0}, {5, 200, 150}, {9, 400, 300}, {3, 400, 0}, {7, 0, 300}};
  for (const auto& a : anchors) {
    Server({3, static_cast<uint8_t>(a.anchor)});
    EXPECT_EQ(window->x, a.x) << a.anchor;
    EXPECT_EQ(window->y, a.y) << a.anchor;
  }
  Server({4, 1});  // locked in place
  window->onMouseDown(10, 10);
  window->onMouseDrag(60, 60);
  window->onMouseUp(60, 60);
  EXPECT_EQ(window->x, 0);
  Server({5, 1});  // kept on a right click
  window->onRightMouseUp(5, 5);
  EXPECT_EQ(g_contextHelpGump, window);
  Server({5, 0});
  window->onRightMouseUp(5, 5);
  EXPECT_EQ(g_contextHelpGump, nullptr);
  Server({1, 0, 0});  // cut short: ignored
}

// Help that arrives without a window makes the menubar's "< ? >" button alternate its look until the
// window opens or the server says so.
TEST_F(HelpTest, HelpWithoutAWindowMakesTheMenubarsHelpButtonBlink) {
  g_optDisableMenubar = 0;
  g_inWorld = true;  // the bar shows only in the world
  auto* bar = new MenuBar();
  AddGump(bar, nullptr);
  g_menuBar = bar;  // as the gump layer keeps it
  bar->foldToggle->on = 1;  // unfolded
  ASSERT_NE(g_contextHelpButton, nullptr);
  // The data set's button arts are wider than the original's: the eighth button would stand beyond
  // the 800-pixel view, so it is brought into it, clear of the others.
  g_contextHelpButton->x = 400;
  g_contextHelpButton->y = 60;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(g_contextHelpButton, ax, ay);
  const int w = g_contextHelpButton->width, h = g_contextHelpButton->height;
  // The looks the button shows over 40 redraws.
  const auto looks = [&] {
    std::set<std::vector<uint16_t>> seen;
    for (int i = 0; i < 40; ++i) {
      RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
      std::vector<uint16_t> look;
      for (int y = ay; y < ay + h; ++y) {
        const uint16_t* row = g_backBuffer + static_cast<size_t>(y) * g_backBufferSize.width;
        look.insert(look.end(), row + ax, row + ax + w);
      }
      seen.insert(look);
    }
    return seen.size();
  };
  EXPECT_EQ(looks(), 1u);
  Server({1, 0, 0, 0, 2, 0});  // a topic, no window asked for
  EXPECT_EQ(g_contextHelpGump, nullptr);
  EXPECT_EQ(looks(), 2u);
  Server({2});  // the server stops it
  EXPECT_EQ(looks(), 1u);
  Server({1, 0, 0, 0, 2, 0});
  EXPECT_EQ(looks(), 2u);
  Server({1, 0, 0, 0, 2, 1});  // the window opens: the help is seen
  ASSERT_NE(g_contextHelpGump, nullptr);
  DestroyGump(g_contextHelpGump);
  EXPECT_EQ(looks(), 1u);
  g_optDisableMenubar = 1;
  g_inWorld = false;
}

}  // namespace
