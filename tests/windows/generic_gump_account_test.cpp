// What all server windows hold together, as a hostile server's messages (0xDD through the client's
// dispatch) would fill it: windows that each hold a screen's picture, or HTML areas' pictures, or
// nothing much but their number. The windows that open show whole; past the bound the next ones do
// not open (the screen shows none of them); a window open that grows past it as the player drags it
// into view closes; and the process's resident memory grows by no more than the bound and a margin.
#include <algorithm>
#include <string>
#include <vector>

#include "messages/message_handlers.h"
#include "platform/memory_map.h"
#include "support/generic_panel.h"
#include "support/world_messages.h"
#include "windows/generic_gump_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_ACCOUNT_TEST_ADDRESSES_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KZ_ACCOUNT_TEST_ADDRESSES_CHECKED 1
#endif

namespace generictest {
namespace {

// One pixel of a colour no frame piece has: where a window's corner lands, it shows the window is open.
constexpr int kMark = 500;
constexpr uint16_t kMarkColour = 0x7FE0;
// The frame's nine pieces (8 x 8, each of its own colour) and a tiled picture.
constexpr int kFrame = 300;
// What the resident memory may grow by past the bound: the heap's own keeping, the program's tables.
constexpr size_t kResidentMargin = size_t{24} << 20;

class ServerWindowsAccountTest : public GenericGumpTest {
 protected:
  void SetUp() override {
    GenericGumpTest::SetUp();
    RegisterMessageHandlers();
    for (int i = 0; i < 9; ++i) addArt(kFrame + i, Solid(8, 8, static_cast<uint16_t>(0x0401 + 0x0802 * i)));
    for (int i = 0; i < 9; ++i) addArt(3000 + i, Solid(8, 8, static_cast<uint16_t>(0x4401 + 0x0401 * i)));
    addArt(kMark, Solid(1, 1, kMarkColour));
    m_resident = platform::ResidentMemoryBytes();
  }
  // A window as the server's 0xDD brings it, handed to the client's dispatch; the memory the handling
  // let go freed at the safe point after it.
  void receive(int x, int y, const std::string& layout, const std::vector<std::u16string>& lines = {},
               uint32_t type = 0x555) {
    Bytes handed = testsupport::HandlerForm(testsupport::CompressedGumpMessage(0x4000AAAA, type, x, y, layout, lines));
    g_gameSocket->handleMessage(handed.data());
    FreeDeadGumps();
  }
  // The windows whose corner (x, y) of each shows its mark.
  template <typename Place>
  std::vector<bool> shownMarks(int count, Place place) {
    redraw();
    std::vector<bool> shown;
    for (int i = 0; i < count; ++i) {
      const auto [x, y] = place(i);
      shown.push_back(pixel(x, y) == kMarkColour);
    }
    return shown;
  }
  static int Count(const std::vector<bool>& shown) {
    int n = 0;
    for (bool s : shown) n += s;
    return n;
  }
  // The resident memory grew by no more than the bound and the margin (the address checker keeps
  // what is freed a while, so its builds do not tell).
  void expectResidentWithinTheBound() {
#if !defined(KZ_ACCOUNT_TEST_ADDRESSES_CHECKED)
    const size_t now = platform::ResidentMemoryBytes();
    const size_t grown = now > m_resident ? now - m_resident : 0;
    EXPECT_LE(grown, kGenericGumpsHeldBytes + kResidentMargin) << (grown >> 20) << " MB";
#endif
  }

  size_t m_resident = 0;
};

// Windows that each keep a screen's picture (a frame, or a tiled picture, over the whole screen),
// each a pixel further right and down: the first open until the next would pass the bound, and those
// open show their frame and their mark whole. Each shows a row and a column less of itself than the
// one before, so near the bound one refused may leave room for a later, smaller one: what opens is
// the first ones, and past them only what the room left takes.
TEST_F(ServerWindowsAccountTest, WindowsOfAScreensPictureOpenOnlyWithinTheBound) {
  const std::vector<std::string> layouts = {"{resizepic 0 0 300 640 480}", "{gumppictiled 0 0 640 480 100}"};
  constexpr int kWindows = 150;
  for (const std::string& big : layouts) {
    SCOPED_TRACE(big);
    for (int i = 0; i < kWindows; ++i) receive(i, i, big + "{gumppic 0 0 500}");
    const std::vector<bool> shown = shownMarks(kWindows, [](int i) { return std::pair{i, i}; });
    const int opened = Count(shown);
    EXPECT_GE(opened, 20) << "many open";
    EXPECT_LT(opened, kWindows) << "not every one";
    const int first = static_cast<int>(std::find(shown.begin(), shown.end(), false) - shown.begin());
    EXPECT_GE(first, 20) << "the first ones open";
    EXPECT_LE(opened - first, 2) << "past the first refused, only what the room left takes";
    // The last one open shows whole: its picture runs to the screen's edges.
    const int last = static_cast<int>(shown.rend() - std::find(shown.rbegin(), shown.rend(), true)) - 1;
    EXPECT_NE(pixel(639, 479), 0);
    EXPECT_NE(pixel(last + 1, 479), 0);
    expectResidentWithinTheBound();
    DestroyAllGumps();
    FreeDeadGumps();
  }
}

// Windows of nothing much (a pixel each, in a row): as many open as the bound of their number, and
// none after; once the server closed some, as many open again.
TEST_F(ServerWindowsAccountTest, TinyWindowsOpenUpToTheirNumber) {
  const int most = static_cast<int>(kGenericGumpsOpenMost);
  const int sent = most + 40;
  auto place = [](int i) { return std::pair{i % 640, 2 * (i / 640)}; };
  for (int i = 0; i < sent; ++i) {
    const auto [x, y] = place(i);
    receive(x, y, "{gumppic 0 0 500}", {}, i < 100 ? 0x777 : 0x555);
  }
  std::vector<bool> shown = shownMarks(sent, place);
  EXPECT_EQ(Count(shown), most);
  for (int i = 0; i < most; ++i) EXPECT_TRUE(shown[static_cast<size_t>(i)]) << i;
  // The server closes the first hundred (0xBF 0x04 with their type): as many open again.
  Bytes close = {0xBF, 0, 13, 0, 4, 0, 0, 0x07, 0x77, 0, 0, 0, 0};
  Bytes handed = testsupport::HandlerForm(close);
  g_gameSocket->handleMessage(handed.data());
  FreeDeadGumps();
  for (int i = 0; i < 100; ++i) {
    const auto [x, y] = place(i);
    receive(x, y, "{gumppic 0 0 500}");
  }
  shown = shownMarks(sent, place);
  EXPECT_EQ(Count(shown), most);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(shown[static_cast<size_t>(i)]) << i;
}

// Windows of twenty framed HTML areas side by side, each area's text a line of its own: the areas'
// controls with their documents and pictures count, so past the bound no window opens; every window
// open shows its areas' frames and its mark, below them.
TEST_F(ServerWindowsAccountTest, WindowsOfHtmlAreasOpenOnlyWithinTheBound) {
  constexpr int kWindows = 120, kAreas = 20;
  for (int w = 0; w < kWindows; ++w) {
    std::string layout;
    std::vector<std::u16string> lines;
    for (int a = 0; a < kAreas; ++a) {
      layout += "{htmlgump " + std::to_string(a % 5 * 126) + " " + std::to_string(a / 5 * 112) + " 124 110 " +
                std::to_string(a) + " 1 0}";
      std::u16string line = u"Window " + std::u16string(1, static_cast<char16_t>(u'A' + w % 26)) + u" area " +
                            std::u16string(1, static_cast<char16_t>(u'a' + a));
      while (line.size() < 2000) line += u" and more words";
      lines.push_back(line);
    }
    receive(w, 0, layout + "{gumppic 0 460 500}", lines);
  }
  const std::vector<bool> shown = shownMarks(kWindows, [](int w) { return std::pair{w, 460}; });
  const int opened = Count(shown);
  EXPECT_GE(opened, 2);
  EXPECT_LT(opened, kWindows) << "not every one";
  for (int w = 0; w < opened; ++w) EXPECT_TRUE(shown[static_cast<size_t>(w)]) << w;
  // The front window's areas show their frames (the top-left piece at each area's corner).
  for (int a = 0; a < kAreas; ++a) EXPECT_EQ(pixel(opened - 1 + a % 5 * 126, a / 5 * 112), 0x4401) << a;
  expectResidentWithinTheBound();
}

// Windows mostly off the screen, each keeping two long lines, open until the bound; the player drags
// the front one into view: its picture would take the server windows past the bound, so it closes at
// that frame's next step, and the others stay as they were.
TEST_F(ServerWindowsAccountTest, AWindowDraggedIntoViewPastTheBoundCloses) {
  const std::vector<std::u16string> lines = {std::u16string(65535, u'a'), std::u16string(65535, u'b')};
  const std::string layout = "{resizepic 0 0 300 640 480}{gumppic 0 0 500}{text 700 0 0 0}{text 700 20 0 1}";
  constexpr int kSent = 400;
  auto place = [](int i) { return std::pair{630, i}; };
  for (int i = 0; i < kSent; ++i) receive(630, i, layout, lines);
  std::vector<bool> shown = shownMarks(kSent, place);
  const int opened = Count(shown);
  ASSERT_GE(opened, 2);
  ASSERT_LT(opened, kSent) << "the bound was reached";
  for (int i = 0; i < opened; ++i) ASSERT_TRUE(shown[static_cast<size_t>(i)]) << i;
  const int front = opened - 1;
  auto mouse = [&](platform::Msg kind, int x, int y) {
    send(kind, 0, x, y);
    platform::OverrideMouseClientPosition(m_mouse);
    UpdateHover();  // the mouse tick: a press held and moved drags
  };
  mouse(platform::Msg::LButtonDown, 635, front + 3);
  mouse(platform::Msg::MouseMove, 5, front + 3);
  mouse(platform::Msg::LButtonUp, 5, front + 3);
  redraw();
  UpdateGumps();  // the next step
  shown = shownMarks(kSent, place);
  EXPECT_EQ(Count(shown), opened - 1);
  for (int i = 0; i < front; ++i) EXPECT_TRUE(shown[static_cast<size_t>(i)]) << i;
  EXPECT_NE(pixel(0, front), kMarkColour) << "the window dragged is not shown at its new place";
  EXPECT_NE(pixel(320, 240), 0x0401 + 0x0802 * 4) << "nor its frame";
  expectResidentWithinTheBound();
}

}  // namespace
}  // namespace generictest
