// Gumps destroyed from inside their own handlers and walks: each case runs under the sanitizers in
// CI, so any read of a freed gump fails the test program.
#include <gtest/gtest.h>

#include "gump/gump_fixture.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "platform/window.h"
#include "support/hang_watchdog.h"
#include "shell/main_window.h"
#include "windows/name_plate_gump.h"
#include "windows/pointer_gump.h"

namespace gumptest {
namespace {

using Log = std::vector<std::string>;

class LifetimeTest : public GumpTest {};

TEST_F(LifetimeTest, DestroyingRunsTheClosingStepOnceAndFreesLater) {
  auto* a = new ScriptGump("A", 0, 0, 10, 10);
  a->destroy();
  EXPECT_FALSE(IsValidObject(a, __FILE__, __LINE__));
  EXPECT_EQ(g_gumpListHead, nullptr);
  EXPECT_EQ(DeadGumpCount(), 1u);
  a->destroy();  // the memory is still there: a second destroy does nothing
  DestroyGump(a);
  EXPECT_EQ(g_log, (Log{"A closed"}));
  FreeDeadGumps();
  EXPECT_EQ(DeadGumpCount(), 0u);
  DestroyGump(a);  // a stale pointer is refused without being read
}

TEST_F(LifetimeTest, AGumpClosingItselfAndItsRightNeighbourInUpdate) {
  auto* c = new ScriptGump("C", 0, 0, 10, 10);
  auto* b = new ScriptGump("B", 0, 0, 10, 10);
  auto* a = new ScriptGump("A", 0, 0, 10, 10);
  a->onUpdate = [a, b] {
    a->destroy();
    b->destroy();
  };
  UpdateGumps();
  EXPECT_EQ(g_log, (Log{"A update", "A closed", "B closed", "C update"}));
  EXPECT_EQ(g_gumpListHead, c);
  EXPECT_EQ(g_gumpListTail, c);
  EXPECT_EQ(DeadGumpCount(), 0u) << "freed after the update walk";
}

TEST_F(LifetimeTest, AChildDestroyingItsWindowOnMouseUp) {
  auto* window = new ScriptGump("W", 100, 100, 200, 200);
  auto* button = new ScriptGump("B", 10, 10, 30, 30, window);
  button->onUp = [window] { window->destroy(); };
  MainWndProc(platform::WindowMessage{platform::Msg::LButtonDown, 0, 0, 115, 115});
  MainWndProc(platform::WindowMessage{platform::Msg::LButtonUp, 0, 0, 115, 115});
  EXPECT_EQ(g_log, (Log{"B down", "B up", "W closed", "B closed"}));
  EXPECT_EQ(g_gumpListHead, nullptr);
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
  EXPECT_EQ(DeadGumpCount(), 0u) << "freed after the message";
  (void)button;
}

TEST_F(LifetimeTest, ACloseWalkWhoseGumpsDestroyOthers) {
  auto* d = new ScriptGump("D", 0, 0, 10, 10);
  auto* c = new ScriptGump("C", 0, 0, 10, 10);
  auto* b = new ScriptGump("B", 0, 0, 10, 10);
  auto* a = new ScriptGump("A", 0, 0, 10, 10);
  auto* child = new ScriptGump("A1", 0, 0, 5, 5, a);
  // A's child closes C (ahead of the walk); C closes D, the last gump.
  child->onClose = [c] { c->destroy(); };
  c->onClose = [d] { d->destroy(); };
  b->onClose = [a] { a->destroy(); };  // already gone: nothing happens
  CloseAllGumps();
  EXPECT_EQ(g_log, (Log{"A closed", "A1 closed", "C closed", "D closed", "B closed"}));
  EXPECT_EQ(g_gumpListHead, nullptr);
  EXPECT_EQ(g_gumpListTail, nullptr);
  FreeDeadGumps();
}

// A window's part whose closing step closes the window the walk meets next: the walk goes on to
// the windows behind it.
TEST_F(LifetimeTest, ACloseWalkGoesOnPastTheWindowAClosedWindowsPartCloses) {
  new ScriptGump("C", 0, 0, 10, 10);
  auto* b = new ScriptGump("B", 0, 0, 10, 10);
  auto* a = new ScriptGump("A", 0, 0, 10, 10);
  auto* part = new ScriptGump("A1", 0, 0, 5, 5, a);
  part->onClose = [b] { b->destroy(); };
  CloseAllGumps();
  EXPECT_EQ(g_log, (Log{"A closed", "A1 closed", "B closed", "C closed"}));
  EXPECT_EQ(g_gumpListHead, nullptr) << "a window was left open";
  FreeDeadGumps();
}

// An update that raises another gump: the walk meets each gump once, the raised one included.
TEST_F(LifetimeTest, AnUpdateThatRaisesAGumpUpdatesEachGumpOnce) {
  for (const char* raised : {"B", "C"}) {
    SCOPED_TRACE(std::string("A raises ") + raised);
    g_log.clear();
    auto* c = new ScriptGump("C", 0, 0, 10, 10);
    auto* b = new ScriptGump("B", 0, 0, 10, 10);
    auto* a = new ScriptGump("A", 0, 0, 10, 10);
    Gump* const raise = std::string(raised) == "B" ? b : c;
    a->onUpdate = [raise] { raise->bringToFront(0); };
    {
      testsupport::HangWatchdog bound(std::string("the update walk where A raises ") + raised);
      UpdateGumps();
    }
    EXPECT_EQ(g_log, (Log{"A update", "B update", "C update"}));
    DestroyAllGumps();
  }
}

// The death screen's close walk leaves the quest pointer up and takes the name plates down.
TEST_F(LifetimeTest, TheTransientCloseWalkKeepsTheQuestPointer) {
  TestObject object(0x101, true);
  auto* plate = new NamePlateGump(&object);
  auto* pointer = new PointerGump(100, 200, true);
  AddGump(plate, nullptr);
  AddGump(pointer, nullptr);
  auto* window = new ScriptGump("W", 0, 0, 10, 10);
  CloseTransientGumps();
  EXPECT_EQ(g_log, (Log{"W closed"}));
  EXPECT_FALSE(IsValidObject(plate, __FILE__, __LINE__));
  EXPECT_FALSE(IsValidObject(window, __FILE__, __LINE__));
  ASSERT_EQ(g_questPointerGump, pointer);
  EXPECT_EQ(g_gumpListHead, pointer);
  EXPECT_EQ(g_gumpListTail, pointer);
  pointer->destroy();
  FreeDeadGumps();
}

TEST_F(LifetimeTest, TheFocusHolderDestroyedLeavesNoFocusAndCommitsNothing) {
  auto* window = new ScriptGump("W", 0, 0, 100, 100);
  auto* field = new ScriptGump("F", 5, 5, 50, 20, window);
  SetKeyboardFocus(field);
  window->destroy();
  EXPECT_EQ(g_keyboardFocusGump, nullptr);
  EXPECT_EQ(g_log, (Log{"W closed", "F closed"}));
  FreeDeadGumps();
  ReleaseKeyboardFocus();  // nothing left to read
}

TEST_F(LifetimeTest, DestroyingClearsEveryStandingPointerAndTheOwnersLinks) {
  TestObject box(7, false, true);
  auto* window = new ScriptGump("W", 0, 0, 100, 100);
  window->owner = &box;
  box.gump = window;
  box.containerGump = window;
  g_mouseCaptureGump = g_hoverGump = g_modalGump = g_popupGump = window;
  window->destroy();
  EXPECT_EQ(box.gump, nullptr);
  EXPECT_EQ(box.containerGump, nullptr);
  for (Gump* standing : {g_mouseCaptureGump, g_hoverGump, g_modalGump, g_popupGump}) {
    EXPECT_EQ(standing, nullptr);
  }
}

}  // namespace
}  // namespace gumptest

namespace gumptest {
namespace {

// A handler that closes its own window and then has the layer redrawn (as the login screens do)
// keeps its gump's memory until the outer message ends.
class RedrawingGump : public ScriptGump {
 public:
  using ScriptGump::ScriptGump;
  void onMouseUp(int, int) override {
    destroy();
    RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
    g_log.push_back(name + " still readable after the pass");
    SetCapturedGump(nullptr);
  }
};

TEST_F(LifetimeTest, APassInsideAHandlerFreesNothingUnderIt) {
  new RedrawingGump("R", 10, 10, 50, 50);
  MainWndProc(platform::WindowMessage{platform::Msg::LButtonDown, 0, 0, 20, 20});
  MainWndProc(platform::WindowMessage{platform::Msg::LButtonUp, 0, 0, 20, 20});
  EXPECT_EQ(g_log, (Log{"R down", "R closed", "R still readable after the pass"}));
  EXPECT_EQ(DeadGumpCount(), 0u);
}

}  // namespace
}  // namespace gumptest
