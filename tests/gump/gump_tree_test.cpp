/*
 * Checks the tree that holds the gumps: the order of the top-level list, what destroying a gump
 * leaves behind, which gump lies under a point, and mouse capture. The list ends and the focus,
 * capture, hover and modal pointers are globals, so each test starts and ends with the tree
 * emptied. Child positions are relative to the parent, and the tests work out screen positions
 * from that.
 */
#include <gtest/gtest.h>

#include "gump/gump.h"
#include "base/validity.h"

namespace {

class GumpTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLiveObjectRegistry();
    // Clears gumps an earlier test may have left; it comes after the registry is created.
    DestroyAllGumps();
  }
  void TearDown() override { DestroyAllGumps(); }
  Gump* make(int x, int y, int w, int h, Gump* parent = nullptr) {
    Gump* g = new Gump(x, y, w, h);
    AddGump(g, parent);
    return g;
  }
};

TEST_F(GumpTreeTest, NewGumpsEnterAtTheFront) {
  Gump* first = make(0, 0, 10, 10);
  EXPECT_EQ(g_gumpListHead, first);
  EXPECT_EQ(g_gumpListTail, first);
  Gump* second = make(0, 0, 10, 10);
  EXPECT_EQ(g_gumpListHead, second);
  EXPECT_EQ(g_gumpListTail, first);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->prev, second);
  first->bringToFront(1);
  EXPECT_EQ(g_gumpListHead, first);
  EXPECT_EQ(g_gumpListTail, second);
  EXPECT_EQ(second->next, nullptr);
}

TEST_F(GumpTreeTest, DestructionUnlinksAndClearsEveryStandingPointer) {
  Gump* back = make(0, 0, 10, 10);
  Gump* parent = make(0, 0, 100, 100);
  Gump* child = make(10, 10, 20, 20, parent);
  g_keyboardFocusGump = child;
  g_mouseCaptureGump = child;
  g_hoverGump = child;
  g_modalGump = parent;
  // Only the parent is destroyed, yet the pointers to its child must be cleared too, because the
  // child goes with it.
  parent->destroy();
  EXPECT_EQ(g_gumpListHead, back);
  EXPECT_EQ(g_gumpListTail, back);
  EXPECT_EQ(back->prev, nullptr);
  EXPECT_EQ(g_keyboardFocusGump, nullptr);
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
  EXPECT_EQ(g_hoverGump, nullptr);
  EXPECT_EQ(g_modalGump, nullptr);
  EXPECT_FALSE(IsValidObject(child, __FILE__, __LINE__));
}

TEST_F(GumpTreeTest, GumpUnderPointFindsTheDeepestActiveGump) {
  // On the screen the window covers 100 to 299, the panel starts at 110 and the button covers 115
  // to 134. The front gump covers 250 to 349, so (260, 260) lies in both it and the window.
  Gump* window = make(100, 100, 200, 200);
  Gump* panel = make(10, 10, 100, 100, window);
  Gump* button = make(5, 5, 20, 20, panel);
  Gump* front = make(250, 250, 100, 100);
  EXPECT_EQ(GumpUnderPoint(120, 120, nullptr, true), button);   // 100 + 10 + 5 + 5
  EXPECT_EQ(GumpUnderPoint(150, 150, nullptr, true), panel);
  EXPECT_EQ(GumpUnderPoint(150, 150, panel, true), window);     // an excluded child is passed over
  EXPECT_EQ(GumpUnderPoint(260, 260, front, true), window);     // and so is an excluded top-level gump
  EXPECT_EQ(GumpUnderPoint(260, 260, nullptr, true), front);    // the front gump covers the window
  EXPECT_EQ(GumpUnderPoint(99, 120, nullptr, true), nullptr);
  button->active = false;
  EXPECT_EQ(GumpUnderPoint(120, 120, nullptr, true), panel);
  g_modalGump = panel;
  EXPECT_EQ(GumpUnderPoint(260, 260, nullptr, true), nullptr);  // only the modal gump and its children
  EXPECT_EQ(GumpUnderPoint(150, 150, nullptr, true), panel);
  int x = 120, y = 130;
  // The panel's screen origin is (110, 110), so (120, 130) becomes (10, 20).
  ToGumpLocalPosition(panel, x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
}

TEST_F(GumpTreeTest, CaptureIsGivenOnlyToALiveGump) {
  Gump* g = make(0, 0, 10, 10);
  SetCapturedGump(g);
  EXPECT_EQ(g_mouseCaptureGump, g);
  SetCapturedGump(nullptr);
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
}

}  // namespace
