/*
 * Checks which gump hears a mouse press, a release or a pointer move, in which coordinates, and
 * what the routing remembers afterwards. Button steps go in through press(), pointer moves through
 * hoverAt(), and the RecordingGumps write what reaches them to g_log, which is compared as a
 * whole, so the order of the calls counts too. Other checks read shared state such as
 * g_mouseCaptureGump, g_hoverGump and g_popupGump. That state carries over from one step to the
 * next, which is why some tests drop the capture or clear the log by hand between steps.
 */
#include <gtest/gtest.h>

#include "base/tick.h"
#include "gump/gump.h"
#include "platform/mouse.h"
#include "settings/options.h"
#include "shell/client_step.h"
#include "shell/main_window.h"
#include "shell/routing_fixture.h"
#include "windows/container_gump.h"
#include "windows/context_menu.h"
#include "world/world_object.h"

namespace routing_test {
namespace {

using platform::Msg;
using Log = std::vector<std::string>;

// One button message at a window position. A coordinate may be the raw 16-bit word of a message,
// so 0xFFFF stands for -1.
struct Step {
  Msg kind;
  int x;
  int y;
};

// A: top-level 100x100 at (10,10) with child B 30x30 at (20,20), so B covers (30,30)-(59,59).
// C: top-level 50x50 at (300,10). D: 20x20 at (400,300), closes itself when pressed.
class MouseRoutingTest : public RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    a = new RecordingGump("A", 10, 10, 100, 100);
    b = new RecordingGump("B", 20, 20, 30, 30, a);
    c = new RecordingGump("C", 300, 10, 50, 50);
    d = new RecordingGump("D", 400, 300, 20, 20);
    d->destroyOnDown = true;
  }
  // Places the pointer and runs a single hover step. No button message is sent, so a button
  // pressed before stays as it was.
  void hoverAt(int x, int y) {
    int xy[2] = {x, y};
    platform::OverrideMouseClientPosition(xy);
    UpdateHover();
  }
  RecordingGump* a = nullptr;
  RecordingGump* b = nullptr;
  RecordingGump* c = nullptr;
  RecordingGump* d = nullptr;
};

// Expected coordinates are the window position less the gump's origin on the screen: B starts at
// (30,30), so a press at (35,40) reads 5,10 and a release far off at (200,300) still reads
// 170,270. With C modal, clicks over B are swallowed rather than passed on.
TEST_F(MouseRoutingTest, ButtonsGoToTheGumpUnderTheCursorInItsOwnCoordinates) {
  struct Case {
    const char* name;
    bool cModal;
    std::vector<Step> steps;
    Log log;
  } cases[] = {
      {"left press and release on a child", false,
       {{Msg::LButtonDown, 35, 40}, {Msg::LButtonUp, 36, 41}}, {"B down 5,10", "B up 6,11"}},
      {"left press on the parent's own area", false,
       {{Msg::LButtonDown, 15, 15}, {Msg::LButtonUp, 15, 15}}, {"A down 5,5", "A up 5,5"}},
      {"release after leaving the gump still goes to it", false,
       {{Msg::LButtonDown, 35, 40}, {Msg::LButtonUp, 200, 300}}, {"B down 5,10", "B up 170,270"}},
      {"press and release over nothing", false,
       {{Msg::LButtonDown, 500, 400}, {Msg::LButtonUp, 500, 400}}, {}},
      {"right press and release", false,
       {{Msg::RButtonDown, 35, 40}, {Msg::RButtonUp, 36, 40}}, {"B rdown 5,10", "B rup 6,10"}},
      {"right click over nothing", false,
       {{Msg::RButtonDown, 600, 400}, {Msg::RButtonUp, 600, 400}}, {}},
      {"the modal gump takes everything", true,
       {{Msg::LButtonDown, 35, 40}, {Msg::LButtonUp, 35, 40}, {Msg::RButtonDown, 35, 40},
        {Msg::RButtonUp, 35, 40}, {Msg::LButtonDown, 310, 20}, {Msg::LButtonUp, 310, 20}},
       {"C down 10,10", "C up 10,10"}},
      {"the modal gump's right clicks", true,
       {{Msg::RButtonDown, 320, 30}, {Msg::RButtonUp, 320, 30}}, {"C rdown 20,20", "C rup 20,20"}},
      {"a gump closed by its own press gets nothing more", false,
       {{Msg::LButtonDown, 405, 305}, {Msg::LButtonUp, 405, 305}}, {"D down 5,5"}},
      {"negative coordinates are signed", false,
       {{Msg::LButtonDown, 0xFFFF, 20}, {Msg::LButtonUp, 0xFFFF, 20}}, {}},
  };
  for (const Case& c0 : cases) {
    SetUp();
    // Has to follow SetUp(), which makes C anew for the case; the table therefore holds a flag and
    // not a pointer.
    g_modalGump = c0.cModal ? c : nullptr;
    for (const Step& step : c0.steps) press(step.kind, step.x, step.y);
    EXPECT_EQ(g_log, c0.log) << c0.name;
    // No case may end with the mouse still held, not even the one whose gump is destroyed by the
    // press and never gets its release.
    EXPECT_EQ(g_mouseCaptureGump, nullptr) << c0.name;
    TearDown();
  }
}

// The gump pressed holds the mouse from the press to its release, wherever the pointer goes
// meanwhile; the release ends the press even where the gump does not give the mouse up itself, so
// the next press goes where the player points. Only a gump that carries a drag on past the release
// (an item in hand) keeps the mouse, and then the next press goes to it wherever it is made.
TEST_F(MouseRoutingTest, CaptureStaysWithTheGumpUntilItsRelease) {
  for (bool carriesDrag : {false, true}) {
    SCOPED_TRACE(carriesDrag ? "a gump that carries its drag on" : "a gump that keeps the mouse at its release");
    SetUp();
    // B leaves the capture in place at its release, so whatever frees the mouse below is the
    // routing's doing.
    b->releaseOnUp = false;
    b->carriesDrag = carriesDrag;
    press(Msg::LButtonDown, 35, 40);
    EXPECT_EQ(g_mouseCaptureGump, b);
    EXPECT_TRUE(g_leftButtonDown);
    press(Msg::LButtonUp, 320, 20);  // over C
    EXPECT_FALSE(g_leftButtonDown);
    // The same point gives two readings: 20,10 for C, whose origin is (300,10), or 290,-10 for B
    // if it still has the mouse.
    press(Msg::LButtonDown, 320, 20);
    EXPECT_EQ(g_log, (Log{"B down 5,10", "B up 290,-10", carriesDrag ? "B down 290,-10" : "C down 20,10"}));
    // The remembered position is in window coordinates and follows the latest press, whichever
    // gump received it.
    EXPECT_EQ(g_mouseDownPosition.x, 320);
    EXPECT_EQ(g_mouseDownPosition.y, 20);
    TearDown();
  }
}

// Shift goes down only after the press, yet the flag is set. The second click, made without Shift,
// must clear it again: the flag is written anew at each left release.
TEST_F(MouseRoutingTest, ShiftIsSampledAtTheLeftRelease) {
  press(Msg::LButtonDown, 35, 40);
  setModifiers(false, true, false);
  press(Msg::LButtonUp, 35, 40);
  EXPECT_TRUE(g_shiftAtLeftRelease);
  setModifiers(false, false, false);
  press(Msg::LButtonDown, 35, 40);
  press(Msg::LButtonUp, 35, 40);
  EXPECT_FALSE(g_shiftAtLeftRelease);
}

TEST_F(MouseRoutingTest, OverheadTextsStopOnlyTheClicksTheyMayTake) {
  // T has the same origin on the screen as B, so both would log 5,10 and only the letter tells who
  // took the click. As a bark alone it lets both buttons through to B; once it is an item label as
  // well it takes them.
  RecordingGump* text = new RecordingGump("T", 30, 30, 20, 20);  // over B, frontmost
  text->bark = true;
  press(Msg::LButtonDown, 35, 40);
  press(Msg::LButtonUp, 35, 40);
  press(Msg::RButtonDown, 35, 40);
  press(Msg::RButtonUp, 35, 40);
  text->itemLabel = true;
  press(Msg::LButtonDown, 35, 40);
  press(Msg::LButtonUp, 35, 40);
  press(Msg::RButtonDown, 35, 40);
  press(Msg::RButtonUp, 35, 40);
  EXPECT_EQ(g_log, (Log{"B down 5,10", "B up 5,10", "B rdown 5,10", "B rup 5,10", "T down 5,10", "T up 5,10",
                        "T rdown 5,10", "T rup 5,10"}));
}

TEST_F(MouseRoutingTest, InactiveGumpsAreNotFound) {
  // Only the parent is switched off. B is still active itself, but must not be found through an
  // inactive A.
  a->active = false;
  press(Msg::LButtonDown, 35, 40);
  press(Msg::RButtonDown, 35, 40);
  EXPECT_TRUE(g_log.empty());
}

class ItemContainer : public ContainerGump {
 public:
  using ContainerGump::ContainerGump;
  // The item fills the container's top left 10x10 pixels, in the container's own coordinates.
  WorldObject* itemAt(int x, int y) override { return x < 10 && y < 10 ? &item : nullptr; }
  WorldObject item;
};

// The box starts at (500,100): the press at (505,105) is 5,5 inside it and hits the item, the one
// at (530,130) is 30,30 and hits none, which must reset the remembered serial to 0.
TEST_F(MouseRoutingTest, APressOnAContainerRemembersTheItemUnderIt) {
  auto* box = new ItemContainer(500, 100, 40, 40);
  AddGump(box, nullptr);
  box->item.serial = 0x40001234;
  press(Msg::LButtonDown, 505, 105);
  EXPECT_EQ(GetMouseDownSerial(), 0x40001234u);
  // No release was sent, so the capture is dropped by hand and the second press is routed afresh.
  SetCapturedGump(nullptr);
  press(Msg::LButtonDown, 530, 130);
  EXPECT_EQ(GetMouseDownSerial(), 0u);
  int x = 0, y = 0;
  GetMouseDownPosition(x, y);
  EXPECT_EQ(x, 530);
  EXPECT_EQ(y, 130);
}

TEST_F(MouseRoutingTest, AClickOutsideTheContextMenuClosesItFirst) {
  g_contextMenu = new RecordingGump("M", 200, 200, 60, 40);
  g_contextMenuActive = true;
  press(Msg::LButtonDown, 210, 210);  // on the menu: it stays
  EXPECT_TRUE(IsContextMenuOpen());
  // Without this the menu would still hold the mouse from the press above, and the next press
  // would not be a plain click elsewhere.
  SetCapturedGump(nullptr);
  press(Msg::LButtonDown, 35, 40);  // elsewhere: closed, then the click is routed
  EXPECT_FALSE(IsContextMenuOpen());
  EXPECT_EQ(g_contextMenu, nullptr);
  EXPECT_EQ(g_log, (Log{"M down 10,10", "B down 5,10"}));
}

// The popup covers (200,100)-(299,199). Its left and top edge pixels, x = 200 and y = 100, do not
// count as inside, while its last pixel (299,199) does; x = 300 is already past it.
TEST_F(MouseRoutingTest, ARightReleaseStrictlyInsideThePopupClosesIt) {
  struct Case {
    int x, y;
    bool closes;
  } cases[] = {{250, 150, true}, {200, 150, false}, {300, 150, false}, {250, 100, false}, {299, 199, true}};
  for (const Case& k : cases) {
    g_popupGump = new RecordingGump("P", 200, 100, 100, 100);
    press(Msg::RButtonDown, k.x, k.y);
    press(Msg::RButtonUp, k.x, k.y);
    EXPECT_EQ(g_popupGump == nullptr, k.closes) << k.x << "," << k.y;
    // Clears away the popup of a case that leaves it open, before the next case makes its own.
    DestroyGump(g_popupGump);
    SetCapturedGump(nullptr);
  }
}

// Q starts at (210,110) on the screen, so the press at (215,115) reads 5,5 as usual. The release
// would read 6,6 if converted, but is expected unconverted as 216,116. Q does not give up the
// mouse itself, so the cleared capture comes from the routing.
TEST_F(MouseRoutingTest, APopupChildGetsTheLeftReleaseInScreenCoordinatesAndLosesTheCapture) {
  g_optPopupHelpSticky = 1;
  g_popupGump = new RecordingGump("P", 200, 100, 100, 100);
  auto* child = new RecordingGump("Q", 10, 10, 20, 20, g_popupGump);
  child->releaseOnUp = false;
  press(Msg::LButtonDown, 215, 115);
  press(Msg::LButtonUp, 216, 116);
  EXPECT_EQ(g_log, (Log{"Q down 5,5", "Q up 216,116"}));
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
}

TEST_F(MouseRoutingTest, HoverMovesFromGumpToGumpAndTheCapturedGumpIsDragged) {
  for (RecordingGump* g : {a, b, c}) g->logTicks = true;
  hoverAt(35, 40);
  EXPECT_EQ(g_hoverGump, b);
  hoverAt(320, 20);
  EXPECT_EQ(g_hoverGump, c);
  hoverAt(700, 400);
  EXPECT_EQ(g_hoverGump, nullptr);
  EXPECT_EQ(g_log, (Log{"B over 5,10", "B tick", "B leave", "C over 20,10", "C tick", "C leave"}));

  g_log.clear();
  b->releaseOnUp = false;
  hoverAt(35, 40);
  press(Msg::LButtonDown, 35, 40);
  // Drops what the hover and the press logged, leaving only the drag step to compare.
  g_log.clear();
  hoverAt(320, 20);
  // A captured gump does not stop the hover: B hears the drag first, in its own coordinates
  // (320-30, 20-30), then the hover passes to C, and B is still ticked last although the pointer
  // has left it.
  EXPECT_EQ(g_log, (Log{"B drag 290,-10", "B leave", "C over 20,10", "C tick", "B tick"}));
}

// A plain gump hears only the leave, as in the test above; a generic one is first told of a
// pointer at -1,-1, before the next gump is entered.
TEST_F(MouseRoutingTest, AGenericGumpLeftBehindHearsTheCursorGo) {
  c->generic = true;
  hoverAt(320, 20);
  g_log.clear();
  hoverAt(35, 40);
  EXPECT_EQ(g_log, (Log{"C over -1,-1", "C leave", "B over 5,10", "B tick"}));
}

// A pointer off the window is over no gump: the hovered one is left, and a generic gump left
// behind hears it once, not on every step the pointer stays away.
TEST_F(MouseRoutingTest, APointerOffTheWindowLeavesTheHoveredGump) {
  a->generic = true;
  hoverAt(15, 15);
  EXPECT_EQ(g_hoverGump, a);
  g_log.clear();
  platform::OverrideMouseClientPosition(nullptr);  // no window under the pointer to ask
  UpdateHover();
  UpdateHover();
  EXPECT_EQ(g_hoverGump, nullptr);
  EXPECT_EQ(g_log, (Log{"A over -1,-1", "A leave"}));
  g_log.clear();
  // Coming back to the very same point counts as a new entry, so A hears the pointer again.
  hoverAt(15, 15);
  EXPECT_EQ(g_log, (Log{"A over 5,5", "A tick"}));
}

TEST_F(MouseRoutingTest, AHoveredGumpThatIsDestroyedIsForgotten) {
  hoverAt(320, 20);
  c->destroy();
  // Forgotten at the destruction itself, before another hover step runs; the step that follows
  // must send no leave to C.
  EXPECT_EQ(g_hoverGump, nullptr);
  g_log.clear();
  hoverAt(35, 40);
  EXPECT_EQ(g_log, (Log{"B over 5,10", "B tick"}));
}

// The popup covers (200,100)-(299,199), so (20,20) is outside it. The same position is used with
// sticky on and off, which leaves the option as the only reason for the different outcome.
TEST_F(MouseRoutingTest, ThePopupGoesWhenTheCursorLeavesItUnlessSticky) {
  g_popupGump = new RecordingGump("P", 200, 100, 100, 100);
  hoverAt(250, 150);
  EXPECT_NE(g_popupGump, nullptr);
  g_optPopupHelpSticky = 1;
  hoverAt(20, 20);
  EXPECT_NE(g_popupGump, nullptr);
  g_optPopupHelpSticky = 0;
  hoverAt(20, 20);
  EXPECT_EQ(g_popupGump, nullptr);
}

// A press within the double-click time of the one before is the second click of a double click, as
// the gumps count clicks.
class ClickCountingGump : public RecordingGump {
 public:
  using RecordingGump::RecordingGump;
  void onMouseDown(int, int) override {
    uint32_t now = g_getTickCount();
    // The limit is inclusive: with 500 ms, a gap of 500 still pairs and 501 does not. The unsigned
    // difference also holds when the tick count wraps. A press that comes too late is not lost but
    // becomes the first of a new pair.
    if (clicks == 1 && now - firstPress <= GetDoubleClickTime()) {
      clicks = 2;
    } else {
      clicks = 1;
      firstPress = now;
    }
  }
  void onMouseUp(int, int) override {
    // The pair counts at the second release, and going back to 0 keeps a third press from pairing
    // with the second.
    if (clicks == 2) {
      ++doubleClicks;
      clicks = 0;
    }
    SetCapturedGump(nullptr);
  }
  int clicks = 0;
  uint32_t firstPress = 0;
  int doubleClicks = 0;
};

// A clock that stands still until the test moves it, so the gap between two presses is exact.
uint32_t g_routingNow = 0;
uint32_t RoutingNow() { return g_routingNow; }

TEST_F(MouseRoutingTest, DoubleClicksWithinAndPastTheDoubleClickTime) {
  g_getTickCount = RoutingNow;
  auto* target = new ClickCountingGump("X", 500, 300, 40, 40);
  struct Case {
    uint32_t doubleClickMs;
    uint32_t gap;
    bool isDouble;
  } cases[] = {{500, 0, true}, {500, 499, true}, {500, 500, true}, {500, 501, false}, {200, 300, false}, {800, 700, true}};
  for (const Case& k : cases) {
    platform::SetDoubleClickTimeMs(k.doubleClickMs);
    // A case that ends without a double click leaves clicks at 1, which must not count towards the
    // next case.
    target->clicks = 0;
    target->doubleClicks = 0;
    g_routingNow = 10'000;
    press(Msg::LButtonDown, 510, 310);
    press(Msg::LButtonUp, 510, 310);
    g_routingNow += k.gap;
    // One pixel beside the first press; the gump counts by time alone, so the shift makes no
    // difference.
    press(Msg::LButtonDown, 511, 310);
    press(Msg::LButtonUp, 511, 310);
    EXPECT_EQ(target->doubleClicks, k.isDouble ? 1 : 0) << k.doubleClickMs << " " << k.gap;
  }
  // Keeps the 800 ms of the last case from reaching later tests.
  platform::SetDoubleClickTimeMs(500);
}

}  // namespace
}  // namespace routing_test
