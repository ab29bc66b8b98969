/*
 * Checks the lists that fill an InputControl: the framed ListBoxControl, which picks when the
 * button is released, and PlainListBoxControl, which picks on the press. While a list holds the
 * mouse, each tick turns the pointer into selected, or -1 off the rows, and may scroll a list that
 * shows only part of its items. A pick copies the item's number and name to linkedInput, whose
 * window is told of the change, and the list is destroyed.
 */
#include <gtest/gtest.h>

#include "datagen/control_arts.h"
#include "graphics/fonts.h"
#include "gump/control_fixture.h"
#include "gump/input_control.h"
#include "gump/list_box.h"

namespace gumptest {
namespace {

using datagen::ControlArtColour;
using datagen::kListFrameArt;
using Log = std::vector<std::string>;

class ListBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    window = new ParentGump(0, 0, 600, 400);
    input = new InputControl(InputControl::Sized{}, 100, 20, 0, 100, 20, kInputDropDown, 30, 1, 0x7FFF, 0, 1, 0);
    AddGump(input, window);
  }
  // Opened as the screens open it: filled, linked, rendered, shown and given the mouse.
  ListBoxControl* open(int items, int visibleRows) {
    auto* list = new ListBoxControl(100, 40, static_cast<int>(kListFrameArt), 0, 0, 1, 0x7FFF, visibleRows);
    for (int i = 0; i < items; ++i) list->addItem(100 + i, "Item " + std::to_string(i));
    list->linkedInput = input;
    list->redraw(-1);
    list->active = true;
    AddGump(list, window);
    // The capture lets ticks reach the list with the pointer outside it, as scrolling and closing
    // need.
    SetCapturedGump(list);
    return list;
  }
  ParentGump* window = nullptr;
  InputControl* input = nullptr;
};

TEST_F(ListBoxTest, RowsMakeTheListTaller) {
  ListBoxControl* all = open(5, 0);
  // The frame takes 20 and each row 14. A visibleRows of 0 shows the whole list, 5 * 14 = 70; nine
  // items in four rows need only 4 * 14 = 56.
  EXPECT_EQ(all->height, 20 + 70);
  ListBoxControl* some = open(9, 4);
  EXPECT_EQ(some->height, 20 + 56);
  for (int i = 0; i < 200; ++i) some->addItem(i, "x");
  EXPECT_EQ(some->itemCount, kListBoxCapacity);
}

TEST_F(ListBoxTest, AWideNameWidensTheListAboutItsCentre) {
  auto* list = new ListBoxControl(100, 40, static_cast<int>(kListFrameArt), 0, 0, 1, 0x7FFF, 0);
  EXPECT_EQ(list->width, 90);
  const std::string name = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";  // 44: cut to 40
  list->addItem(1, name);
  EXPECT_EQ(list->itemNames[0].size(), kListBoxNameLength);
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(1, list->itemNames[0].c_str(), &w, &h, &b);
  // 78 is the starting width of 90 less 12 for the sides, so the name has to be wider than that to
  // stretch the list.
  ASSERT_GT(w, 78);
  EXPECT_EQ(list->width, w + 12);
  // The growth is split between both sides: a name 100 wide would give a width of 112 and x = 100
  // - 22 / 2 = 89.
  EXPECT_EQ(list->x, 100 - (w + 12 - 90) / 2);
  list->destroy();
}

TEST_F(ListBoxTest, ReleasingOverARowPicksIt) {
  ListBoxControl* list = open(5, 0);
  // Rows start 10 below the list's top (40): row 2 covers 78 .. 91.
  tickAt(130, 80);
  EXPECT_EQ(list->selected, 2);
  tickAt(130, 66);
  EXPECT_EQ(list->selected, 1);
  // Row 1 is the last under the pointer, so item 101 is picked although row 2 was passed first.
  release(130, 66);
  EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
  EXPECT_EQ(input->number, 101);
  EXPECT_EQ(input->text(), "Item 1");
  EXPECT_EQ(g_log, Log{"changed"});
}

TEST_F(ListBoxTest, ReleasingOutsideTheRowsClosesTheListOnly) {
  ListBoxControl* list = open(5, 0);
  tickAt(130, 80);
  tickAt(400, 300);
  EXPECT_EQ(list->selected, -1);
  release(400, 300);
  EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
  EXPECT_EQ(input->text(), "");
  EXPECT_TRUE(g_log.empty());
}

TEST_F(ListBoxTest, DraggingAboveAScrolledListScrollsItARowATick) {
  ListBoxControl* list = open(9, 4);
  tickAt(130, 300);  // below: one row per tick while more items follow
  tickAt(130, 300);
  EXPECT_EQ(list->firstItem, 2);
  redraw();
  // The upper marker's face (a pixel inside its edge, beside its arrow) while rows lie above.
  const int markerX = 100 + list->width - 12 - 8;
  EXPECT_EQ(pixel(markerX + 6, 50 + 1), ControlArtColour(2435));
  // Two ticks undo the scroll; the other three have to stop at 0.
  for (int i = 0; i < 5; ++i) tickAt(130, 10);
  EXPECT_EQ(list->firstItem, 0);
  redraw();
  EXPECT_NE(pixel(markerX + 6, 50 + 1), ControlArtColour(2435));
  for (int i = 0; i < 10; ++i) tickAt(130, 300);
  EXPECT_EQ(list->firstItem, 5);  // 5 + 4 rows reach the ninth item
}

TEST_F(ListBoxTest, APlainListPicksOnThePressAndOnlyAChange) {
  // No frame here: five rows of 14 fill the height of 70, and row 2 covers 28 to 41 below the top.
  auto* list = new PlainListBoxControl(300, 40, 3000, 100, 70, 0, 1, 0x7FFF, 0);
  for (int i = 0; i < 5; ++i) list->addItem(200 + i, "P" + std::to_string(i));
  list->linkedInput = input;
  list->redraw(-1);
  list->active = true;
  AddGump(list, window);
  SetCapturedGump(list);
  tickAt(310, 40 + 30);  // row 2
  EXPECT_EQ(list->selected, 2);
  tickAt(310, 40 + 200);  // below: capped at the last item? outside the control
  EXPECT_EQ(list->selected, -1);
  // Brings the pointer back to a row, as leaving the control has just reset selected to -1.
  tickAt(310, 40 + 30);
  press(310, 40 + 30);
  EXPECT_FALSE(IsValidObject(list, __FILE__, __LINE__));
  EXPECT_EQ(input->number, 202);
  EXPECT_EQ(input->text(), "P2");
  EXPECT_EQ(g_log, Log{"changed"});
}

}  // namespace
}  // namespace gumptest
