// The layout language of server-described windows: what each command makes, seen in the window's
// element tree, and the limits a hostile layout meets.
#include <algorithm>
#include <sstream>

#include "graphics/unicode_text.h"
#include "windows/generic_gump_fixture.h"

namespace generictest {
namespace {

std::string Describe(const GenericGump& gump, const GenericGumpElement& e) {
  std::ostringstream out;
  out << "kind=" << static_cast<int>(e.kind) << " rect=" << e.x << "," << e.y << "," << e.width << ","
      << e.height << " art=" << e.art << "/" << e.art2 << " id=" << e.id << " param=" << e.param()
      << " flags=" << int{e.flags} << " hue=" << e.hue() << " state=" << int{e.state} << " page=" << e.page
      << " group=" << e.groupNumber() << " tip=" << gump.tooltipOf(e);
  if (e.kind == ElementKind::TileButton || e.kind == ElementKind::Tile) {
    const TilePlace& tiles = e.tilePlace();
    out << " tile=" << tiles.tile << "," << tiles.hue << "," << tiles.x << "," << tiles.y;
  }
  if (!e.text().empty()) out << " text=" << std::string(e.text().begin(), e.text().end());
  return out.str();
}

// Every element in depth-first order, each before its children, with its depth.
std::vector<std::pair<int, const GenericGumpElement*>> Tree(const GenericGump& gump) {
  std::vector<std::pair<int, const GenericGumpElement*>> out;
  std::vector<std::pair<int, const GenericGumpElement*>> stack;
  for (const GenericGumpElement* e = gump.firstElement(); e; e = e->next()) stack.insert(stack.begin(), {0, e});
  while (!stack.empty()) {
    auto [depth, e] = stack.back();
    stack.pop_back();
    out.push_back({depth, e});
    std::vector<const GenericGumpElement*> children;
    for (const GenericGumpElement* c = e->firstChild(); c; c = c->next()) children.push_back(c);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({depth + 1, *it});
  }
  return out;
}

using GenericLayoutTest = GenericGumpTest;

TEST_F(GenericLayoutTest, EachCommandMakesItsElement) {
  const int hiWidth = MeasureUnicodeText(u"Hi");
  const std::string spaces1002(1002, ' '), spaces1005(1005, ' ');
  struct Row {
    std::string layout;
    std::string last;  // the last element in depth-first order; empty: none made
  };
  const Row rows[] = {
      {"{gumppic 10 20 100}", "kind=1 rect=10,20,20,10 art=100/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{  GumpPIC 10 20 100 hue=33 other=4 x  }",
       "kind=1 rect=10,20,20,10 art=100/0 id=0 param=0 flags=0 hue=33 state=0 page=0 group=0 tip=-123"},
      {"{gumppic 10 20}", ""},
      {"{text 5 6 5 0}", "kind=4 rect=5,6," + std::to_string(hiWidth + 2) +
                             ",20 art=5/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123 text=Hi"},
      {"{text 5 6 5 7}", "kind=4 rect=5,6,2,20 art=5/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{croppedtext 1 2 0 0 5 0}",
       "kind=9 rect=1,2,2,2 art=5/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123 text=Hi"},
      {"{croppedtext 1 2 30 15 5 0}",
       "kind=9 rect=1,2,32,17 art=5/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123 text=Hi"},
      {"{textentry 1 2 100 20 5 7 0}",
       "kind=8 rect=1,2,102,22 art=5/0 id=7 param=1024 flags=0 hue=0 state=0 page=0 group=0 tip=-123 text=Hi"},
      {"{textentrylimited 1 2 100 20 5 7 0 20}",
       "kind=8 rect=1,2,102,22 art=5/0 id=7 param=20 flags=0 hue=0 state=0 page=0 group=0 tip=-123 text=Hi"},
      {"{radio 1 2 102 103 1 9}", "kind=7 rect=1,2,10,10 art=102/103 id=9 param=0 flags=0 hue=0 state=1 page=0 group=0 tip=-123"},
      {"{checkbox 1 2 102 103 0 8}", "kind=6 rect=1,2,10,10 art=102/103 id=8 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{button 1 2 100 101 1 0 4}", "kind=5 rect=1,2,20,10 art=100/101 id=4 param=0 flags=1 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{button 1 2 100 101 0 2 4}", "kind=5 rect=1,2,20,10 art=100/101 id=4 param=2 flags=2 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{buttontileart 1 2 100 101 1 3 4 1234 5 6 7}",
       "kind=13 rect=1,2,20,10 art=100/101 id=4 param=3 flags=3 hue=0 state=0 page=0 group=0 tip=-123 tile=1234,5,6,7"},
      {"{resizepic 1 2 100 300 200}", "kind=3 rect=1,2,300,200 art=100/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{checkertrans 1 2 30 40}", "kind=11 rect=1,2,30,40 art=0/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{gumppictiled 1 2 30 40 100}", "kind=12 rect=1,2,30,40 art=100/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{tilepic 1 2 1234,33}", "kind=2 rect=1,2,0,0 art=0/0 id=0 param=0 flags=0 hue=33 state=0 page=0 group=0 tip=-123 tile=1234,0,0,0"},
      {"{tilepichue 1 2 1234 40}", "kind=2 rect=1,2,0,0 art=0/0 id=0 param=0 flags=0 hue=40 state=0 page=0 group=0 tip=-123 tile=1234,0,0,0"},
      // Left-out arguments are 0, never what the command before left.
      {"{checkbox 1 2 102 103 1 8}{checkbox 3 4}",
       "kind=6 rect=3,4,0,0 art=0/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{button 1 2 100}", "kind=5 rect=1,2,20,10 art=100/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
      // Text outside braces, unknown keywords and a missing "}".
      {"junk {frobnicate 1 2} more {gumppic 1 2 100",
       "kind=1 rect=1,2,20,10 art=100/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
      {"{tooltip 5}", ""},
      {"{gumppic 1 2 100}{tooltip 1234}",
       "kind=1 rect=1,2,20,10 art=100/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=1234"},
      {"{page 2}{gumppic 1 2 100}", "kind=1 rect=1,2,20,10 art=100/0 id=0 param=0 flags=0 hue=0 state=0 page=2 group=0 tip=-123"},
      {"{group 4}{gumppic 1 2 100}", "kind=1 rect=1,2,20,10 art=100/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=4 tip=-123"},
      // The tile word is read to its 63rd character.
      {"{tilepic 1 2 " + std::string(60, '0') + "123,45}",
       "kind=2 rect=1,2,0,0 art=0/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123 tile=123,0,0,0"},
      {"{tilepic 1 2 " + std::string(58, '0') + "123,45}",
       "kind=2 rect=1,2,0,0 art=0/0 id=0 param=0 flags=0 hue=4 state=0 page=0 group=0 tip=-123 tile=123,0,0,0"},
      // A command of 1023 characters is read whole; a longer one is cut there.
      {"{gumppic 1 2 100" + spaces1002 + "hue=33}",
       "kind=1 rect=1,2,20,10 art=100/0 id=0 param=0 flags=0 hue=33 state=0 page=0 group=0 tip=-123"},
      {"{gumppic 1 2 100" + spaces1005 + "hue=33}",
       "kind=1 rect=1,2,20,10 art=100/0 id=0 param=0 flags=0 hue=0 state=0 page=0 group=0 tip=-123"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout.substr(0, 60));
    GenericGump* gump = open(row.layout, {u"Hi"});
    const auto tree = Tree(*gump);
    if (row.last.empty()) {
      EXPECT_TRUE(tree.empty());
      EXPECT_EQ(gump->width, 1);
      EXPECT_EQ(gump->height, 1);
    } else {
      ASSERT_FALSE(tree.empty());
      EXPECT_EQ(Describe(*gump, *tree.back().second), row.last);
    }
    gump->destroy();
  }
}

TEST_F(GenericLayoutTest, GroupsNestAndEndAtTheTopLevel) {
  GenericGump* gump = open("{group 1}{group 2}{gumppic 0 0 100}{endgroup}{gumppic 5 0 100}{group 9}{group 3}"
                           "{gumppic 7 0 100}{page 2}{gumppic 9 0 100}");
  std::string shape;
  for (auto [depth, e] : Tree(*gump)) {
    shape += std::to_string(depth) + ":" + std::to_string(static_cast<int>(e->kind)) + "/" +
             std::to_string(e->kind == ElementKind::Group ? e->groupNumber() : e->x) + " ";
  }
  // Group 3 goes into group 9; a command in an unknown group makes nothing.
  EXPECT_EQ(shape, "0:0/1 1:0/2 2:1/0 0:1/5 0:0/9 1:0/3 2:1/7 0:1/9 ");
  gump->destroy();
  gump = open("{group 5}{endgroup}{group 0}{gumppic 0 0 100}{group 8}{endgroup}{group 6}{gumppic 1 1 100}");
  shape.clear();
  for (auto [depth, e] : Tree(*gump)) shape += std::to_string(depth) + ":" + std::to_string(static_cast<int>(e->kind)) + " ";
  // "group 0" is the top level again; the last picture goes into group 6.
  EXPECT_EQ(shape, "0:0 0:0 0:1 0:0 0:0 1:1 ");
  gump->destroy();
}

TEST_F(GenericLayoutTest, AHostileLayoutMeetsTheLimits) {
  // Nesting 16,000 deep, every element kept: every walk (layout, hit test, reply, close) is flat.
  constexpr int kDepth = 16000;
  std::string deep;
  for (int i = 1; i <= kDepth; ++i) deep += "{group " + std::to_string(i) + "}{checkbox 0 0 102 103 1 " + std::to_string(i) + "}";
  GenericGump* gump = open(deep);
  EXPECT_EQ(gump->elementCount(), static_cast<size_t>(2 * kDepth));
  EXPECT_EQ(Tree(*gump).back().first, kDepth);
  press(55, 45);
  release(55, 45);
  rightClick(55, 45);
  EXPECT_FALSE(alive(gump));
  ASSERT_EQ(sent.size(), 1u);
  // The click reached the deepest check box and turned it off; the reply lists the check boxes of
  // all the other groups, each group's own check box before the group nested after it.
  constexpr int kOthers = kDepth - 1;
  auto word = [&](size_t at) { return sent[0][at] << 24 | sent[0][at + 1] << 16 | sent[0][at + 2] << 8 | sent[0][at + 3]; };
  ASSERT_EQ(sent[0].size(), 23u + 4 * kOthers);
  EXPECT_EQ(word(15), kOthers);
  EXPECT_EQ(word(19), 1);
  EXPECT_EQ(word(19 + 4 * (kOthers - 1)), kOthers);

  // Geometry from the server: the window's bitmap holds no more than the screen shows of it, however
  // large its elements.
  gump = open("{resizepic -100000 -5 100 2000000000 2000000000}{checkertrans 5000 5000 -20 -20}"
              "{gumppictiled -3 -3 100 100 100}{text 3000000 3000000 5 0}"
              "{croppedtext 1 2 2147483647 2147483647 5 0}{textentry 1 2 99999999999 2147483647 5 7 0}");
  redraw();
  ASSERT_NE(gump->currentBitmap(), nullptr);
  EXPECT_LE(gump->currentBitmap()->width, 640 - 50);
  EXPECT_LE(gump->currentBitmap()->height, 480 - 40);
  gump->destroy();
}

// Elements as large as the limits allow are drawn where the screen shows them: at the window's
// place, and after the player drags it as far up and left as it goes, its far corner.
TEST_F(GenericLayoutTest, HugeElementsShowWhatTheScreenShowsWhereverTheWindowIs) {
  // A frame of nine 8 x 8 pieces, each of its own colour; the HTML areas' background (3000..3008)
  // likewise in other colours.
  const uint16_t piece[9] = {0x0401, 0x0802, 0x0C03, 0x1004, 0x1405, 0x1806, 0x1C07, 0x2008, 0x2409};
  const uint16_t html[9] = {0x4401, 0x4802, 0x4C03, 0x5004, 0x5405, 0x5806, 0x5C07, 0x6008, 0x6409};
  for (int i = 0; i < 9; ++i) {
    addArt(300 + i, Solid(8, 8, piece[i]));
    addArt(3000 + i, Solid(8, 8, html[i]));
  }
  struct Seen {
    int x, y;
    uint16_t colour;
  };
  struct Case {
    const char* name;
    std::string layout;
    std::vector<Seen> before, after;  // screen points with the window at (50, 40), then at (-4046, -4046)
  };
  const Case cases[] = {
      {"frame", "{resizepic 0 0 300 4096 4096}",
       {{50, 40, piece[0]}, {300, 40, piece[1]}, {50, 300, piece[3]}, {300, 300, piece[4]}, {639, 479, piece[4]}},
       {{49, 49, piece[8]}, {45, 20, piece[5]}, {20, 45, piece[7]}, {20, 20, piece[4]}, {0, 0, piece[4]}, {50, 49, 0}}},
      {"checkered tiles", "{gumppictiled 0 0 4096 4096 102}{checkertrans 0 0 4096 4096}",
       {{50, 40, 0}, {51, 40, kTeal}, {50, 41, kTeal}, {639, 479, 0}, {638, 479, kTeal}},
       {{49, 49, 0}, {48, 49, kTeal}, {0, 0, 0}, {1, 0, kTeal}, {50, 40, 0}}},
      {"html area over a frame", "{resizepic 0 0 300 4096 4096}{htmlgump 0 0 4096 4096 0 1 0}",
       {{50, 40, html[0]}, {300, 40, html[1]}, {50, 300, html[3]}, {300, 300, html[4]}, {639, 479, html[4]}},
       {{49, 49, html[8]}, {45, 20, html[5]}, {20, 45, html[7]}, {20, 20, html[4]}, {0, 0, html[4]}, {50, 49, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GenericGump* gump = open(c.layout, {u"Hi"});
    EXPECT_EQ(gump->width, 4096);
    redraw();
    for (const Seen& s : c.before) EXPECT_EQ(pixel(s.x, s.y), s.colour) << s.x << "," << s.y;
    // Dragged up and left again and again, until it goes no further.
    for (int drag = 0; drag < 12; ++drag) {
      const int fromX = std::min(639, gump->x + 4095), fromY = std::min(479, gump->y + 4095);
      press(fromX, fromY);
      m_mouse[0] = 0;
      m_mouse[1] = 0;
      UpdateHover();
      release(0, 0);
    }
    ASSERT_EQ(gump->x, 50 - 4096);
    ASSERT_EQ(gump->y, 50 - 4096);
    redraw();
    for (const Seen& s : c.after) EXPECT_EQ(pixel(s.x, s.y), s.colour) << s.x << "," << s.y;
    gump->destroy();
    FreeDeadGumps();
    ClearGenericGumpPositions();  // the next window opens where the server puts it
  }
}

// Elements wider than 4096 show their far parts where the screen shows them, as the same elements
// cut to what the screen shows do; and such a window drags as far as its width lets it.
TEST_F(GenericLayoutTest, ElementsWiderThan4096ShowTheirFarParts) {
  for (int i = 0; i < 9; ++i) addArt(300 + i, Solid(8, 8, static_cast<uint16_t>(0x0401 * (i + 1))));
  struct Case {
    const char* name;
    int x;
    std::string layout;
    int plainX;
    std::string plain;
  };
  const Case cases[] = {
      {"an 8,000-wide frame", -7400, "{resizepic 0 0 300 8000 100}", -8, "{resizepic 0 0 300 608 100}"},
      {"a frame 16,777,216 wide from far left", 0, "{resizepic -16776560 0 300 16777216 100}", 0,
       "{resizepic -16 0 300 672 100}"},
      {"tiles and a checkered area 8,000 wide", -7400, "{gumppictiled 0 0 8000 100 100}{checkertrans 0 0 8000 100}", 0,
       "{gumppictiled 0 0 600 100 100}{checkertrans 0 0 600 100}"},
  };
  auto screen = [&](int x, const std::string& layout) {
    GenericGump* gump = open(layout, {}, 0x01020304, 0x0A0B0C0D, x, 40);
    redraw();
    std::vector<uint16_t> shown;
    for (int y = 0; y < 480; ++y)
      for (int px = 0; px < 640; ++px) shown.push_back(pixel(px, y));
    gump->destroy();
    FreeDeadGumps();
    return shown;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint16_t> plain = screen(c.plainX, c.plain);
    EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](uint16_t p) { return p != 0; }), 1000);
    EXPECT_EQ(screen(c.x, c.layout), plain);
  }
  // An HTML area 6,000 wide wraps its text at its width: its first line goes on past 4,096.
  {
    std::u16string words;
    while (words.size() < 12000) words += u"words ";
    GenericGump* area = open("{htmlgump 0 0 6000 40 0 0 0}", {words}, 0x01020304, 0x0A0B0C0D, -4000, 40);
    redraw();
    int ink = 0;
    for (int y = 40; y < 40 + 18; ++y)
      for (int px = 200; px < 600; ++px) ink += pixel(px, y) != 0;
    EXPECT_GT(ink, 200) << "the first line's words at 4,200 to 4,600 of the window";
    area->destroy();
    FreeDeadGumps();
  }
  // Dragged left again and again, the 8,000-wide frame stops with 50 pixels of it on the screen.
  GenericGump* gump = open("{resizepic 0 0 300 8000 100}");
  const int moved[2] = {0, 60};
  for (int drag = 0; drag < 20; ++drag) {
    const int pressed[2] = {std::min(600, gump->x + 7999), 60};
    platform::OverrideMouseClientPosition(pressed);
    press(pressed[0], pressed[1]);
    platform::OverrideMouseClientPosition(moved);
    UpdateHover();
    release(0, 60);
  }
  EXPECT_EQ(gump->x, 50 - 8000);
  redraw();
  EXPECT_EQ(pixel(49, 40), 0x0401 * 3) << "its top-right corner";
  EXPECT_EQ(pixel(50, 40), 0);
}

// Entries of the sizes a server gives: one 65,537 wide from x -5,000 takes a press far right of 4,096
// into it, and one given the size -1 is 1 x 1; typed into, each sends what was typed within its limit.
TEST_F(GenericLayoutTest, EntriesOfAnySizeTakeThePressesTheyCover) {
  const std::u16string thirty = u"abcdefghijklmnopqrstuvwxyz0123";
  struct Case {
    const char* name;
    std::string layout;
    int pressX, pressY;  // window points
    std::u16string sent;
  };
  const Case cases[] = {
      {"65,537 wide from -5,000", "{textentrylimited -5000 0 65535 100 0 7 0 20}", 120, 50, thirty.substr(0, 20)},
      {"sized -1", "{textentrylimited 10 10 -1 -1 0 7 0 40}", 10, 10, thirty + u"AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    open(c.layout, {thirty});
    click(50 + c.pressX, 40 + c.pressY);
    typeText("AB");
    type(13);
    rightClick(600, 470);  // outside the entry: a click on the world leaves the window open
    rightClick(50 + c.pressX, 40 + c.pressY);
    ASSERT_EQ(sent.size(), 1u);
    Bytes expected = {0xB1, 0, 0, 1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 7, 0,
                      static_cast<uint8_t>(c.sent.size())};
    for (char16_t ch : c.sent) expected.insert(expected.end(), {0, static_cast<uint8_t>(ch)});
    expected[2] = static_cast<uint8_t>(expected.size());
    EXPECT_EQ(sent[0], expected);
    DestroyAllGumps();
    FreeDeadGumps();
  }
}

// A text kind of the largest size shows its text as the same element of a modest size does.
TEST_F(GenericLayoutTest, HugeTextElementsDrawTheirTextAsSmallOnes) {
  const std::vector<std::u16string> lines = {u"Hello there, wide world"};
  const std::pair<std::string, std::string> kinds[] = {
      {"{croppedtext 0 0 4096 4096 5 0}", "{croppedtext 0 0 300 30 5 0}"},
      {"{textentry 0 0 4096 4096 5 1 0}", "{textentry 0 0 300 30 5 1 0}"},
      {"{croppedtext 0 0 100 4096 5 0}", "{croppedtext 0 0 100 30 5 0}"},
  };
  for (const auto& [huge, modest] : kinds) {
    SCOPED_TRACE(huge);
    std::vector<uint16_t> shown[2];
    int blue = 0;
    for (int which = 0; which < 2; ++which) {
      GenericGump* gump = open(which == 0 ? huge : modest, lines);
      redraw();
      for (int y = 40; y < 40 + 30; ++y)
        for (int x = 50; x < 50 + 100; ++x) shown[which].push_back(pixel(x, y));
      gump->destroy();
      FreeDeadGumps();
    }
    for (uint16_t p : shown[0]) blue += p == kBlue;
    EXPECT_GT(blue, 20) << "the text is drawn";
    EXPECT_EQ(shown[0], shown[1]);
  }
}

// An HTML element without a text (a line the list lacks, an empty line, a localised number nobody
// knows) shows nothing and leaves the mouse to what lies under it.
TEST_F(GenericLayoutTest, AnHtmlElementWithoutATextMakesNoControl) {
  const std::vector<std::u16string> lines = {u"", u"Some <B>words</B>"};
  struct Case {
    const char* name;
    std::string layout;
    bool control;
  };
  const Case cases[] = {{"missing line", "{htmlgump 10 10 200 100 7 1 1}", false},
                        {"empty line", "{htmlgump 10 10 200 100 0 1 1}", false},
                        {"unknown number", "{xmfhtmlgump 10 10 200 100 999999999 1 1}", false},
                        {"unknown number with a colour", "{xmfhtmlgumpcolor 10 10 200 100 999999999 0 1 5}", false},
                        {"a text", "{htmlgump 10 10 200 100 1 1 1}", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GenericGump* gump = open(c.layout, lines);
    redraw();
    Gump* under = GumpUnderPoint(50 + 60, 40 + 40, nullptr, false);
    EXPECT_EQ(under != nullptr, c.control);
    if (!c.control) {
      int lit = 0;
      for (int y = 50; y < 150; ++y)
        for (int x = 60; x < 260; ++x) lit += pixel(x, y) != 0;
      EXPECT_EQ(lit, 0) << "no frame, no scroll bar";
    }
    gump->destroy();
    FreeDeadGumps();
  }
}

// An entry of width and height 0 is 2 x 2: a click there starts editing, and what is typed goes
// into the reply.
TEST_F(GenericLayoutTest, AnEntryOfSizeZeroTakesAClick) {
  for (const char* layout : {"{textentry 10 10 0 0 5 7 0}", "{textentrylimited 10 10 0 0 5 7 0 20}"}) {
    SCOPED_TRACE(layout);
    sent.clear();
    open(layout, {u"Hi"});
    click(50 + 11, 40 + 11);
    type('a');
    rightClick(50 + 11, 40 + 11);
    ASSERT_EQ(sent.size(), 1u);
    const Bytes tail(sent[0].end() - 10, sent[0].end());
    EXPECT_EQ(tail, (Bytes{0, 7, 0, 3, 0, 'H', 0, 'i', 0, 'a'}));
  }
}

TEST_F(GenericLayoutTest, TheLayoutTextEndsAtItsLengthOrANul) {
  const std::string text = "{gumppic 1 2 100}{gumppic 3 4 100}";
  GenericGump* cut = build(0, 0, text.data(), 17, {}, 1, 1);
  EXPECT_EQ(cut->elementCount(), 1u);
  const std::string withNul = std::string("{gumppic 1 2 100}") + '\0' + "{gumppic 3 4 100}";
  GenericGump* nul = build(0, 0, withNul.data(), withNul.size(), {}, 1, 1);
  EXPECT_EQ(nul->elementCount(), 1u);
}

TEST_F(GenericLayoutTest, TypesNamingOneMasterOpenWhereEitherWasLeft) {
  GenericGump* first = open("{mastergump 5}{gumppic 0 0 100}", {}, 1, 7, 50, 40);
  first->onMouseDown(2, 2);
  first->onMouseDrag(32, 22);
  first->onMouseUp(32, 22);
  EXPECT_EQ(first->x, 80);
  EXPECT_EQ(first->y, 60);
  GenericGump* second = open("{mastergump 5}{gumppic 0 0 100}", {}, 2, 8, 10, 10);
  EXPECT_EQ(second->x, 80);
  EXPECT_EQ(second->y, 60);
  GenericGump* other = open("{gumppic 0 0 100}", {}, 3, 9, 10, 10);
  EXPECT_EQ(other->x, 10);
  // "nomove": a drag leaves it where it is.
  GenericGump* fixed = open("{nomove}{gumppic 0 0 100}", {}, 4, 10, 10, 10);
  fixed->onMouseDown(2, 2);
  fixed->onMouseDrag(32, 22);
  EXPECT_EQ(fixed->x, 10);
}

}  // namespace
}  // namespace generictest
