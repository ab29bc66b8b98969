// Server-described windows as the server's messages (0xB0, 0xDD) build them through the client's
// dispatch, at the edges of what a layout draws: elements placed at the 32-bit limits, and frames
// whose arts run up to the last art number, show on the screen as the same elements placed plainly
// do, and windows that stack many elements show every part of each that the screen would show, each
// case against the picture its elements make drawn one at a time, in order.
#include <string>
#include <vector>

#include "graphics/art_cache.h"
#include "messages/message_handlers.h"
#include "support/generic_panel.h"
#include "support/heap_in_use.h"
#include "support/world_messages.h"
#include "gump/html_text_control.h"
#include "gump/button_gump.h"
#include "gump/panel_gump.h"
#include "gump/web_history.h"
#include "windows/generic_gump_fixture.h"

namespace generictest {
namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kDots = 400, kSparse = 401;
using Screen = std::vector<uint16_t>;

class GenericBoundsTest : public GenericGumpTest {
 protected:
  void SetUp() override {
    GenericGumpTest::SetUp();
    RegisterMessageHandlers();
    // A link followed in an earlier test (or an earlier repeat of this one) would show as followed.
    ClearWebHistory();
    // The HTML areas' frame (3000..3008) and scroll bar (250..257): each piece of its own colour.
    for (int i = 0; i < 9; ++i) addArt(3000 + i, Solid(8, 8, static_cast<uint16_t>(0x4401 + 0x0401 * i)));
    for (int i = 0; i < 8; ++i) addArt(250 + i, Solid(15, 15, static_cast<uint16_t>(0x0C63 + 0x0421 * i)));
    // A frame of nine 8 x 8 pieces for "resizepic", likewise.
    for (int i = 0; i < 9; ++i) addArt(300 + i, Solid(8, 8, static_cast<uint16_t>(0x0401 + 0x0802 * i)));
    // A see-through picture of 400 x 300: sparse slanted dots of two colours, the rest transparent.
    datagen::AsciiArt dots;
    dots.legend = {{'#', 0x1234}, {'+', 0x6543}};
    for (int y = 0; y < 300; ++y) {
      std::string row(400, '.');
      for (int x = 0; x < 400; ++x) {
        if ((x + 2 * y) % 13 == 0) row[static_cast<size_t>(x)] = '#';
        else if ((3 * x + y) % 17 == 0) row[static_cast<size_t>(x)] = '+';
      }
      dots.rows.push_back(row);
    }
    addArt(kDots, dots);
    // A see-through picture of 40 x 40, a dot every few pixels.
    datagen::AsciiArt sparse;
    sparse.legend = {{'#', 0x2345}};
    for (int y = 0; y < 40; ++y) {
      std::string row(40, '.');
      for (int x = 0; x < 40; ++x) {
        if ((x * 7 + y * 3) % 23 == 0) row[static_cast<size_t>(x)] = '#';
      }
      sparse.rows.push_back(row);
    }
    addArt(kSparse, sparse);
  }

  // The window as the server's message builds it, handed to the client's dispatch.
  void receive(bool compressed, int x, int y, const std::string& layout, const std::vector<std::u16string>& lines) {
    const Bytes wire = compressed ? testsupport::CompressedGumpMessage(0x4000AAAA, 0x555, x, y, layout, lines)
                                  : testsupport::GenericGumpMessage(0x4000AAAA, 0x555, x, y, layout, lines);
    Bytes handed = testsupport::HandlerForm(wire);
    g_gameSocket->handleMessage(handed.data());
    ASSERT_NE(g_gumpListHead, nullptr);
    ASSERT_TRUE(g_gumpListHead->isGenericGump());
  }
  // What the screen shows of the windows open.
  Screen shownNow() {
    redraw();
    Screen screen(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) screen[static_cast<size_t>(y) * kWidth + x] = pixel(x, y);
    return screen;
  }
  // The same, and then none open.
  Screen shown() {
    Screen screen = shownNow();
    DestroyAllGumps();
    FreeDeadGumps();
    return screen;
  }
  Screen window(bool compressed, int x, int y, const std::string& layout, const std::vector<std::u16string>& lines) {
    receive(compressed, x, y, layout, lines);
    return shown();
  }
  // The picture of elements drawn one at a time, in order, each over what the ones before left: what
  // their window shows where none of them changes what lies under it.
  Screen drawnOneByOne(bool compressed, int x, int y, const std::vector<std::string>& elements,
                       const std::vector<std::u16string>& lines) {
    Screen picture(static_cast<size_t>(kWidth) * kHeight, 0);
    for (const std::string& element : elements) Over(picture, window(compressed, x, y, element, lines));
    return picture;
  }
  static void Over(Screen& under, const Screen& over) {
    for (size_t i = 0; i < under.size(); ++i) {
      if (over[i] != 0) under[i] = over[i];
    }
  }
  static int Differing(const Screen& a, const Screen& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  static std::string Repeat(const std::string& command, size_t times) {
    std::string out;
    out.reserve(command.size() * times);
    for (size_t i = 0; i < times; ++i) out += command;
    return out;
  }
  // See-through pictures of dots at as many places, every third hued.
  static std::vector<std::string> DotPictures(int count) {
    std::vector<std::string> pictures;
    for (int i = 0; i < count; ++i) {
      std::string picture = "{gumppic " + std::to_string(i * 7 % 230) + " " + std::to_string(i * 11 % 170) + " " +
                            std::to_string(kDots);
      if (i % 3 == 1) picture += i % 2 == 0 ? " hue=5" : " hue=33";
      pictures.push_back(picture + "}");
    }
    return pictures;
  }
  static int Lit(const Screen& s) {
    int n = 0;
    for (uint16_t p : s) n += p != 0;
    return n;
  }
  // A text of `length` characters: the piece written again and again after `start`.
  static std::u16string Words(const std::u16string& piece, size_t length, std::u16string start = {}) {
    while (start.size() < length) start += piece;
    start.resize(length);
    return start;
  }
  // The window under a point dragged by the mouse as the player does it: a press there, a move of the
  // mouse to another point (the mouse tick drags while the button is held), a release.
  void drag(int fromX, int fromY, int toX, int toY) {
    auto mouse = [&](platform::Msg kind, int x, int y) {
      send(kind, 0, x, y);
      platform::OverrideMouseClientPosition(m_mouse);
      UpdateHover();
    };
    mouse(platform::Msg::LButtonDown, fromX, fromY);
    mouse(platform::Msg::MouseMove, toX, toY);
    mouse(platform::Msg::LButtonUp, toX, toY);
  }
};

// An HTML area with a frame, a scroll bar and a text, placed so that it lands at the same screen
// point whatever the window's and its own 32-bit places: the screen shows the same pixels.
TEST_F(GenericBoundsTest, AreasAtTheIntegerLimitsShowAsAtAPlainPlace) {
  const std::vector<std::u16string> lines = {u"Hello <B>bright</B> world, and more words to wrap", u"Under"};
  auto area = [](int64_t x, int64_t y, int line = 0) {
    return "{htmlgump " + std::to_string(x) + " " + std::to_string(y) + " 300 200 " + std::to_string(line) + " 1 1}";
  };
  constexpr int64_t kMax = 2147483647, kMin = -2147483648LL;
  struct Case {
    const char* name;
    int windowX, windowY;
    std::string layout;
    int plainX, plainY;  // where the window with the area at (0, 0) stands for the same screen
    std::string plain;
  };
  const Case cases[] = {
      {"window at the largest y, area near the smallest", 50, kMax, area(0, kMin + 41), 50, 40, area(0, 0)},
      {"window at the largest x, area near the smallest", kMax, 40, area(kMin + 51, 0), 50, 40, area(0, 0)},
      {"both at the far corner", kMax, kMax, area(kMin + 51, kMin + 41), 50, 40, area(0, 0)},
      {"window at the smallest y, area at the largest", 50, kMin, area(0, kMax), 50, -1, area(0, 0)},
      {"window at the smallest x, area at the largest", kMin, 40, area(kMax, 0), -1, 40, area(0, 0)},
      // Areas wholly off the screen (above and left of it, in front of the one seen) are not seen.
      {"areas at the smallest places in front", 50, 40,
       area(0, 0) + area(0, kMin) + area(kMin, 0) + area(kMin, kMin) + area(0, kMin + 4096 - 41), 50, 40, area(0, 0)},
      {"areas at the largest places in front", 50, 40, area(0, 0) + area(0, kMax) + area(kMax, kMax) + area(kMax, 0),
       50, 40, area(0, 0)},
  };
  for (bool compressed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (compressed ? " (0xDD)" : " (0xB0)"));
      const Screen plain = window(compressed, c.plainX, c.plainY, c.plain, lines);
      EXPECT_GT(Lit(plain), 20000) << "the frame and the text are seen";
      EXPECT_EQ(Differing(window(compressed, c.windowX, c.windowY, c.layout, lines), plain), 0);
    }
  }
}

// An HTML area zero-sized, too small for its frame, or just off the screen: the pieces of its scroll
// bar that stand on the screen (at its corner, or past its top or bottom edge) show as the area's
// control shows them drawn alone at the same place.
TEST_F(GenericBoundsTest, TheScrollBarPiecesOfAnAreaOffTheScreenOrZeroSizedShow) {
  struct Case {
    const char* name;
    int x, y, width, height;
    bool background;
  };
  // The window stands at (20, 10).
  const Case cases[] = {
      {"zero-sized, framed", 100, 100, 0, 0, true},
      {"zero-sized, without a frame", 100, 100, 0, 0, false},
      {"smaller than its frame", 100, 100, 10, 10, true},
      {"5 high just below the screen: the down arrow above it", 100, 470, 100, 5, false},
      {"5 high just above the screen: the up arrow and thumb below it", 100, -15, 100, 5, false},
      {"zero-sized just left of the screen", -21, 100, 0, 0, true},
  };
  const std::vector<std::u16string> lines = {u"Words"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string layout = "{htmlgump " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
                               std::to_string(c.width) + " " + std::to_string(c.height) + " 0 " +
                               (c.background ? "1" : "0") + " 1}";
    const Screen shownByWindow = window(true, 20, 10, layout, lines);
    // The control alone, as the area's: a child of a plain window at the same place.
    auto* plain = new Gump(20, 10, 1, 1);
    AddGump(plain, nullptr);
    auto* control = new HtmlTextControl(plain, 0, c.background ? 0x2002 : 0x2082, 0, 1);
    SetHtmlText(control, lines[0], c.background ? 1 : 0x7BDE);
    control->setBounds(c.x, c.y, c.width, c.height);
    const Screen alone = shown();
    EXPECT_GT(Lit(alone), 40) << "a piece of the bar stands on the screen";
    EXPECT_EQ(Differing(shownByWindow, alone), 0);
  }
}

// An HTML area of no width or no height over a reply button: it shows no line of its frame or text
// (what differs from the button alone is at most its bar's pieces at its corner), and a press on any
// pixel of the button, the corner where the pieces stand included, is the button's: its reply goes.
TEST_F(GenericBoundsTest, AZeroSizedAreaShowsNoLineAndLeavesThePressToTheButtonBehind) {
  struct Case {
    const char* name;
    int width, height;
    bool background, scrollBar;
  };
  const Case cases[] = {
      {"no width, framed, with a bar", 0, 28, true, true},   {"no height, framed, with a bar", 136, 0, true, true},
      {"no width, framed, without a bar", 0, 28, true, false}, {"no height, without a frame", 136, 0, false, true},
  };
  constexpr int kWindowX = 50, kWindowY = 40, kButtonX = 100, kButtonY = 100;  // the button is 20 x 10
  constexpr int kPiece = 15;  // the bar's pieces, at the area's corner
  const std::string button =
      "{button " + std::to_string(kButtonX) + " " + std::to_string(kButtonY) + " " + std::to_string(kArtUp) + " " +
      std::to_string(kArtDown) + " 1 0 7}";
  const std::vector<std::u16string> lines = {u"Words"};
  const Bytes reply = {0xB1, 0x00, 0x17, 0x40, 0x00, 0xAA, 0xAA, 0x00, 0x00, 0x05, 0x55, 0x00,
                       0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  const Screen alone = window(false, kWindowX, kWindowY, button, lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string layout = button + "{htmlgump " + std::to_string(kButtonX) + " " + std::to_string(kButtonY) +
                               " " + std::to_string(c.width) + " " + std::to_string(c.height) + " 0 " +
                               (c.background ? "1" : "0") + (c.scrollBar ? " 1}" : " 0}");
    const Screen withArea = window(false, kWindowX, kWindowY, layout, lines);
    const int left = kWindowX + kButtonX, top = kWindowY + kButtonY;
    const int pieces = c.scrollBar ? kPiece : 0;
    int outside = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = static_cast<size_t>(y) * kWidth + x;
        const bool onPieces = x >= left && x < left + pieces && y >= top && y < top + pieces;
        outside += !onPieces && withArea[i] != alone[i];
      }
    }
    EXPECT_EQ(outside, 0) << "pixels of the area's line";
    int lost = 0;
    for (int y = top; y < top + 10; ++y) {
      for (int x = left; x < left + 20; ++x) {
        receive(false, kWindowX, kWindowY, layout, lines);
        redraw();
        sent.clear();
        click(x, y);
        lost += sent != std::vector<Bytes>{reply};
        DestroyAllGumps();
        FreeDeadGumps();
      }
    }
    EXPECT_EQ(lost, 0) << "presses on the button that sent no reply";
  }
}

// Sixty-four areas at the smallest place in a window at the screen's top are all off the screen:
// the elements in front of them and behind them are drawn, as in a window without them.
TEST_F(GenericBoundsTest, ManyAreasOffTheScreenLeaveTheRestDrawn) {
  std::string offScreen;
  for (int i = 0; i < 64; ++i) offScreen += "{htmlgump 0 -2147483648 4096 4096 0 1 1}";
  const std::string before = "{resizepic 0 0 300 200 100}{htmlgump 10 10 180 80 0 1 0}";
  const std::string after = "{htmlgump 10 110 180 80 1 0 0}{text 210 20 5 1}";
  const std::vector<std::u16string> lines = {u"First area", u"Second"};
  const Screen plain = window(true, 50, 0, before + after, lines);
  EXPECT_EQ(Differing(window(true, 50, 0, before + offScreen + after, lines), plain), 0);
}

// Windows the layout's work once cut short: every element's part that the screen would show is
// drawn, as its elements drawn one at a time in order show it.
TEST_F(GenericBoundsTest, StackedWindowsShowEveryPartTheScreenWould) {
  struct Case {
    const char* name;
    std::vector<std::string> elements;
    std::vector<std::u16string> lines;
  };
  std::vector<Case> cases;
  // Three see-through areas of most of the screen, each with its text where the others have none.
  cases.push_back({"three overlapping areas",
                   {"{htmlgump 0 0 600 400 0 0 0}", "{htmlgump 0 40 600 400 1 0 0}", "{htmlgump 0 80 600 400 2 0 0}"},
                   {u"AAA", u"<BR><BR><BR>BBB", u"<BR><BR><BR><BR><BR><BR>CCC"}});
  // The same three areas, each text going on for 65,535 characters below what the area shows: what
  // lies below the screen costs the layout nothing, so none of the three is left out.
  auto goingOn = [](std::u16string text) {
    text += u"<BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR><BR>";
    while (text.size() < 65535) text += u"<B>more</B> words under the area ";
    text.resize(65535);
    return text;
  };
  cases.push_back({"three overlapping areas of texts going on below",
                   {"{htmlgump 0 0 600 400 0 0 0}", "{htmlgump 0 40 600 400 1 0 0}", "{htmlgump 0 80 600 400 2 0 0}"},
                   {goingOn(u"AAA"), goingOn(u"<BR><BR><BR>BBB"), goingOn(u"<BR><BR><BR><BR><BR><BR>CCC")}});
  // Eight such areas, each 40 pixels below the one before: each costs what it shows, so none of the
  // eight is left out. One text's words come after a tag of 24,000 characters, one's after a body tag
  // 30,000 characters in: what the area shows is read however far it lies.
  std::vector<std::string> eight;
  std::vector<std::u16string> eightTexts;
  for (int i = 0; i < 8; ++i) {
    eight.push_back("{htmlgump 0 " + std::to_string(40 * i) + " 600 400 " + std::to_string(i) + " 0 0}");
    std::u16string text;
    for (int b = 0; b < i; ++b) text += u"<BR><BR><BR>";
    if (i == 5) text += u"<I" + std::u16string(24000, u' ') + u">";
    if (i == 6) text = std::u16string(30000, u'x') + u"<BODY>" + text;
    text += std::u16string(3, static_cast<char16_t>(u'A' + i));
    eightTexts.push_back(goingOn(text));
  }
  cases.push_back({"eight overlapping areas of texts going on below", eight, eightTexts});
  // Two areas of 40,000 characters each.
  std::u16string longText;
  while (longText.size() < 40000) longText += u"many words of a long text ";
  longText.resize(40000);
  cases.push_back({"two long texts", {"{htmlgump 0 0 600 230 0 1 1}", "{htmlgump 20 240 600 230 1 0 0}"},
                   {longText, u"<B>" + longText.substr(0, 39993)}});
  // 600 framed rows of 300 x 20, each one 10 pixels right of the one before (30 to a line, a line
  // every 16 pixels): of each, its left strip shows.
  std::vector<std::string> rows;
  for (int i = 0; i < 600; ++i) {
    rows.push_back("{htmlgump " + std::to_string(i % 30 * 10) + " " + std::to_string(i / 30 * 16) + " 300 20 0 1 0}");
  }
  cases.push_back({"600 overlapping rows", rows, {u"Row"}});
  // 60 see-through areas of most of the screen at as many places, each with a short text: each
  // keeps a picture of its text's rows only, so none is left out.
  std::vector<std::string> spread;
  for (int i = 0; i < 60; ++i) {
    spread.push_back("{htmlgump " + std::to_string(i % 20 * 15) + " " + std::to_string(i / 20 * 30) + " 600 400 0 0 0}");
  }
  cases.push_back({"60 see-through areas at as many places", spread, {u"Word"}});
  // 30 frames nested 4 pixels apart: of each, its corners and edges show.
  std::vector<std::string> frames;
  for (int i = 0; i < 30; ++i) {
    frames.push_back("{resizepic " + std::to_string(4 * i) + " " + std::to_string(4 * i) + " 300 " +
                     std::to_string(560 - 8 * i) + " " + std::to_string(400 - 8 * i) + "}");
  }
  cases.push_back({"30 nested frames", frames, {}});
  // 170 see-through pictures of 400 x 300 at as many places (66 screens of pixels, past what a layout
  // once drew), every third hued: of each, the dots nothing in front covers show.
  const std::vector<std::string> pictures = DotPictures(170);
  cases.push_back({"170 see-through pictures at as many places", pictures, {}});
  // 33,000 radios stacked in a group (more elements than a window once kept), then a see-through
  // picture, a check box that is on, a text and an entry: those declared last show too.
  cases.push_back({"elements past 33,000 radios",
                   {"{group 1}" + Repeat("{radio 0 0 102 103 0 0}", 33000) + "{endgroup}",
                    "{gumppic 60 50 " + std::to_string(kDots) + "}", "{checkbox 300 200 102 103 1 5}",
                    "{text 20 320 0 0}", "{textentry 20 350 200 20 0 6 0}"},
                   {u"Declared last"}});
  // Nine texts of one 60,000-character line, one under the other: each draws its line's start.
  std::u16string line60k;
  while (line60k.size() < 60000) line60k += u"words of a long line ";
  line60k.resize(60000);
  std::vector<std::string> nineTexts;
  for (int i = 0; i < 9; ++i) nineTexts.push_back("{text 0 " + std::to_string(20 * i) + " 0 0}");
  cases.push_back({"nine texts of a 60,000-character line", nineTexts, {line60k}});
  // Texts and entries stacked over one point, naming a few lines in many hues (texts alike share one
  // picture), over seven tilings of a sparse picture (more pixels than a window's elements are drawn
  // whole for): each one's glyphs show where none in front drew.
  std::vector<std::string> stackedTexts;
  for (int i = 0; i < 7; ++i) {
    stackedTexts.push_back("{gumppictiled " + std::to_string(i) + " " + std::to_string(2 * i) + " 620 470 " +
                           std::to_string(kSparse) + "}");
  }
  for (int i = 0; i < 30; ++i) {
    stackedTexts.push_back("{text " + std::to_string(i % 16) + " " + std::to_string(82 + i / 16 % 9) + " " +
                           std::to_string(i % 7) + " " + std::to_string(i % 4) + "}");
    stackedTexts.push_back("{textentry " + std::to_string(i % 20) + " " + std::to_string(i / 20 % 30) +
                           (i % 2 == 0 ? " 600 400 " : " 4096 4096 ") + std::to_string(i % 5) + " " + std::to_string(i) +
                           " " + std::to_string(i % 4) + "}");
    if (i % 10 == 0) stackedTexts.push_back("{croppedtext 0 90 120 20 " + std::to_string(i % 3) + " 3}");
  }
  cases.push_back({"texts and entries stacked over one point", stackedTexts,
                   {u"Short", u"word and more word and more word and more", std::u16string(120, u'w'),
                    u"A line cropped at its element's width"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string layout;
    for (const std::string& element : c.elements) layout += element;
    const Screen expected = drawnOneByOne(true, 20, 10, c.elements, c.lines);
    EXPECT_GT(Lit(expected), 50) << "the elements are seen";
    EXPECT_EQ(Differing(window(true, 20, 10, layout, c.lines), expected), 0);
  }
}

// 150 tilings of a sparse 40 x 40 picture at as many offsets over the whole screen (far more pixels
// than a layout once drew): every dot of every tiling shows, and nothing else.
TEST_F(GenericBoundsTest, ManyTilingsOfASparsePictureShowEveryDot) {
  constexpr int kTilings = 150, kLeft = 20, kTop = 10, kWidth = 620, kHeight = 470;
  std::string layout;
  for (int i = 0; i < kTilings; ++i) {
    layout += "{gumppictiled " + std::to_string(i % 10) + " " + std::to_string(i / 10) + " " + std::to_string(kWidth) +
              " " + std::to_string(kHeight) + " " + std::to_string(kSparse) + "}";
  }
  // The picture's dots: (x * 7 + y * 3) % 23 == 0 within its 40 x 40.
  Screen expected(static_cast<size_t>(640) * 480, 0);
  for (int i = 0; i < kTilings; ++i) {
    const int ox = kLeft + i % 10, oy = kTop + i / 10;
    for (int y = oy; y < std::min(oy + kHeight, 480); ++y) {
      for (int x = ox; x < std::min(ox + kWidth, 640); ++x) {
        if (((x - ox) % 40 * 7 + (y - oy) % 40 * 3) % 23 == 0) expected[static_cast<size_t>(y) * 640 + x] = 0x2345;
      }
    }
  }
  EXPECT_EQ(Differing(window(true, kLeft, kTop, layout, {}), expected), 0);
}

// A long text is laid out only down to what its area shows until the player scrolls it or jumps in
// it: the bar's arrow then steps past the first screens of lines, and a link to an anchor far below
// brings that anchor's line to the top, each showing what the lines from there on show alone.
TEST_F(GenericBoundsTest, ALongTextScrolledOrJumpedInShowsItsLinesBelow) {
  auto lines = [](int from, int to) {
    std::u16string text;
    for (int i = from; i < to; ++i) {
      std::u16string number;
      for (char c : std::to_string(i)) number += static_cast<char16_t>(c);
      text += u"Line " + number + u"<BR>";
    }
    return text;
  };
  // An area without a frame (its text area is the whole area but the bar) with a scroll bar, in a
  // window at (20, 10).
  const std::string area = "{htmlgump 0 0 300 200 0 0 1}";
  constexpr int kLeft = 20, kTop = 10, kTextRight = 20 + 300 - 15, kBottom = 10 + 200;
  auto textPart = [&] {
    redraw();
    Screen part;
    for (int y = kTop; y < kBottom; ++y)
      for (int x = kLeft; x < kTextRight; ++x) part.push_back(pixel(x, y));
    return part;
  };
  auto shownAlone = [&](const std::u16string& text) {
    receive(true, kLeft, kTop, area, {text});
    Screen part = textPart();
    DestroyAllGumps();
    FreeDeadGumps();
    return part;
  };
  auto control = [&] {
    auto* html = static_cast<HtmlGumpElement*>(static_cast<GenericGump*>(g_gumpListHead)->firstElement());
    return html->control;
  };
  {
    SCOPED_TRACE("ten steps down the bar");
    const Screen expected = shownAlone(lines(10, 400));
    receive(true, kLeft, kTop, area, {lines(0, 400)});
    const Screen top = textPart();
    EXPECT_GT(Differing(top, expected), 100) << "the first lines show first";
    ASSERT_NE(control()->scrollBar, nullptr);
    int x = 0, y = 0;
    GetGumpAbsolutePosition(control()->scrollBar->parts.down, x, y);
    x += control()->scrollBar->parts.down->width / 2;
    y += control()->scrollBar->parts.down->height / 2;
    for (int i = 0; i < 10; ++i) click(x, y);
    EXPECT_EQ(Differing(textPart(), expected), 0);
    DestroyAllGumps();
    FreeDeadGumps();
  }
  {
    SCOPED_TRACE("a jump to an anchor 300 lines down");
    const std::u16string end = u"<A NAME=\"end\">END</A><BR>" + lines(301, 340);
    const Screen expected = shownAlone(end);
    receive(true, kLeft, kTop, area, {u"<A HREF=\"#end\">go there</A><BR>" + lines(1, 300) + end});
    EXPECT_GT(Differing(textPart(), expected), 100);
    click(kLeft + 6, kTop + 8);
    EXPECT_EQ(Differing(textPart(), expected), 0);
  }
}

// A help link the player followed keeps the colour of a followed link when the area's text is read
// further (the player scrolls a long text): its line, one step up, shows in that colour only.
TEST_F(GenericBoundsTest, AFollowedLinkKeepsItsColourWhenTheTextIsScrolled) {
  std::u16string text = u"Top line<BR><A HREF=\"?topic\">help topic</A><BR>";
  for (int i = 0; i < 400; ++i) text += u"More words of a long text<BR>";
  constexpr uint16_t kLinkColour = 0x673F, kFollowedColour = 0x7C00;
  receive(true, 20, 10, "{htmlgump 0 0 300 200 0 0 1}", {text});
  auto coloured = [&](uint16_t colour) {
    redraw();
    int n = 0;
    for (int y = 10; y < 210; ++y)
      for (int x = 20; x < 305; ++x) n += pixel(x, y) == colour;
    return n;
  };
  ASSERT_GT(coloured(kLinkColour), 20) << "the link shows in its colour";
  click(20 + 10, 10 + 18 + 8);
  auto* html = static_cast<HtmlGumpElement*>(static_cast<GenericGump*>(g_gumpListHead)->firstElement());
  ASSERT_NE(html->control->scrollBar, nullptr);
  int x = 0, y = 0;
  GetGumpAbsolutePosition(html->control->scrollBar->parts.down, x, y);
  click(x + html->control->scrollBar->parts.down->width / 2, y + html->control->scrollBar->parts.down->height / 2);
  EXPECT_GT(coloured(kFollowedColour), 20);
  EXPECT_EQ(coloured(kLinkColour), 0);
}

// A checkered area among many see-through pictures empties every other pixel of those behind it
// (the screen shows nothing of the window there) and none of those in front.
TEST_F(GenericBoundsTest, ACheckeredAreaAmongManyPicturesEmptiesWhatLiesBehindIt) {
  const std::vector<std::string> pictures = DotPictures(170);
  const std::vector<std::string> behind(pictures.begin(), pictures.begin() + 160);
  const std::vector<std::string> inFront(pictures.begin() + 160, pictures.end());
  const std::string checker = "{checkertrans 100 80 200 150}";
  // The window stands at (20, 10): the area's corner at (120, 90) of the screen.
  Screen expected = drawnOneByOne(true, 20, 10, behind, {});
  for (int y = 90; y < 240; ++y) {
    for (int x = 120 + (y - 90) % 2; x < 320; x += 2) expected[static_cast<size_t>(y) * kWidth + x] = 0;
  }
  Over(expected, drawnOneByOne(true, 20, 10, inFront, {}));
  std::string layout;
  for (const std::string& picture : behind) layout += picture;
  layout += checker;
  for (const std::string& picture : inFront) layout += picture;
  const Screen shownScreen = window(true, 20, 10, layout, {});
  EXPECT_GT(Differing(shownScreen, window(true, 20, 10, layout.substr(0, layout.find(checker)) +
                                                            layout.substr(layout.find(checker) + checker.size()),
                                          {})),
            1000)
      << "the area empties many pixels the screen would show";
  EXPECT_EQ(Differing(shownScreen, expected), 0);
}

// A window of far more elements than a window once kept (30,003, most of them behind, a block of 150
// repeated as a server's compressed message carries it): its frontmost elements, declared last, are
// drawn as they are alone, and a click on its reply button sends their switch and entry after all
// the others.
TEST_F(GenericBoundsTest, AWindowOfThirtyThousandElementsShowsAndAnswersItsFront) {
  // Switches in rows over the top of the window, the first of each block on, and entries under them.
  std::string block;
  int entriesInBlock = 0;
  for (int k = 0; k < 150; ++k) {
    if (k % 15 == 7) {
      block += "{textentry " + std::to_string(k * 3 % 400) + " " + std::to_string(150 + k % 60) + " 40 10 5 " +
               std::to_string(500 + k) + " 0}";
      ++entriesInBlock;
    } else {
      block += "{checkbox " + std::to_string(k * 3 % 500) + " " + std::to_string(k % 120) + " 102 103 " +
               (k == 0 ? "1 " : "0 ") + std::to_string(k + 1) + "}";
    }
  }
  constexpr int kBlocks = 200;
  std::string behind;
  for (int b = 0; b < kBlocks; ++b) behind += block;
  const int entriesBehind = entriesInBlock * kBlocks, onBehind = kBlocks, kBehind = 150 * kBlocks;
  const std::vector<std::string> front = {"{checkbox 400 300 102 103 1 99999}", "{textentry 300 340 120 20 5 7777 1}",
                                          "{button 450 380 100 101 1 0 4242}"};
  std::string frontLayout;
  for (const std::string& element : front) frontLayout += element;
  const std::vector<std::u16string> lines = {u"x", u"Front"};
  Screen expected = window(true, 20, 10, behind, lines);
  Over(expected, window(true, 20, 10, frontLayout, lines));
  receive(true, 20, 10, behind + frontLayout, lines);
  const GenericGump* gump = static_cast<GenericGump*>(g_gumpListHead);
  EXPECT_EQ(gump->elementCount(), static_cast<size_t>(kBehind + 3));
  redraw();
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) differing += pixel(x, y) != expected[static_cast<size_t>(y) * kWidth + x];
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(pixel(425, 315), kYellow) << "the frontmost check box is on";
  click(475, 395);
  ASSERT_EQ(sent.size(), 1u);
  const Bytes& reply = sent[0];
  auto word = [&](size_t at) { return reply[at] << 24 | reply[at + 1] << 16 | reply[at + 2] << 8 | reply[at + 3]; };
  EXPECT_EQ(word(11), 4242);
  // The switches on: every thousandth behind, then the front one.
  const int switches = word(15);
  ASSERT_EQ(switches, onBehind + 1);
  EXPECT_EQ(word(19), 1);
  EXPECT_EQ(word(19 + 4 * (switches - 1)), 99999);
  // The entries: those behind with the text "x", then the front one with "Front".
  const size_t entriesAt = 19 + 4 * static_cast<size_t>(switches);
  ASSERT_EQ(word(entriesAt), entriesBehind + 1);
  ASSERT_EQ(reply.size(), entriesAt + 4 + 6 * static_cast<size_t>(entriesBehind) + 4 + 10);
  const Bytes last(reply.end() - 14, reply.end());
  EXPECT_EQ(last, (Bytes{0x1E, 0x61, 0, 5, 0, 'F', 0, 'r', 0, 'o', 0, 'n', 0, 't'}));
}

// Layouts that repeat themselves to far more commands than a window makes elements: an element alike
// to one before it shows as that one in front (the one behind shows nothing it does not), and a group
// of a number made before holds nothing; each window shows what its layout without the repeats shows,
// its front included.
TEST_F(GenericBoundsTest, RepeatsOfAnElementShowAsTheOneInFront) {
  struct Case {
    const char* name;
    std::string repeated, plain;
  };
  const std::string pictureOverChecker = "{gumppic 0 0 102}{checkertrans 0 0 10 10}{gumppic 0 0 102}";
  std::string groups;
  for (int i = 0; i < 55000; ++i) groups += "{group 1}{group 2}";
  const Case cases[] = {
      {"174,762 texts", Repeat("{text}", (1 << 20) / 6), "{text}"},
      {"a picture again in front of a checkered area", Repeat(pictureOverChecker, 17000), "{gumppic 0 0 102}"},
      {"55,000 repeats of two group commands, then a button",
       "{group 1}{gumppic 0 0 100}{group 2}{gumppic 0 30 102}" + groups + "{endgroup}{button 60 60 100 101 1 0 77}",
       "{gumppic 0 0 100}{gumppic 0 30 102}{button 60 60 100 101 1 0 77}"},
  };
  const std::vector<std::u16string> lines = {u"Hello"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Screen plain = window(true, 20, 10, c.plain, lines);
    EXPECT_GT(Lit(plain), 50);
    EXPECT_EQ(Differing(window(true, 20, 10, c.repeated, lines), plain), 0);
  }
  EXPECT_GT(Differing(window(true, 20, 10, "{gumppic 0 0 102}{checkertrans 0 0 10 10}", lines),
                      window(true, 20, 10, "{gumppic 0 0 102}", lines)),
            0)
      << "the checkered area shows over the picture behind it";
  // The button after the repeated groups takes the click and answers.
  receive(true, 20, 10, cases[2].repeated, lines);
  click(85, 75);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ((sent[0][11] << 24 | sent[0][12] << 16 | sent[0][13] << 8 | sent[0][14]), 77);
}

// Frames whose sets of arts run up to the last art number show the pieces that have a number, and
// none past it: as the same set shows where those pieces are missing. Each piece is an 8 x 8 square
// of its own colour, the top-left corner rounded off by its first pixel.
TEST_F(GenericBoundsTest, AFrameEndingAtTheLastArtNumberShowsThePiecesBeforeIt) {
  constexpr uint32_t kLastArt = 2147483647;
  auto addSet = [this](uint32_t first, int pieces) {
    for (int i = 0; i < pieces; ++i) {
      datagen::AsciiArt piece = Solid(8, 8, static_cast<uint16_t>(0x0401 + 0x0802 * i));
      if (i == 0) piece.rows[0][0] = '.';
      addArt(first + static_cast<uint32_t>(i), piece);
    }
  };
  auto frame = [](uint32_t first) { return "{resizepic 0 0 " + std::to_string(first) + " 100 100}"; };
  struct Case {
    const char* name;
    int pieces;  // how many arts of the set, up to the last number, exist
    uint32_t plainFirst;
    int lit;  // the pixels the frame of 100 x 100 lights
  };
  const Case cases[] = {
      // Without its top edge a frame is its top-left corner alone.
      {"starting at the last number: the corner alone", 1, 1000, 8 * 8 - 1},
      // The edges beside it reach into the missing corner's place.
      {"the bottom-right corner past the last number", 8, 1100, 100 * 100 - 1},
      {"the nine pieces the last nine numbers", 9, 1200, 100 * 100 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t first = kLastArt - static_cast<uint32_t>(c.pieces) + 1;
    addSet(first, c.pieces);
    addSet(c.plainFirst, c.pieces);
    GetArtCache().clear();  // the arts of the last numbers changed since the last case
    const Screen plain = window(false, 50, 40, frame(c.plainFirst), {});
    EXPECT_EQ(Lit(plain), c.lit);
    EXPECT_EQ(plain[static_cast<size_t>(41) * kWidth + 51], 0x0401) << "the top-left corner at the window's place";
    EXPECT_EQ(Differing(window(false, 50, 40, frame(first), {}), plain), 0);
  }
}

// A tile hued with the smallest hue a server can send names the entry before it, which wraps round
// to one the hues do not hold: it shows as the tile with any other hue past the table does.
TEST_F(GenericBoundsTest, ATileHuedAtTheSmallestHueShowsAsOnePastTheHues) {
  const std::vector<uint8_t> tile = datagen::EncodeRleArt(Solid(12, 12, 0x2A5A));
  // The windows draw the tile alone: no gump art is asked for.
  SetArtRecordSource([&tile](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    if (file != ArtFile::Art || entry != 0x4000 + 7) return nullptr;
    length = static_cast<uint32_t>(tile.size());
    extra = 0;
    return tile.data();
  });
  GetArtCache().clear();
  // Hue 16,384 names the last entry a hue number can reach (16,383), as the wrapped one does.
  const Screen pastTheHues = window(false, 50, 40, "{tilepichue 0 0 7 16384}", {});
  EXPECT_EQ(Lit(pastTheHues), 12 * 12);
  EXPECT_EQ(Differing(window(false, 50, 40, "{tilepichue 0 0 7 -2147483648}", {}), pastTheHues), 0);
  EXPECT_NE(Differing(window(false, 50, 40, "{tilepichue 0 0 7 34}", {}), pastTheHues), 0) << "a hue held is seen";
  GetArtCache().clear();
}

// The server windows together hold at most their bound of memory: after a small window, windows of
// 1 MB of radios each (a picture in front at a place of its own) open until the next would pass it,
// and that one and those after it do not open (the screen shows none of them) while the windows
// already open stay; once the server closed the large ones, a large one opens again. The gump under
// a point outside them all is found at once.
TEST_F(GenericBoundsTest, ServerWindowsTogetherHoldAtMostTheirBound) {
  const std::string radios = Repeat("{radio}", ((1u << 20) - 32) / 7) + "{gumppic 0 0 100}";
  auto handle = [&](uint32_t type, int x, int y, const std::string& layout) {
    Bytes handed = testsupport::HandlerForm(testsupport::CompressedGumpMessage(0x4000AAAA, type, x, y, layout, {}));
    g_gameSocket->handleMessage(handed.data());
    FreeDeadGumps();
  };
  constexpr int kWindows = 12;
  handle(0x555, 300, 300, "{gumppic 0 0 102}");
  for (int i = 0; i < kWindows; ++i) handle(0x777, 10 + 40 * i, 10, radios);
  redraw();
  int opened = 0;
  while (opened < kWindows && pixel(10 + 40 * opened, 10) == kGrey) ++opened;
  EXPECT_GE(opened, 2) << "several large windows open";
  EXPECT_LT(opened, kWindows) << "not every one";
  for (int i = opened; i < kWindows; ++i) EXPECT_EQ(pixel(10 + 40 * i, 10), 0) << i;
  EXPECT_EQ(pixel(300, 300), kTeal) << "the small window stays";
  EXPECT_EQ(GumpUnderPoint(600, 400, nullptr, false), nullptr);
  // The server closes the large windows (0xBF 0x04 with their type): a large one opens again.
  Bytes close = {0xBF, 0, 13, 0, 4, 0, 0, 0x07, 0x77, 0, 0, 0, 0};
  Bytes handed = testsupport::HandlerForm(close);
  g_gameSocket->handleMessage(handed.data());
  FreeDeadGumps();
  handle(0x777, 10 + 40 * (kWindows - 1), 10, radios);
  redraw();
  EXPECT_EQ(pixel(10, 10), 0);
  EXPECT_EQ(pixel(10 + 40 * (kWindows - 1), 10), kGrey);
  EXPECT_EQ(pixel(300, 300), kTeal);
}

// Areas naming one long line: 20 and 60 see-through areas of 560 x 400 over most of the screen (the
// 60 with an entry naming the line behind them), framed areas with their bars, and areas larger than
// the screen. Every area shows its text as it shows alone, none left out: the window against its
// elements drawn one at a time, each area as it shows alone in a window of its own moved to its
// place. The window of 20 is also dragged into view from the screen's corner, a press and a move of
// the mouse, and shows at its new place what its elements show there.
TEST_F(GenericBoundsTest, AreasNamingOneLongLineShowEachItsText) {
  std::u16string words;
  while (words.size() < 65535) words += u"many words of a long text ";
  words.resize(65535);
  const std::vector<std::u16string> lines = {words};
  struct Case {
    const char* name;
    std::string size, rest;  // of each area
    int count;
    std::string behind;  // an element behind the areas, or none
  };
  const Case cases[] = {
      {"20 see-through areas", "560 400", "0 0", 20, ""},
      {"60 see-through areas, an entry behind", "560 400", "0 0", 60, "{textentry 0 0 600 400 0 1 0}"},
      {"20 framed areas with their bars", "560 400", "1 1", 20, ""},
      {"8 see-through areas of 1400 x 1000 with their bars", "1400 1000", "0 1", 8, ""},
  };
  auto offset = [](int i) { return std::pair{i % 5 * 16, i / 5 % 4 * 12 + i / 20 * 5}; };
  auto layoutOf = [&](const Case& c) {
    std::string layout = c.behind;
    for (int i = 0; i < c.count; ++i) {
      const auto [dx, dy] = offset(i);
      layout += "{htmlgump " + std::to_string(dx) + " " + std::to_string(dy) + " " + c.size + " 0 " + c.rest + "}";
    }
    return layout;
  };
  // The elements drawn one at a time with the window at (x, y): an area alone, in a window at its
  // place, shows the picture of the area alone at (x, y) moved right and down by its place (that
  // picture holds all of it the screen shows there).
  auto oneByOne = [&](const Case& c, int x, int y) {
    Screen picture(static_cast<size_t>(kWidth) * kHeight, 0);
    if (!c.behind.empty()) Over(picture, window(true, x, y, c.behind, lines));
    const Screen alone = window(true, x, y, "{htmlgump 0 0 " + c.size + " 0 " + c.rest + "}", lines);
    for (int i = 0; i < c.count; ++i) {
      const auto [dx, dy] = offset(i);
      Screen moved(picture.size(), 0);
      for (int py = dy; py < kHeight; ++py)
        for (int px = dx; px < kWidth; ++px)
          moved[static_cast<size_t>(py) * kWidth + px] = alone[static_cast<size_t>(py - dy) * kWidth + (px - dx)];
      Over(picture, moved);
    }
    return picture;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Screen expected = oneByOne(c, 20, 10);
    EXPECT_GT(Lit(expected), 5000) << "the texts are seen";
    EXPECT_EQ(Differing(window(true, 20, 10, layoutOf(c), lines), expected), 0);
  }
  SCOPED_TRACE("dragged into view");
  const Screen expected = oneByOne(cases[0], 40, 30);
  receive(true, kWidth - 10, kHeight - 10, layoutOf(cases[0]), lines);
  EXPECT_NE(Differing(expected, shownNow()), 0);
  drag(kWidth - 5, kHeight - 5, 45, 35);
  EXPECT_EQ(Differing(shown(), expected), 0);
}

// Entries far larger than the screen naming one line of 30,000 characters: 40 of 1000 + 8i x 1400
// pixels, each width wrapping the line its own way (more lines together than a layout lays out when
// each counts the lines of its whole element rather than of the part the screen shows), and 32 alike.
// Each shows its lines wherever none in front covers them, as the elements drawn one at a time; and
// the window of the 40 placed further up and left shows the same pixels moved.
TEST_F(GenericBoundsTest, EntriesFarLargerThanTheScreenShowEachItsLines) {
  const std::vector<std::u16string> lines = {Words(u"words of a long line ", 30000)};
  auto entries = [](int count, bool alike) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      out.push_back("{textentry 0 0 " + std::to_string(alike ? 1000 : 1000 + 8 * i) + " 1400 0 " + std::to_string(i) + " 0}");
    }
    return out;
  };
  auto joined = [](const std::vector<std::string>& elements) {
    std::string layout;
    for (const std::string& element : elements) layout += element;
    return layout;
  };
  const std::vector<std::string> widths = entries(40, false), alike = entries(32, true);
  for (const auto* elements : {&widths, &alike}) {
    SCOPED_TRACE(elements == &widths ? "40 widths" : "32 alike");
    const Screen expected = drawnOneByOne(true, 20, 10, *elements, lines);
    EXPECT_GT(Lit(expected), 5000) << "the texts are seen";
    EXPECT_EQ(Differing(window(true, 20, 10, joined(*elements), lines), expected), 0);
  }
  SCOPED_TRACE("placed up and left");
  const Screen placed = window(true, 20, 10, joined(widths), lines);
  const Screen moved = window(true, -300, -200, joined(widths), lines);
  int differing = 0, lit = 0;
  for (int y = 0; y < kHeight - 210; ++y) {
    for (int x = 0; x < kWidth - 320; ++x) {
      const uint16_t p = moved[static_cast<size_t>(y) * kWidth + x];
      differing += p != placed[static_cast<size_t>(y + 210) * kWidth + (x + 320)];
      lit += p != 0;
    }
  }
  EXPECT_GT(lit, 5000);
  EXPECT_EQ(differing, 0);
}

// Window-sized entries stacked a pixel apart, each naming a distinct line of 3,000 characters: forty
// show each its lines wherever none in front covers them, as the elements drawn one at a time; and a
// window of 160 of them (a message of about 4.7 KB) holds its lines (960 KB), its picture (600 KB) and
// the pictures it keeps of its texts within 4 MB: each such picture is of no more than its ink's rows
// and columns, a window keeps a megabyte of them (the others made again at each layout), and the
// deepest of so many texts stacked are left out.
TEST_F(GenericBoundsTest, WindowSizedEntriesOfDistinctLinesShowTheirFrontAndKeepWithinABound) {
  std::vector<std::u16string> lines;
  std::vector<std::string> entries;
  for (int i = 0; i < 160; ++i) {
    std::u16string start = u"Line ";
    for (char c : std::to_string(i)) start += static_cast<char16_t>(c);
    lines.push_back(Words(u" with words of its own", 3000, start + u":"));
    entries.push_back("{textentry " + std::to_string(i % 8) + " " + std::to_string(i / 8) + " 640 480 0 " +
                      std::to_string(i) + " " + std::to_string(i) + "}");
  }
  auto joined = [&](size_t count) {
    std::string layout;
    for (size_t i = 0; i < count; ++i) layout += entries[i];
    return layout;
  };
  const std::vector<std::string> forty(entries.begin(), entries.begin() + 40);
  const Screen expected = drawnOneByOne(true, 0, 0, forty, lines);
  EXPECT_GT(Lit(expected), 5000) << "the texts are seen";
  EXPECT_EQ(Differing(window(true, 0, 0, joined(40), lines), expected), 0);

  constexpr size_t kHeld = size_t{4} << 20;
  const size_t before = testsupport::HeapInUse();
  receive(true, 0, 0, joined(160), lines);
  FreeDeadGumps();
  const size_t after = testsupport::HeapInUse();
  const size_t grown = after > before ? after - before : 0;
  EXPECT_LE(grown, kHeld) << (grown >> 10) << " KB";
  EXPECT_GT(Lit(shown()), 5000);
}

// See-through areas that differ: 60 areas of 560 x 400 naming as many distinct lines of 2,000
// characters, and 40 naming one line of 65,535 characters at widths 560 to 599 (each reads what it
// shows of the line, not the whole line). Each shows its text as it shows alone, none left out; an
// area alone shows what its control shows drawn whole; the
// window of the 60 is also dragged into view from the screen's corner, a press and a move of the
// mouse, and shows at its new place what its elements show there.
TEST_F(GenericBoundsTest, SeeThroughAreasThatDifferShowEachItsText) {
  auto areas = [](int count, bool distinct) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      out.push_back("{htmlgump " + std::to_string(i % 5 * 16) + " " + std::to_string(i / 5 % 4 * 12 + i / 20 * 5) + " " +
                    std::to_string(distinct ? 560 : 560 + i) + " 400 " + std::to_string(distinct ? i : 0) + " 0 0}");
    }
    return out;
  };
  std::vector<std::u16string> distinctLines;
  for (int i = 0; i < 60; ++i) {
    std::u16string start = u"Line ";
    for (char c : std::to_string(i)) start += static_cast<char16_t>(c);
    distinctLines.push_back(Words(u" with words of its own", 2000, start + u":"));
  }
  struct Case {
    const char* name;
    std::vector<std::string> elements;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {"60 areas of distinct lines", areas(60, true), distinctLines},
      {"40 areas of one line at 40 widths", areas(40, false), {Words(u"many words of a long text ", 65535)}},
  };
  auto joined = [](const std::vector<std::string>& elements) {
    std::string layout;
    for (const std::string& element : elements) layout += element;
    return layout;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Screen expected = drawnOneByOne(true, 20, 10, c.elements, c.lines);
    EXPECT_GT(Lit(expected), 5000) << "the texts are seen";
    EXPECT_EQ(Differing(window(true, 20, 10, joined(c.elements), c.lines), expected), 0);
  }
  {
    SCOPED_TRACE("an area alone against its control");
    const Screen byWindow = window(true, 20, 10, cases[0].elements[0], cases[0].lines);
    EXPECT_GT(Lit(byWindow), 2000);
    // The control of a see-through area without a bar, a child of a plain window at the same place,
    // its whole picture drawn.
    auto* plain = new Gump(20, 10, 1, 1);
    AddGump(plain, nullptr);
    auto* control = new HtmlTextControl(plain, 0, 0x2086, 0, 1);
    SetHtmlText(control, cases[0].lines[0], 1);
    control->setBounds(0, 0, 560, 400);
    EXPECT_EQ(Differing(shown(), byWindow), 0);
  }
  SCOPED_TRACE("dragged into view");
  const Screen expected = drawnOneByOne(true, 40, 30, cases[0].elements, cases[0].lines);
  receive(true, kWidth - 10, kHeight - 10, joined(cases[0].elements), cases[0].lines);
  EXPECT_NE(Differing(expected, shownNow()), 0);
  drag(kWidth - 5, kHeight - 5, 45, 35);
  EXPECT_EQ(Differing(shown(), expected), 0);
}

// Cropped texts one under the other at widths 580 to 588, naming one line of 60,000 characters:
// each lays out only what its box can show, so none is left out, the first declared included.
TEST_F(GenericBoundsTest, CroppedTextsOfALongLineShowEach) {
  const std::vector<std::u16string> lines = {u"Title", Words(u"words of a long line ", 60000)};
  std::vector<std::string> texts;
  std::string layout;
  for (int i = 0; i < 9; ++i) {
    texts.push_back("{croppedtext 0 " + std::to_string(20 * i) + " " + std::to_string(580 + i) + " 18 0 1}");
    layout += texts.back();
  }
  const Screen first = window(true, 20, 10, texts[0], lines);
  EXPECT_GT(Lit(first), 500) << "the first text is seen";
  const Screen expected = drawnOneByOne(true, 20, 10, texts, lines);
  EXPECT_EQ(Differing(window(true, 20, 10, layout, lines), expected), 0);
}

// Two areas side by side naming one text: what the player does in the left one shows there alone.
// A link to a page the messenger shows, followed, takes the colour of a followed link there; a step
// down its bar shows the text from its second line there; the right one shows as it did.
TEST_F(GenericBoundsTest, WhatThePlayerDoesInOneOfTheAreasNamingALineShowsThere) {
  constexpr int kTop = 10, kBottom = 210;
  auto part = [&](int left, int right) {
    Screen pixels;
    for (int y = kTop; y < kBottom; ++y)
      for (int x = left; x < right; ++x) pixels.push_back(pixel(x, y));
    return pixels;
  };
  // The left area's text beside its bar, and the right area whole.
  auto left = [&] { return part(20, 20 + 300 - 15); };
  auto right = [&] { return part(340, 640); };
  const std::string areas = "{htmlgump 0 0 300 200 0 0 1}{htmlgump 320 0 300 200 0 0 1}";
  {
    SCOPED_TRACE("a link followed");
    std::u16string text = u"Top line<BR><A INT HREF=\"page\">a page</A><BR>";
    for (int i = 0; i < 40; ++i) text += u"More words of a long text<BR>";
    constexpr uint16_t kLinkColour = 0x673F, kFollowedColour = 0x7C00;
    receive(true, 20, kTop, areas, {text});
    redraw();
    const Screen rightBefore = right();
    auto coloured = [&](uint16_t colour) {
      const Screen shown = left();
      return std::count(shown.begin(), shown.end(), colour);
    };
    ASSERT_GT(coloured(kLinkColour), 20) << "the link shows in its colour";
    click(20 + 10, kTop + 18 + 8);
    redraw();
    EXPECT_GT(coloured(kFollowedColour), 20);
    EXPECT_EQ(coloured(kLinkColour), 0);
    EXPECT_EQ(Differing(right(), rightBefore), 0);
    DestroyAllGumps();
    FreeDeadGumps();
  }
  {
    SCOPED_TRACE("a step down the bar");
    auto lines = [](int from) {
      std::u16string text;
      for (int i = from; i < 60; ++i) {
        std::u16string number;
        for (char c : std::to_string(i * 37)) number += static_cast<char16_t>(c);
        text += u"Line " + number + u"<BR>";
      }
      return text;
    };
    receive(true, 20, kTop, "{htmlgump 0 0 300 200 0 0 1}", {lines(1)});
    redraw();
    const Screen expected = left();
    DestroyAllGumps();
    FreeDeadGumps();
    receive(true, 20, kTop, areas, {lines(0)});
    redraw();
    const Screen rightBefore = right();
    EXPECT_GT(Differing(left(), expected), 100) << "the first line shows first";
    auto* html = static_cast<HtmlGumpElement*>(static_cast<GenericGump*>(g_gumpListHead)->firstElement());
    ASSERT_NE(html->control->scrollBar, nullptr);
    int x = 0, y = 0;
    GetGumpAbsolutePosition(html->control->scrollBar->parts.down, x, y);
    click(x + html->control->scrollBar->parts.down->width / 2, y + html->control->scrollBar->parts.down->height / 2);
    redraw();
    EXPECT_EQ(Differing(left(), expected), 0);
    EXPECT_EQ(Differing(right(), rightBefore), 0);
  }
}

}  // namespace
}  // namespace generictest

