// A map's course window as the player and the server see it: the server opens it and edits its pins,
// a click while plotting appends or inserts a pin, a dragged pin moves or goes, every edit is sent
// in 0x56; the land overview is coloured by density from "mdeduzup.rle".
#include <string>
#include <vector>

#include "datagen/course_overview.h"
#include "datagen/dataset.h"
#include "datagen/scene_graphics.h"
#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "graphics/system_text.h"
#include "gump/button_gump.h"
#include "gump/gump_layer.h"
#include "messages/client_actions.h"
#include "support/base_dir.h"
#include "support/bytes.h"
#include "support/message_writer.h"
#include "support/screen_text.h"
#include "support/user_hand.h"
#include "view/view_fixture.h"
#include "windows/book_fixture.h"
#include "windows/course_gump.h"
#include "windows/course_overview.h"
#include "settings/client_core.h"
#include "world/object_manager.h"

namespace booktest {
namespace {

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;
using G = datagen::SceneGraphics;

// SetUp puts the map item on the ground under this serial, and `find` looks it up again by the
// same value. Messages built for it therefore reach the item that `pins` and `course` read.
constexpr uint32_t kMap = 0x40000700;
constexpr uint16_t kPinColour = 0x4E4E, kPaper = 0x0C0C;
constexpr int kArt = 5022;

// The message is 19 bytes: the command, a four-byte serial and seven 16-bit values. `x1` to `y2`
// are world bounds, while `w` and `h` are the size in pixels of the map picture inside the window.
Bytes MapGump(uint32_t serial, uint16_t art, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t w, uint16_t h) {
  Bytes b{0x90};
  Put32(b, serial);
  for (uint16_t v : {art, x1, y1, x2, y2, w, h}) Put16(b, v);
  return b;
}

// The 11-byte layout serves both directions, so the helper builds what the server sends as well as
// what the client is expected to send. `x` and `y` count from the map picture's corner, which lies
// at 24, 31 in the window. For action 7, `pin` carries the plotting flag instead of an index.
Bytes PinEdit(uint32_t serial, uint8_t action, uint8_t pin, uint16_t x, uint16_t y) {
  Bytes b{0x56};
  Put32(b, serial);
  b.push_back(action);
  b.push_back(pin);
  Put16(b, x);
  Put16(b, y);
  return b;
}

// Kept outside the fixture because the hook that fills it is a lambda without captures.
std::string g_systemText;

// Tests feed server messages through `handle`, act on the window as the player would, then compare
// the client's messages in `sent` with the pins kept on the map item. Pins are read in window
// coordinates, messages in picture coordinates, so expected values differ by 24 and 31.
class CourseTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    g_backBufferSize = {800, 600};
    arts[kArt] = Block(300, 250, kPaper);
    // The button arts differ in width and colour, so a test can tell which one is shown by its
    // centred position or by a single pixel.
    arts[5016] = Block(20, 10, 0x0111);
    arts[5017] = Block(30, 10, 0x0222);
    arts[5018] = Block(16, 8, 0x0333);
    arts[5020] = Block(6, 6, kPinColour);
    serveArts();
    groundItem(kMap, G::kMap);
    g_systemText.clear();
    g_showSystemMessageHook = [](int, int, const char* text) { g_systemText = text; };
  }
  // The hook and the green shift are globals that outlive the test. The overview test leaves the
  // shift at 6, which would change the colours later tests see.
  void TearDown() override {
    g_inWorld = false;
    g_showSystemMessageHook = nullptr;
    g_greenShift = 5;
    BookTest::TearDown();
  }
  MapItem* map() { return static_cast<MapItem*>(find(kMap)); }
  // Returns null when the map or its window is absent, so tests can check that nothing opened.
  // Fetch it again after another open message instead of keeping an old pointer.
  CourseGump* course() {
    MapItem* m = map();
    return m != nullptr && m->mapGump != nullptr ? static_cast<CourseGump*>(m->mapGump.get()) : nullptr;
  }
  // Walks the list on the map item, not on the window, so it also works while no window is open.
  // The order is the plotting order, which the pin indices in the messages count from 0.
  std::vector<std::pair<int, int>> pins() {
    std::vector<std::pair<int, int>> out;
    for (const MapPin* p = map()->pins.get(); p != nullptr; p = p->next.get()) out.emplace_back(p->x, p->y);
    return out;
  }
  // The window with plotting on and pins at the given window points.
  CourseGump* plottingWith(const std::vector<std::pair<int, int>>& at) {
    // The order matters: pin edits are ignored until a window is open, and action 5 drops pins
    // left from an earlier call before the new ones are appended. Clearing `sent` last leaves only
    // what the test itself causes.
    handle(MapGump(kMap, kArt, 0, 0, 100, 100, 200, 200));
    handle(PinEdit(kMap, 7, 1, 0, 0));
    handle(PinEdit(kMap, 5, 0, 0, 0));
    // Points must be at least 24, 31, or the subtraction wraps in 16 bits.
    for (auto [x, y] : at) handle(PinEdit(kMap, 1, 0, uint16_t(x - 24), uint16_t(y - 31)));
    sent.clear();
    return course();
  }
  // Reads the window's own picture, row by row, with no bounds check. The window must be open and
  // the point inside it.
  uint16_t pixel(int x, int y) {
    const Bitmap16& b = *course()->layers[0].bitmap;
    return b.pixels[size_t(y) * b.width + size_t(x)];
  }
  void drag(CourseGump* c, std::pair<int, int> from, std::pair<int, int> to) {
    c->onMouseDown(from.first, from.second);
    c->onMouseDrag(from.first + 10, from.second + 10);
    c->onMouseDrag(to.first, to.second);
    c->onMouseUp(to.first, to.second);
  }
};

Bytes Sent(uint8_t action, uint8_t pin, uint16_t x, uint16_t y) { return PinEdit(kMap, action, pin, x, y); }

TEST_F(CourseTest, TheServerOpensMapWindowsOnlyForMaps) {
  handle(MapGump(kMap, 5020, 0, 0, 100, 100, 200, 200));
  EXPECT_EQ(course(), nullptr) << "art 5020 opens nothing";
  Item* box = groundItem(0x40000701, G::kContainer);
  // The container is a valid object of the wrong kind, and the empty gump list shows that no
  // window at all was made for it.
  handle(MapGump(box->serial, kArt, 0, 0, 100, 100, 200, 200));
  EXPECT_EQ(g_gumpListHead, nullptr) << "not a map";
  handle(MapGump(kMap, 5021, 0, 0, 5120, 4096, 5000, 200));
  EXPECT_EQ(course(), nullptr) << "a window wider than 4096 pixels is refused";
  handle(MapGump(kMap, 5021, 0, 0, 5120, 4096, 300, 200));
  ASSERT_NE(course(), nullptr);
  // Art 5021 takes its size from the message plus a frame: 300 + 44 = 344 wide and 200 + 61 = 261
  // high.
  EXPECT_EQ(course()->width, 344);
  EXPECT_EQ(course()->height, 261);
  handle(MapGump(kMap, kArt, 0, 0, 100, 100, 200, 200));
  EXPECT_EQ(course()->width, 300) << "any other art gives its own size";
}

// The map the server opens at the screen's corner would have its plotting button, at its top, under
// the menubar, which stays in front of it: it opens below the bar, and a press where the button is
// drawn turns plotting on.
TEST_F(CourseTest, TheMapOpensBelowTheMenuBarAndItsPlottingButtonAnswersWhereDrawn) {
  // The view is reset before the screen is made over it.
  viewtest::ResetView({800, 600}, {800, 600});
  testsupport::PresentedScreen screen;
  testsupport::UserHand hand{worldtest::g_now};
  g_inWorld = true;
  handle(MapGump(kMap, kArt, 0, 0, 100, 100, 200, 200));
  ASSERT_NE(course(), nullptr);
  screen.take();
  EXPECT_EQ(course()->x, 0);
  EXPECT_EQ(course()->y, kMenuBarHeight);
  // The button (20 x 10) 70 left of the middle, 5 rows down.
  const int bx = course()->width / 2 - 70 + 10, by = kMenuBarHeight + 5 + 5;
  EXPECT_EQ(screen.at(bx, by), 0x0111);
  sent.clear();
  hand.press(bx, by);
  hand.release(bx, by);
  hand.wait(1000);
  // An edit without a position carries window point 0, 0 in picture coordinates: -24 is 0xFFE8 and
  // -31 is 0xFFE1.
  EXPECT_EQ(sent, std::vector<Bytes>{Sent(6, 0, 0xFFE8, 0xFFE1)}) << "plotting turned on";
}

TEST_F(CourseTest, TheServersPinEditsApplyToAnOpenWindowOnly) {
  handle(PinEdit(kMap, 1, 0, 10, 20));
  EXPECT_TRUE(pins().empty()) << "no window: nothing changes";
  handle(MapGump(kMap, kArt, 0, 0, 100, 100, 200, 200));
  struct Step {
    Bytes message;
    std::vector<std::pair<int, int>> pins;
  };
  // The steps build on each other, so their order counts. Action 1 appends, 2 inserts before the
  // given index, 3 moves, 4 removes and 5 clears; 6 from the server leaves the pins alone. The
  // first pin, sent as 10, 20, stands at 34, 51.
  const std::vector<Step> steps = {
      {PinEdit(kMap, 1, 0, 10, 20), {{34, 51}}},
      {PinEdit(kMap, 1, 0, 100, 20), {{34, 51}, {124, 51}}},
      {PinEdit(kMap, 2, 1, 50, 50), {{34, 51}, {74, 81}, {124, 51}}},
      {PinEdit(kMap, 3, 0, 0, 0), {{24, 31}, {74, 81}, {124, 51}}},
      {PinEdit(kMap, 4, 1, 0, 0), {{24, 31}, {124, 51}}},
      {PinEdit(kMap, 6, 0, 0, 0), {{24, 31}, {124, 51}}},
      {PinEdit(kMap, 5, 0, 0, 0), {}},
  };
  for (const Step& s : steps) {
    handle(s.message);
    // Byte 5 is the action, after the command and the four-byte serial.
    EXPECT_EQ(pins(), s.pins) << "action " << int(s.message[5]);
  }
  handle(PinEdit(kMap, 1, 0, 100, 100));
  EXPECT_EQ(pixel(124, 131), kPinColour) << "the pin is drawn where it stands";
  handle(PinEdit(kMap, 8, 0, 0, 0));
  EXPECT_EQ(g_systemText, "Request to edit denied.");
  EXPECT_TRUE(sent.empty());
}

TEST_F(CourseTest, PlottingShowsTheClearButtonAndRecentresTheEditButton) {
  handle(MapGump(kMap, kArt, 0, 0, 100, 100, 200, 200));
  struct Row {
    uint8_t flag;
    bool plotting;
    int buttonX;
  };
  // Only flag 1 turns plotting on; 2 counts as off. The button is centred in the 300-pixel window
  // by its current art: 30 wide while plotting gives 135, 20 wide otherwise gives 140.
  for (const Row& r : std::vector<Row>{{1, true, 150 - 15}, {2, false, 150 - 10}, {0, false, 150 - 10}}) {
    handle(PinEdit(kMap, 7, r.flag, 0, 0));
    EXPECT_EQ(course()->plotting, r.plotting) << int(r.flag);
    EXPECT_EQ(course()->clearButton->active, r.plotting) << int(r.flag);
    EXPECT_EQ(course()->plotButton->x, r.buttonX) << int(r.flag);
  }
}

TEST_F(CourseTest, AClickWhilePlottingAppendsOrInsertsAfterTheDoubleClickTime) {
  CourseGump* c = plottingWith({});
  c->onMouseDown(60, 70);
  c->onMouseUp(60, 70);
  c->onMouseTick();
  EXPECT_TRUE(sent.empty()) << "nothing before the double-click time";
  // A single click is held back until it can no longer become a double click, so the clock must
  // move before the tick adds the pin.
  worldtest::g_now += 1000;
  c->onMouseTick();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Sent(1, 0, 36, 39));
  EXPECT_EQ(pins(), (std::vector<std::pair<int, int>>{{60, 70}}));

  sent.clear();
  doubleClickAt(c, 100, 100);
  EXPECT_TRUE(sent.empty()) << "a double click does nothing";

  c = plottingWith({{40, 40}, {100, 40}, {100, 140}});
  // Near the middle of the line between pins 2 and 3 (not on it): a pin 3 at the midpoint.
  clickAt(c, 104, 95);
  ASSERT_EQ(sent.size(), 1u);
  // Index 2 is the third place, counted from 0. The click at 104, 95 is 4 pixels off the line from
  // 100, 40 to 100, 140, and the pin goes to that line's midpoint, 100, 90, not to the click.
  EXPECT_EQ(sent[0], Sent(2, 2, 100 - 24, 90 - 31));
  EXPECT_EQ(pins(), (std::vector<std::pair<int, int>>{{40, 40}, {100, 40}, {100, 90}, {100, 140}}));
}

TEST_F(CourseTest, NoPinIsAddedOutsideTheMapWithoutPlottingOrPastFifty) {
  CourseGump* c = plottingWith({});
  clickAt(c, 10, 10);
  EXPECT_TRUE(sent.empty()) << "outside the map area";
  handle(PinEdit(kMap, 7, 0, 0, 0));
  clickAt(c, 60, 60);
  EXPECT_TRUE(sent.empty()) << "without plotting";
  std::vector<std::pair<int, int>> fifty;
  // Five rows of ten pins, x from 30 to 165 and y from 40 to 160. The later click at 200, 220 is
  // still inside the 200 x 200 picture, so only the count can refuse it.
  for (int i = 0; i < 50; ++i) fifty.push_back({30 + (i % 10) * 15, 40 + (i / 10) * 30});
  c = plottingWith(fifty);
  clickAt(c, 200, 220);
  EXPECT_TRUE(sent.empty()) << "the 51st pin is refused";
  EXPECT_EQ(map()->pinCount, 50);
}

TEST_F(CourseTest, ADraggedPinMovesInsideTheMapAndGoesOutsideIt) {
  CourseGump* c = plottingWith({{40, 40}, {100, 40}, {100, 140}});
  drag(c, {100, 40}, {150, 60});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Sent(3, 1, 150 - 24, 60 - 31));
  EXPECT_EQ(pins(), (std::vector<std::pair<int, int>>{{40, 40}, {150, 60}, {100, 140}}));

  sent.clear();
  drag(c, {100, 140}, {120, 150});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Sent(3, 2, 120 - 24, 150 - 31));
  EXPECT_EQ(pins(), (std::vector<std::pair<int, int>>{{40, 40}, {150, 60}, {120, 150}})) << "the last pin moves too";

  sent.clear();
  // Point 5, 5 lies left of and above the picture, so the pin is removed with action 4 instead of
  // moved. The pin after it then takes index 1.
  drag(c, {150, 60}, {5, 5});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Sent(4, 1, 0xFFE8, 0xFFE1));
  EXPECT_EQ(pins(), (std::vector<std::pair<int, int>>{{40, 40}, {120, 150}}));
}

TEST_F(CourseTest, TheButtonsAndClosingTellTheServer) {
  CourseGump* c = plottingWith({{40, 40}});
  c->clearPins();
  c->togglePlotting();
  c->onRightMouseUp(0, 0);
  // The second action 6 comes from the right click that closes the window. No action 7 from the
  // server is handled between these calls.
  EXPECT_EQ(sent, (std::vector<Bytes>{Sent(5, 0, 0xFFE8, 0xFFE1), Sent(6, 0, 0xFFE8, 0xFFE1), Sent(6, 0, 0xFFE8, 0xFFE1)}));
  EXPECT_TRUE(pins().empty());
  EXPECT_EQ(map()->mapGump, nullptr);
}

TEST_F(CourseTest, UsingAMapWithAnOpenWindowBringsItForward) {
  UseObject(map());
  ASSERT_EQ(sent.size(), 1u) << "no window: the map is used";
  EXPECT_EQ(sent[0][0], 0x06);
  handle(MapGump(kMap, kArt, 0, 0, 100, 100, 200, 200));
  // The extra gump goes on the list so that the map window has something to come in front of;
  // alone, it would be at the head anyway.
  AddGump(new Gump(0, 0, 10, 10), nullptr);
  sent.clear();
  UseObject(map());
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(g_gumpListHead, course());
}

TEST_F(CourseTest, TheOverviewColoursLandByDensityDensestDarkest) {
  // A 4 x 2 file over the whole world drawn into 2 x 1 pixels: each pixel counts 2 x 2 file pixels.
  datagen::WriteFile(m_dir.path(), "mdeduzup.rle", datagen::EncodeCourseOverview({"##.#", "#..."}));
  testsupport::UseBaseDirectory(m_dir.path());
  const HueEntry& hue = g_hueTable[348];
  for (int shift : {5, 6}) {
    g_greenShift = shift;
    handle(MapGump(kMap, 5021, 0, 0, 5120, 4096, 2, 1));
    // The left pixel covers "##" and "#.", three land pixels; the right one covers ".#" and "..",
    // one. The densest takes colour 0, and density 1 of 3 takes 31 * 2 / 3 = 20. Shift 6 means 565
    // pixels, for which the lighter colour is repacked.
    ASSERT_NE(course(), nullptr);
    EXPECT_EQ(pixel(24, 31), hue.colors[0]) << "density 3 of 3: colour 0, never repacked";
    const uint16_t lighter = hue.colors[31 * 2 / 3];
    EXPECT_EQ(pixel(25, 31), shift == 6 ? Repack565(lighter) : lighter) << "density 1 of 3";
  }
}

TEST(CourseOverviewTest, BoundsAndScalesStayInsideTheGrid) {
  const std::vector<uint8_t> file = datagen::EncodeCourseOverview({"####", "####"});
  // Equal bounds use a divisor of 1 and count nothing.
  EXPECT_EQ(CountCourseDensities(file, {100, 0, 100, 4096}, 3, 3), std::vector<uint8_t>(9, 0));
  // Bounds past the world and a header of no width count nothing outside the grid.
  EXPECT_EQ(CountCourseDensities(file, {0, 0, 65535, 65535}, 2, 2).size(), 4u);
  std::vector<uint8_t> noWidth = file;
  // Clearing the first byte makes the header's width zero, since the four-pixel width fits in that
  // byte.
  noWidth[0] = 0;
  EXPECT_EQ(CountCourseDensities(noWidth, {0, 0, 5120, 4096}, 2, 2), std::vector<uint8_t>(4, 0));
  // Even with only the first nine bytes, a 4 x 2 grid over the 4 x 2 picture must count each land
  // pixel once.
  std::vector<uint8_t> cut(file.begin(), file.begin() + 9);
  EXPECT_EQ(CountCourseDensities(cut, {0, 0, 5120, 4096}, 4, 2), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace booktest
