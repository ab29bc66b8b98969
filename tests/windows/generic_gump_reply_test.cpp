// Server-described windows as the player and the server see them: what a click, a key or a close
// sends back in 0xB1, written out in full, and what the window shows.
#include <zlib.h>

#include <random>

#include "messages/message_handlers.h"
#include "net/dispatch.h"
#include "net/message_codec.h"
#include "settings/client_core.h"
#include "windows/generic_gump_fixture.h"
#include "windows/generic_gump_messages.h"
#include "support/generic_panel.h"
#include "net/message_budget.h"

namespace generictest {
namespace {

using GenericReplyTest = GenericGumpTest;

// Serial 01020304, type 0A0B0C0D, then the given rest.
Bytes GumpReply(std::initializer_list<uint8_t> rest) {
  Bytes out = {0xB1, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D};
  out.insert(out.end(), rest);
  out[1] = static_cast<uint8_t>(out.size() >> 8);
  out[2] = static_cast<uint8_t>(out.size());
  return out;
}

TEST_F(GenericReplyTest, ARightClickSendsTheEmptyReplyAndCloses) {
  GenericGump* gump = open("{gumppic 0 0 100}");
  rightClick(55, 45);
  EXPECT_FALSE(alive(gump));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], GumpReply({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sent[0].size(), 23u);
}

TEST_F(GenericReplyTest, WhatAReplyListsAndWhatSendsNothing) {
  struct Row {
    const char* what;
    std::string layout;
    std::vector<std::pair<int, int>> clicks;  // screen points, each pressed and released
    bool rightClick;
    Bytes expected;  // empty: nothing sent
  };
  const Row rows[] = {
      {"a reply button released inside it", "{button 0 0 100 101 1 0 7}", {{55, 45}}, false,
       GumpReply({0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"no serial: nothing", "{button 0 0 100 101 1 0 7}", {{55, 45}}, false, {}},
      {"noclose: a right click does nothing", "{noclose}{gumppic 0 0 100}", {}, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sent.clear();
    const bool noSerial = std::string(row.what).find("no serial") != std::string::npos;
    GenericGump* gump = open(row.layout, {}, noSerial ? 0 : 0x01020304);
    for (auto [x, y] : row.clicks) click(x, y);
    if (row.rightClick) rightClick(55, 45);
    if (!row.expected.empty()) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], row.expected);
    } else {
      EXPECT_TRUE(sent.empty());
    }
    if (alive(gump)) gump->destroy();
  }
}

TEST_F(GenericReplyTest, SwitchesOfEveryPageAndEntriesChildrenFirst) {
  // The check box with id 9 stands on page 2, never shown; the radio and the entry of group 3 come
  // before the group's own place; the entry holding 300 characters is sent with its first 239.
  const std::u16string long300(300, u'x');
  open("{page 2}{checkbox 0 0 102 103 1 9}{checkbox 20 0 102 103 0 12}{page 0}{textentry 0 40 50 20 0 1 1}"
       "{group 3}{textentry 0 70 50 20 0 2 2}{radio 0 100 102 103 1 5}{endgroup}{textentry 0 130 50 20 0 4 0}"
       "{button 0 0 100 101 1 0 6}",
       {u"ab", long300, u"q"});
  click(55, 45);
  ASSERT_EQ(sent.size(), 1u);
  Bytes expected = {0xB1, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 6,
                    0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 5,  // switches: 9 (page 2), 5 (radio in group 3)
                    0, 0, 0, 3,                          // three entries
                    0, 1, 0, 239};
  for (int i = 0; i < 239; ++i) expected.insert(expected.end(), {0, 'x'});
  expected.insert(expected.end(), {0, 2, 0, 1, 0, 'q', 0, 4, 0, 2, 0, 'a', 0, 'b'});
  expected[1] = static_cast<uint8_t>(expected.size() >> 8);
  expected[2] = static_cast<uint8_t>(expected.size());
  EXPECT_EQ(sent[0], expected);
}

TEST_F(GenericReplyTest, AReplyTooLongForItsLengthStopsAtWholeEntries) {
  std::string layout;
  for (int i = 0; i < 200; ++i) layout += "{textentry 0 " + std::to_string(30 + i) + " 50 20 0 " + std::to_string(i) + " 0}";
  layout += "{button 0 0 100 101 1 0 1}";
  open(layout, {std::u16string(239, u'y')});
  click(55, 45);
  ASSERT_EQ(sent.size(), 1u);
  const Bytes& m = sent[0];
  const size_t length = m[1] << 8 | m[2];
  EXPECT_EQ(length, m.size());
  EXPECT_LE(m.size(), 0xFFFFu);
  const uint32_t entries = m[19] << 24 | m[20] << 16 | m[21] << 8 | m[22];
  EXPECT_EQ(entries, (0xFFFFu - 23) / (4 + 2 * 239));
  EXPECT_EQ(m.size(), 23 + entries * (4 + 2 * 239));
}

// Entries that fill the reply to its last byte: 135 of 239 characters and one of 219 make exactly
// 65,535 bytes, and all of them go.
TEST_F(GenericReplyTest, AReplyMayFillItsLengthToTheLastByte) {
  std::string layout;
  for (int i = 0; i < 136; ++i)
    layout += "{textentry 0 " + std::to_string(30 + i) + " 50 20 0 " + std::to_string(i) + " " + (i < 135 ? "0" : "1") + "}";
  layout += "{button 0 0 100 101 1 0 1}";
  open(layout, {std::u16string(239, u'y'), std::u16string(219, u'z')});
  click(55, 45);
  ASSERT_EQ(sent.size(), 1u);
  const Bytes& m = sent[0];
  EXPECT_EQ(m.size(), 0xFFFFu);
  EXPECT_EQ((m[1] << 8 | m[2]), 0xFFFF);
  const uint32_t entries = m[19] << 24 | m[20] << 16 | m[21] << 8 | m[22];
  EXPECT_EQ(entries, 136u);
  // The last entry: its id, its length, then its text.
  const size_t last = 23 + 135 * (4 + 2 * 239);
  EXPECT_EQ(Bytes(m.begin() + last, m.begin() + last + 6), (Bytes{0, 135, 0, 219, 0, 'z'}));
}

TEST_F(GenericReplyTest, ButtonsChecksAndRadiosUnderTheMouse) {
  GenericGump* gump = open("{gumppic 0 0 100}{checkbox 0 20 102 103 0 1}{group 1}{radio 20 20 102 103 1 2}"
                           "{radio 40 20 102 103 0 3}{endgroup}{button 0 40 100 101 1 0 9}");
  redraw();
  EXPECT_EQ(pixel(52, 62), kTeal);    // the check box off
  EXPECT_EQ(pixel(72, 62), kYellow);  // the first radio on
  click(52, 62);
  click(92, 62);
  click(92, 62);  // an already chosen radio stays on
  redraw();
  EXPECT_EQ(pixel(52, 62), kYellow);
  EXPECT_EQ(pixel(72, 62), kTeal);
  EXPECT_EQ(pixel(92, 62), kYellow);
  // Pressed and released outside: the button shows its up art again and nothing is sent.
  press(55, 85);
  redraw();
  EXPECT_EQ(pixel(55, 85), kPurple);
  release(200, 200);
  redraw();
  EXPECT_EQ(pixel(55, 85), kGrey);
  EXPECT_TRUE(sent.empty());
  click(55, 85);
  EXPECT_FALSE(alive(gump));
  EXPECT_EQ(sent[0], GumpReply({0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0}));
}

TEST_F(GenericReplyTest, PageButtonsAtTheTopAndInAGroup) {
  // A picture on page 0, a page button on page 1, a text on page 2.
  GenericGump* gump = open("{gumppic 0 0 100}{page 1}{button 0 20 102 103 0 2 0}{page 2}{gumppic 0 40 101}");
  redraw();
  EXPECT_EQ(pixel(52, 42), kGrey);
  EXPECT_EQ(pixel(52, 62), kTeal);
  EXPECT_EQ(pixel(52, 82), 0);
  click(52, 62);
  redraw();
  EXPECT_EQ(pixel(52, 42), kGrey);
  EXPECT_EQ(pixel(52, 62), 0);
  EXPECT_EQ(pixel(52, 82), kPurple);
  EXPECT_EQ(gump->currentPage, 2);
  gump->destroy();
  // In a group the button turns the group's page only: the picture declared on page 2 in the first
  // group 1 shows, the window stays on page 1.
  gump = open("{group 1}{button 0 20 102 103 0 2 0}{page 2}{group 1}{gumppic 30 0 101}");
  redraw();
  EXPECT_EQ(pixel(85, 45), 0);
  click(52, 62);
  redraw();
  EXPECT_EQ(pixel(85, 45), kPurple);
  EXPECT_EQ(gump->currentPage, 1);
  EXPECT_TRUE(sent.empty());
}

TEST_F(GenericReplyTest, TypingIntoAnEntry) {
  ASSERT_FALSE(HasUnicodeGlyph(u'\x2603'));
  open("{textentrylimited 0 0 100 20 0 3 0 20}{textentry 0 30 100 20 0 4 1}{button 0 60 100 101 1 0 1}",
       {u"0123456789012345678901234", u""});
  click(55, 45);  // editing the limited entry cuts it to 20
  typeText("abc");
  click(55, 75);  // the second entry takes the keys
  typeText("hi");
  type(0x2603);   // no glyph: not taken
  type(8);        // back space
  type('o');
  type(13);       // Enter ends editing
  type('z');      // no entry takes keys now
  click(55, 105);
  ASSERT_EQ(sent.size(), 1u);
  Bytes expected = {0xB1, 0, 0, 1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 3, 0, 20};
  for (char c : std::string("01234567890123456789")) expected.insert(expected.end(), {0, static_cast<uint8_t>(c)});
  expected.insert(expected.end(), {0, 4, 0, 2, 0, 'h', 0, 'o'});
  expected[2] = static_cast<uint8_t>(expected.size());
  EXPECT_EQ(sent[0], expected);
}

// A layout of more elements than a window once kept (33,000 radios stacked in a group), then a check
// box, a radio of its own family, an entry and a reply button: clicked and typed into as a player
// does, the switches and the entry declared last answer with the rest.
TEST_F(GenericReplyTest, SwitchesAndAnEntryPast33000ElementsAnswer) {
  std::string layout = "{group 1}{radio 0 0 102 103 1 5}";
  for (int i = 0; i < 33000; ++i) layout += "{radio 0 0 102 103 0 " + std::to_string(1000 + i) + "}";
  layout += "{endgroup}{checkbox 100 0 102 103 0 40001}{radio 150 0 102 103 0 40002}"
            "{textentry 0 40 100 20 0 40003 0}{button 200 0 100 101 1 0 9}";
  GenericGump* gump = open(layout, {u"ab"});
  click(155, 45);  // the check box goes on
  click(205, 45);  // the radio alone in its family goes on
  click(55, 85);   // the entry takes the keys
  for (char c : std::string("cd")) {
    const auto key = static_cast<uint32_t>(c - 'a' + 'A');
    send(platform::Msg::KeyDown, key);
    type(c);
    send(platform::Msg::KeyUp, key);
  }
  redraw();
  EXPECT_EQ(pixel(152, 42), kYellow);  // both switches show they are on
  EXPECT_EQ(pixel(202, 42), kYellow);
  click(255, 45);
  EXPECT_FALSE(alive(gump));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], GumpReply({0, 0, 0, 9, 0, 0, 0, 3,                            // button 9, three switches
                                0, 0, 0, 5, 0, 0, 0x9C, 0x41, 0, 0, 0x9C, 0x42,    // 5 in the group, 40001, 40002
                                0, 0, 0, 1, 0x9C, 0x43, 0, 4, 0, 'a', 0, 'b', 0, 'c', 0, 'd'}));
}

// Groups nested 300 deep, each with a check box that is on; then a group 1000 made in group 150 and
// another made in group 250, whose place comes first in the tree's order, so that a command naming
// group 1000 goes into the one in group 250. The reply lists each group's switches after those of
// the groups in it: 1 to 300, then group 250's 1000 (6000, 7000), then group 150's (5000).
TEST_F(GenericReplyTest, GroupsNestedDeepTakeTheirCommandsInTheTreesOrder) {
  std::string layout;
  for (int g = 1; g <= 300; ++g) layout += "{group " + std::to_string(g) + "}{checkbox 0 0 102 103 1 " + std::to_string(g) + "}";
  layout += "{group 150}{group 1000}{checkbox 0 0 102 103 1 5000}{group 250}{group 1000}{checkbox 0 0 102 103 1 6000}"
            "{group 1000}{checkbox 0 0 102 103 1 7000}";
  GenericGump* gump = open(layout);
  rightClick(55, 45);
  EXPECT_FALSE(alive(gump));
  ASSERT_EQ(sent.size(), 1u);
  const Bytes& m = sent[0];
  ASSERT_EQ(m.size(), 23u + 4 * 303);
  std::vector<uint32_t> switches;
  for (size_t at = 19; at < 19 + 4 * 303; at += 4) switches.push_back(m[at] << 24 | m[at + 1] << 16 | m[at + 2] << 8 | m[at + 3]);
  std::vector<uint32_t> expected;
  for (uint32_t g = 1; g <= 300; ++g) expected.push_back(g);
  expected.insert(expected.end(), {6000, 7000, 5000});
  EXPECT_EQ(switches, expected);
}

// Random layouts of groups (numbers used again, nesting hundreds deep, the top level named again)
// and check boxes that are on: the reply lists the switches in the order of a plain model of the
// tree, built one command at a time.
TEST_F(GenericReplyTest, RandomGroupLayoutsAnswerInTheModelTreesOrder) {
  struct Node {
    int number = 0;  // a group's number, or -1 for a check box
    uint32_t id = 0;
    std::vector<int> children;
  };
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::vector<Node> nodes(1);  // [0]: the top level
    // The nodes in depth-first order, each before its children.
    auto order = [&] {
      std::vector<int> out, stack{0};
      while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        out.push_back(n);
        for (auto it = nodes[n].children.rbegin(); it != nodes[n].children.rend(); ++it) stack.push_back(*it);
      }
      return out;
    };
    auto firstGroup = [&](int number) {
      for (int n : order()) {
        if (n != 0 && nodes[n].number == number) return n;
      }
      return -1;
    };
    std::string layout;
    int current = 0;  // the group number commands go to
    uint32_t nextId = 1;
    for (int command = 0; command < 700; ++command) {
      const int roll = static_cast<int>(random() % 100);
      const int parent = current == 0 ? 0 : firstGroup(current);
      if (roll < 55) {
        // A group: mostly a new number (nesting deeper), else one of the last few made or one from anywhere
        // before (near ones are told apart by the order's closest marks).
        const int back = roll < 50 ? static_cast<int>(random() % 12) + 1 : static_cast<int>(random() % (command + 1));
        const int number = roll < 40 ? 100 + command : 100 + std::max(0, command - back);
        layout += "{group " + std::to_string(number) + "}";
        const int existing = firstGroup(number);
        nodes.push_back(Node{number, 0, {}});
        nodes[parent].children.push_back(static_cast<int>(nodes.size()) - 1);
        if (existing >= 0) {
          // Made only when it comes before the one there in the tree's order.
          const std::vector<int> now = order();
          const auto at = [&](int n) { return std::find(now.begin(), now.end(), n) - now.begin(); };
          if (at(static_cast<int>(nodes.size()) - 1) > at(existing)) nodes[parent].children.pop_back();
        }
        current = number;
      } else if (roll < 60) {
        layout += "{endgroup}";
        current = 0;
      } else if (parent >= 0) {
        layout += "{checkbox 0 0 102 103 1 " + std::to_string(nextId) + "}";
        nodes.push_back(Node{-1, nextId++, {}});
        nodes[parent].children.push_back(static_cast<int>(nodes.size()) - 1);
      }
    }
    // The switches, each node's after its children's.
    std::vector<uint32_t> expected;
    std::vector<std::pair<int, size_t>> stack{{0, 0}};
    while (!stack.empty()) {
      auto& [n, next] = stack.back();
      if (next < nodes[n].children.size()) {
        stack.push_back({nodes[n].children[next++], 0});
        continue;
      }
      if (nodes[n].number == -1) expected.push_back(nodes[n].id);
      stack.pop_back();
    }
    sent.clear();
    GenericGump* gump = open(layout);
    rightClick(55, 45);
    EXPECT_FALSE(alive(gump));
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& m = sent[0];
    ASSERT_EQ(m.size(), 23u + 4 * expected.size());
    std::vector<uint32_t> switches;
    for (size_t at = 19; at + 4 < m.size(); at += 4) switches.push_back(m[at] << 24 | m[at + 1] << 16 | m[at + 2] << 8 | m[at + 3]);
    EXPECT_EQ(switches, expected);
  }
}

// Entries stacked under the pointer: the press reaches each in turn (each cut to its limit as its
// editing starts, the last one keeping the keys) and the window is laid out once for the press and
// once for the key, not once per entry reached.
TEST_F(GenericReplyTest, AClickOnStackedEntriesPressesEachAndLaysOutOnce) {
  GenericGump* gump = open("{textentrylimited 0 0 200 20 0 1 0 3}{textentrylimited 0 0 200 20 0 2 1 2}"
                           "{textentry 0 0 200 20 0 3 2}{button 300 0 100 101 1 0 9}",
                           {u"Hello", u"World", u"Stacked"});
  const uint32_t laidOut = gump->layoutCount();
  press(60, 50);
  EXPECT_EQ(gump->layoutCount(), laidOut + 1);
  release(60, 50);
  EXPECT_EQ(gump->layoutCount(), laidOut + 1);
  type('x');
  EXPECT_EQ(gump->layoutCount(), laidOut + 2);
  click(355, 45);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], GumpReply({0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 3,                       // button 9, no switches, 3 entries
                            0, 1, 0, 3, 0, 'H', 0, 'e', 0, 'l',                       // cut to 3
                            0, 2, 0, 2, 0, 'W', 0, 'o',                               // cut to 2
                            0, 3, 0, 8, 0, 'S', 0, 't', 0, 'a', 0, 'c', 0, 'k', 0, 'e', 0, 'd', 0, 'x'}));
}

// Entries stacked under the pointer that all name one long line: each press cuts its entry to its
// limit, and the window then shows and sends what it would for entries whose lines were that short
// to begin with: the same clicks on such a window draw the same pixels and send the same bytes.
TEST_F(GenericReplyTest, StackedEntriesNamingOneLongLineShowAndSendTheirCutTexts) {
  std::u16string line;
  while (line.size() < 3000) line += u"Alpha beta gamma delta ";
  std::string layout;
  for (int id = 1; id <= 20; ++id) layout += "{textentrylimited 0 0 300 200 0 " + std::to_string(id) + " 0 100}";
  layout += "{textentrylimited 0 210 300 20 0 21 0 12}{button 400 0 100 101 1 0 9}";
  auto play = [&](std::vector<std::u16string> lines) {
    sent.clear();
    open(layout, std::move(lines));
    click(55, 45);    // the stack: each entry pressed in turn, the last keeps the keys
    click(55, 255);   // the short one takes them: the stack's last entry ends its editing
    redraw();
    std::vector<uint16_t> shown;
    for (int y = 40; y < 275; ++y)
      for (int x = 50; x < 354; ++x) shown.push_back(pixel(x, y));
    click(455, 45);   // the reply button
    EXPECT_EQ(sent.size(), 1u);
    return std::pair{shown, sent.empty() ? Bytes{} : sent[0]};
  };
  const auto [sharedPixels, sharedReply] = play({line});
  const auto [ownPixels, ownReply] = play({line.substr(0, 100), line.substr(0, 12)});
  // The texts are drawn: the stack's first row and the short entry's row hold glyph pixels.
  auto lit = [&](const std::vector<uint16_t>& p, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < 304; ++x) n += p[static_cast<size_t>(y) * 304 + x] != 0;
    return n;
  };
  EXPECT_GT(lit(sharedPixels, 0, 20), 50);
  EXPECT_GT(lit(sharedPixels, 210, 235), 20);
  EXPECT_EQ(lit(sharedPixels, 100, 200), 0);  // 100 characters fill a few rows, not the whole entry
  EXPECT_TRUE(sharedPixels == ownPixels);
  EXPECT_EQ(sharedReply, ownReply);
  // The short entry, last listed, sends its 12 characters.
  ASSERT_GT(sharedReply.size(), 28u);
  Bytes tail = {0, 21, 0, 12};
  for (char c : std::string("Alpha beta g")) tail.insert(tail.end(), {0, static_cast<uint8_t>(c)});
  EXPECT_EQ(Bytes(sharedReply.end() - static_cast<std::ptrdiff_t>(tail.size()), sharedReply.end()), tail);
  EXPECT_EQ(sharedReply.size(), 23u + 20 * (4 + 200) + tail.size());
}

// A page button's release switches pages in the middle of the release's walk: the elements after it
// meet the new page as it is, its HTML areas with their texts over what lies under them. A page
// button on page 0 (and a picture beside it to right-click); page 2 holds, at the same place, what
// the case names; one click there.
TEST_F(GenericReplyTest, AfterAPageSwitchTheReleaseMeetsTheNewPage) {
  struct Row {
    const char* what;
    std::string page2;
    Bytes clicked;  // sent by the click; empty: nothing
    Bytes closed;   // then sent by a right click (the window still open); empty: it was closed
  };
  const Bytes kEmpty = GumpReply({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Row rows[] = {
      {"an HTML area over a reply button in a group takes the release",
       "{group 5}{button 0 0 100 101 1 0 77}{htmlgump 0 0 60 40 0 1 0}{endgroup}", {}, kEmpty},
      {"an HTML area without a text has no control: the button takes it",
       "{group 5}{button 0 0 100 101 1 0 77}{htmlgump 0 0 60 40 1 1 0}{endgroup}",
       GumpReply({0, 0, 0, 77, 0, 0, 0, 0, 0, 0, 0, 0}), {}},
      {"at the top level the button comes first in the walk",
       "{button 0 0 100 101 1 0 77}{htmlgump 0 0 60 40 0 1 0}", GumpReply({0, 0, 0, 77, 0, 0, 0, 0, 0, 0, 0, 0}), {}},
      {"a reply button in a group",
       "{group 5}{button 0 0 100 101 1 0 77}{endgroup}", GumpReply({0, 0, 0, 77, 0, 0, 0, 0, 0, 0, 0, 0}), {}},
      {"a check box turns on", "{checkbox 0 0 102 103 0 9}", {},
       GumpReply({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0})},
      {"a page button switches again, to a reply button on page 3",
       "{button 0 0 100 101 0 3 0}{page 3}{button 0 0 100 101 1 0 78}", GumpReply({0, 0, 0, 78, 0, 0, 0, 0, 0, 0, 0, 0}),
       {}},
      {"an entry takes no release", "{textentry 0 0 100 20 0 4 2}", {},
       GumpReply({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 4, 0, 2, 0, 'o', 0, 'k'})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sent.clear();
    GenericGump* gump =
        open("{page 0}{button 0 0 100 101 0 2 1}{gumppic 200 0 100}{page 2}" + row.page2, {u"<BASEFONT COLOR=#FFFFFF>Over it", u"", u"ok"});
    click(55, 45);
    if (row.clicked.empty()) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], row.clicked);
    }
    EXPECT_EQ(alive(gump), !row.closed.empty());
    if (row.closed.empty()) continue;
    EXPECT_EQ(gump->currentPage, 2);
    sent.clear();
    rightClick(255, 45);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], row.closed);
  }
}

TEST_F(GenericReplyTest, MassClosesAndTheServersClose) {
  GenericGump* a = open("{gumppic 0 0 100}", {}, 0x01020304, 0x0A0B0C0D);
  GenericGump* kept = open("{nodispose}{gumppic 0 0 100}", {}, 0x01020304, 0x0A0B0C0D);
  CloseTransientGumps();  // the player's death
  EXPECT_FALSE(alive(a));
  EXPECT_TRUE(alive(kept));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], GumpReply({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  GenericGump* other = open("{gumppic 0 0 100}", {}, 1, 77);
  CloseGenericGumpsOfType(0x0A0B0C0D);
  EXPECT_FALSE(alive(kept));
  EXPECT_TRUE(alive(other));
  EXPECT_EQ(sent.size(), 1u);  // no reply for the server's close
  CloseDisposableGumps();
  EXPECT_FALSE(alive(other));
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(GenericReplyTest, ADoubleClickOnAVirtueSendsTheVirtueRequest) {
  g_playerSerial = 0x00001234;
  open("{gumppic 0 0 100 class=virtuegumpitem hue=2403}");
  press(55, 45);
  release(55, 45);
  g_now += 100;
  press(55, 45);
  release(55, 45);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0xB1, 0, 15, 0, 0, 0x12, 0x34, 0, 0, 0x01, 0xCD, 0, 0, 0, 100}));
}

TEST_F(GenericReplyTest, PixelsOfHuesTextsAndTransparency) {
  open("{gumppic 0 0 100 hue=33}{gumppic 20 0 100 hue=5000}{text 0 12 5 0}{text 0 32 9999 0}"
       "{gumppic 0 60 100}{checkertrans 0 60 4 2}",
       {u"Hi"});
  redraw();
  EXPECT_EQ(pixel(55, 45), kGreen);  // hue 33 is entry 33 itself
  EXPECT_EQ(pixel(75, 45), kGrey);   // outside the table: unhued
  auto count = [&](int top, uint16_t colour) {
    int n = 0;
    for (int y = top; y < top + 20; ++y)
      for (int x = 50; x < 80; ++x) n += pixel(x, y) == colour;
    return n;
  };
  EXPECT_GT(count(52, kBlue), 5);    // colour 30 of entry 5
  EXPECT_GT(count(72, kWhite), 5);   // an index past the table reads as entry 0
  EXPECT_GT(count(52, 1) + count(72, 1), 5);  // the glyphs' dark outline
  // Every other pixel of the checkered rectangle lets the world through.
  EXPECT_EQ(pixel(50, 100), 0);
  EXPECT_EQ(pixel(51, 100), kGrey);
  EXPECT_EQ(pixel(50, 101), kGrey);
  EXPECT_EQ(pixel(51, 101), 0);
  EXPECT_EQ(pixel(54, 100), kGrey);
}

TEST_F(GenericReplyTest, In565PicturesAndTheirHuesAreRepacked) {
  g_use565 = 1;
  GetArtCache().clear();
  open("{gumppic 0 0 100 hue=33}{gumppic 20 0 100}{checkbox 0 20 102 103 1 4}{text 0 40 5 0}", {u"Hi"});
  redraw();
  EXPECT_EQ(pixel(55, 45), Repack565(kGreen));  // hued through entry 33
  EXPECT_EQ(pixel(75, 45), Repack565(kGrey));   // plain
  EXPECT_EQ(pixel(55, 65), Repack565(kYellow));  // the checked box
  int blue = 0;
  for (int y = 80; y < 100; ++y)
    for (int x = 50; x < 80; ++x) blue += pixel(x, y) == Repack565(kBlue);
  EXPECT_GT(blue, 5);  // the text in colour 30 of entry 5
  g_use565 = 0;
  GetArtCache().clear();
}

TEST_F(GenericReplyTest, AVirtuePictureShowsItsFramedLabelWhileHovered) {
  // Art 100 is no virtue: the label reads "INVALID", framed in yellow around (155, 165).
  GenericGump* gump = open("{gumppic 0 0 100 class=VirtueGumpItem}{gumppic 0 200 100}", {});
  auto framed = [&] {
    redraw();
    int n = 0;
    for (int y = 40 + 140; y < 40 + 190; ++y)
      for (int x = 50 + 100; x < 50 + 210; ++x) n += pixel(x, y) == 0x7FC0;
    return n;
  };
  EXPECT_EQ(framed(), 0);
  gump->onMouseOver(5, 5);
  EXPECT_GT(framed(), 40);
  gump->onMouseOver(-1, -1);
  EXPECT_EQ(framed(), 0);
}

TEST_F(GenericReplyTest, ADraggedWindowOpensAgainWhereItWasLeft) {
  GenericGump* gump = open("{gumppic 0 0 100}");
  press(55, 45);
  gump->onMouseDrag(85 - gump->x, 65 - gump->y);  // the pointer at (85, 65), as the routing hands it over
  release(85, 65);
  EXPECT_EQ(gump->x, 80);
  EXPECT_EQ(gump->y, 60);
  rightClick(85, 65);
  ASSERT_FALSE(alive(gump));
  // The server sends the same type again at its own place: the window stands where it was left, and
  // a window of another type at the place given.
  GenericGump* again = open("{gumppic 0 0 100}");
  EXPECT_EQ(again->x, 80);
  EXPECT_EQ(again->y, 60);
  GenericGump* other = open("{gumppic 0 0 100}", {}, 0x01020305, 0x0A0B0C0E, 200, 150);
  EXPECT_EQ(other->x, 200);
  EXPECT_EQ(other->y, 150);
}

TEST_F(GenericReplyTest, HtmlAreasShowTheirTextOnTheirPageOnly) {
  // An HTML area on the shown page and one on page 2, side by side; a page button shows page 2.
  open("{page 1}{button 0 60 100 101 0 2 0}{htmlgump 0 0 100 30 0 0 0}"
       "{page 2}{htmlgump 120 0 100 30 1 0 0}",
       {u"<BASEFONT COLOR=#FFFFFF>Hello there", u"<BASEFONT COLOR=#FFFFFF>Second page"});
  auto lit = [&](int left) {
    int n = 0;
    for (int y = 40; y < 70; ++y)
      for (int x = left; x < left + 100; ++x) n += pixel(x, y) != 0;
    return n;
  };
  redraw();
  EXPECT_GT(lit(50), 20);
  EXPECT_EQ(lit(170), 0);
  click(55, 105);  // the page button
  redraw();
  EXPECT_EQ(lit(50), 0);
  EXPECT_GT(lit(170), 20);
}

// HTML areas stand in the order they were declared, the last in front, also when a page switch shows
// an earlier one for the first time: here the area of page 2, declared first, must stay behind the
// text of the area shown on every page.
TEST_F(GenericReplyTest, HtmlAreasStandInTheOrderDeclared) {
  for (int i = 0; i < 9; ++i) addArt(3000 + i, Solid(8, 8, kGrey));
  open("{page 2}{htmlgump 0 0 100 40 0 1 0}{page 0}{htmlgump 0 0 100 40 1 1 0}{page 1}{button 0 60 100 101 0 2 0}",
       {u" ", u"<BASEFONT COLOR=#FFFFFF>BBBB BBBB"});
  auto white = [&] {
    int n = 0;
    for (int y = 40; y < 80; ++y)
      for (int x = 50; x < 150; ++x) n += pixel(x, y) == kWhite;
    return n;
  };
  redraw();
  const int shown = white();
  EXPECT_GT(shown, 20);
  click(55, 105);  // page 2: the first area shows, behind
  redraw();
  EXPECT_EQ(pixel(50, 40), kGrey);
  EXPECT_EQ(white(), shown);
}

TEST_F(GenericReplyTest, TheServersMessagesBuildTheWindow) {
  RegisterMessageHandlers();
  auto handle = [](Bytes wire) {
    wire[1] = static_cast<uint8_t>(wire.size() >> 8);
    wire[2] = static_cast<uint8_t>(wire.size());
    SwapLengthBytes(wire.data());
    const MessageCostMeter meter(wire.data());
    FindMessageHandler(wire[0])(wire.data());
  };
  const std::string layout = "{button 0 0 100 101 1 0 3}{textentry 0 20 50 20 0 1 0}";
  Bytes b0 = {0xB0, 0, 0, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 10, 0, 0, 0, 20, 0, static_cast<uint8_t>(layout.size())};
  b0.insert(b0.end(), layout.begin(), layout.end());
  b0.insert(b0.end(), {0, 1, 0, 2, 0, 'o', 0, 'k'});
  handle(b0);
  ASSERT_NE(g_gumpListHead, nullptr);
  ASSERT_TRUE(g_gumpListHead->isGenericGump());
  EXPECT_EQ(g_gumpListHead->x, 10);
  click(15, 25);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0xB1, 0, 31, 0, 0, 0, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 'o', 0, 'k'}));

  // The same as 0xDD: both blocks compressed.
  auto block = [](const Bytes& plain) {
    uLongf size = compressBound(plain.size());
    Bytes z(size);
    compress(z.data(), &size, plain.data(), plain.size());
    return testsupport::Cat({{static_cast<uint8_t>(plain.size() >> 24), static_cast<uint8_t>(plain.size() >> 16),
                              static_cast<uint8_t>(plain.size() >> 8), static_cast<uint8_t>(plain.size())},
                             Bytes(z.begin(), z.begin() + static_cast<long>(size))});
  };
  auto u32 = [](Bytes& m, uint32_t v) { m.insert(m.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); };
  auto dd = [&](const Bytes& layoutBlock, uint32_t count, const Bytes& textBlock) {
    Bytes m = {0xDD, 0, 0};
    u32(m, 0x11);
    u32(m, 0x22);
    u32(m, 10);
    u32(m, 20);
    u32(m, static_cast<uint32_t>(layoutBlock.size()));
    m.insert(m.end(), layoutBlock.begin(), layoutBlock.end());
    u32(m, count);
    u32(m, static_cast<uint32_t>(textBlock.size()));
    m.insert(m.end(), textBlock.begin(), textBlock.end());
    return m;
  };
  sent.clear();
  handle(dd(block(Bytes(layout.begin(), layout.end())), 1, block(Bytes{0, 2, 0, 'o', 0, 'k'})));
  click(15, 25);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 31u);
  // A text block of 4 bytes or less: no lines, still a window. An empty layout block: none. Lines
  // counted past the block's end, a damaged block or a size above the bound: no window, nothing read
  // past the bytes.
  DestroyAllGumps();
  handle(dd(block(Bytes(layout.begin(), layout.end())), 3, Bytes{0, 0, 0, 0}));
  EXPECT_NE(g_gumpListHead, nullptr);
  DestroyAllGumps();
  handle(dd(Bytes{0, 0, 0, 9}, 0, Bytes{}));
  handle(dd(Bytes{0, 0, 0, 40, 1, 2, 3}, 0, Bytes{}));
  handle(dd(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C}, 0, Bytes{}));
  Bytes truncated = dd(block(Bytes(layout.begin(), layout.end())), 0, Bytes{});
  truncated.resize(truncated.size() - 10);
  handle(truncated);
  EXPECT_EQ(g_gumpListHead, nullptr);
  // A block's size is a bound: a block claiming the most a block may hold builds from what it holds;
  // one claiming less than it holds, or more than the most, is refused.
  auto claiming = [&](uint32_t claim) {
    Bytes claimed = block(Bytes(layout.begin(), layout.end()));
    for (int k = 0; k < 4; ++k) claimed[static_cast<size_t>(k)] = static_cast<uint8_t>(claim >> (24 - 8 * k));
    return dd(claimed, 0, Bytes{});
  };
  handle(claiming(kMaxInflatedBlock));
  EXPECT_NE(g_gumpListHead, nullptr);
  DestroyAllGumps();
  handle(claiming(static_cast<uint32_t>(layout.size()) - 1));
  handle(claiming(kMaxInflatedBlock + 1));
  EXPECT_EQ(g_gumpListHead, nullptr);
  handle(dd(block(Bytes(layout.begin(), layout.end())), 1000, block(Bytes{0, 200, 0, 'o'})));
  EXPECT_NE(g_gumpListHead, nullptr);

  // The server's close by type id (0xBF 0x04): no reply.
  sent.clear();
  handle(Bytes{0xBF, 0, 0, 0, 4, 0, 0, 0, 0x22, 0, 0, 0, 0});
  EXPECT_EQ(g_gumpListHead, nullptr);
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace generictest

namespace generictest {
namespace {

TEST_F(GenericReplyTest, TheTestServersPanelAnswersWithItsSwitchAndEntry) {
  RegisterMessageHandlers();
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    sent.clear();
    using P = testsupport::GenericPanel;
    Bytes wire = compressed ? testsupport::CompressedGumpMessage(P::kSerial, P::kType, P::kX, P::kY,
                                                                 testsupport::GenericPanelLayout(),
                                                                 testsupport::GenericPanelLines())
                            : testsupport::GenericPanel().afterEntry()[0];
    SwapLengthBytes(wire.data());
    {
      const MessageCostMeter meter(wire.data());
      FindMessageHandler(wire[0])(wire.data());
    }
    ASSERT_NE(g_gumpListHead, nullptr);
    EXPECT_EQ(g_gumpListHead->x, P::kX);
    CloseTransientGumps();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0xB1, 0, 41, 0, 0, 0x45, 0x01, 0, 0, 0x07, 0x77, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 8,
                              0, 0, 0, 1, 0, 3, 0, 5, 0, 'h', 0, 'e', 0, 'l', 0, 'l', 0, 'o'}));
  }
}

}  // namespace
}  // namespace generictest

namespace generictest {
namespace {

// A server window whose place would put its top under the menubar, which stays in front of it, opens
// below the bar, its x kept: a press where its top button is drawn reaches that button. One placed
// clear of the bar keeps its place. The same for both message forms.
TEST_F(GenericReplyTest, AServerWindowOpensClearOfTheMenuBarAndItsTopButtonAnswersWhereDrawn) {
  RegisterMessageHandlers();
  g_inWorld = true;
  g_optDisableMenubar = 0;  // the bar stands
  const std::string layout = "{button 0 0 100 101 1 0 3}";
  struct Case {
    int x, y;    // where the server places it
    int shownY;  // where it shows
  };
  const Case cases[] = {{10, 0, kMenuBarHeight}, {10, 15, kMenuBarHeight}, {10, 60, 60}, {620, 0, 0}};
  for (bool compressed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(compressed ? "0xDD" : "0xB0") + " at (" + std::to_string(c.x) + ", " +
                   std::to_string(c.y) + ")");
      sent.clear();
      Bytes wire = compressed ? testsupport::CompressedGumpMessage(0x11, 0x22, c.x, c.y, layout, {})
                              : testsupport::GenericGumpMessage(0x11, 0x22, c.x, c.y, layout, {});
      SwapLengthBytes(wire.data());
      {
        const MessageCostMeter meter(wire.data());
        FindMessageHandler(wire[0])(wire.data());
      }
      redraw();
      // The button's grey face (20 x 10) where the window shows it, nothing of it above.
      EXPECT_EQ(pixel(c.x + 10, c.shownY + 5), kGrey);
      if (c.shownY != c.y) {
        EXPECT_NE(pixel(c.x + 10, c.y + 5), kGrey);
      }
      click(c.x + 10, c.shownY + 5);
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(Bytes(sent[0].begin() + 11, sent[0].begin() + 15), (Bytes{0, 0, 0, 3})) << "the button's id";
      DestroyAllGumps();
      FreeDeadGumps();
    }
  }
}

}  // namespace
}  // namespace generictest
