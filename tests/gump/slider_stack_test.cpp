/*
 * Works the stack window, the slider and the simple button with keys and mouse messages, then
 * checks amounts, thumb positions and notifications. In the stack window the amount, its text and
 * the thumb show one number: typing moves the thumb, and dragging rewrites the text. The slider
 * and the button instead report an event code to a listener, and Recorder collects those codes.
 */
#include <gtest/gtest.h>

#include "gump/button_gump.h"
#include "gump/control_fixture.h"
#include "gump/slider_gump.h"
#include "gump/thumb_gump.h"

namespace gumptest {
namespace {

class Item : public TestObject {
 public:
  Item(uint32_t serial_, int amount_) : TestObject(serial_, false), amount(amount_) {}
  bool isItem() const override { return true; }
  int stackAmount() const override { return amount; }
  int amount;
};

struct Recorder : GumpListener {
  void notify(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

class SliderStackTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
  }
  StackGump* openStack(Item* item) {
    auto* stack = new StackGump(100, 100, item);
    AddGump(stack, nullptr);
    return stack;
  }
};

TEST_F(SliderStackTest, TheStackWindowTakesTypedAmounts) {
  Item item(0x40000010, 250);
  StackGump* stack = openStack(&item);
  // The item points back at its open window; this link must be gone once the window closes.
  EXPECT_EQ(item.gump, stack);
  EXPECT_EQ(stack->amountText, "250");
  // The window starts with the whole stack chosen, hence the thumb at the right end.
  EXPECT_EQ(stack->thumb->x, stack->thumb->trackEndX);
  EXPECT_EQ(g_keyboardFocusGump, stack);
  // Each key acts on the text left by the previous step. A digit that would take the amount over
  // 250 is dropped, such as the 1 after 25 (251), and so is a letter; 8 deletes the last
  // character.
  struct Step {
    int key;
    const char* text;
  } steps[] = {{'1', "1"}, {'0', "10"}, {'5', "105"}, {'9', "105"},  // 1059 is over 250
               {8, "10"},  {8, "1"},    {8, ""},      {'0', ""},     // no 0 at the start
               {'x', ""},  {'2', "2"},  {'5', "25"},  {'1', "25"}};
  for (const Step& s : steps) {
    type(s.key);
    EXPECT_EQ(stack->amountText, s.text) << "after " << s.key;
  }
  EXPECT_EQ(stack->amount, 25);
  // With the track running 28 .. 128 this is 28 + 101 * 25 / 250 = 38 in whole numbers.
  EXPECT_EQ(stack->thumb->x, 28 + (stack->thumb->trackEndX - 28 + 1) * 25 / 250);
  type(13);
  EXPECT_FALSE(IsValidObject(stack, __FILE__, __LINE__));
  EXPECT_EQ(item.gump, nullptr);  // the lift itself: tests/windows/stack_lift_test.cpp
}

TEST_F(SliderStackTest, EnterWithNothingChosenCloses) {
  Item item(0x40000011, 250);
  StackGump* stack = openStack(&item);
  type(8);
  type(8);
  type(8);
  EXPECT_EQ(stack->amount, 0);
  type(13);
  EXPECT_FALSE(IsValidObject(stack, __FILE__, __LINE__));
}

TEST_F(SliderStackTest, AnItemThatWentClosesTheWindowOnOk) {
  // Made with new because the test deletes it while the window is open; the OK click must then
  // manage without the item.
  auto* item = new Item(0x40000012, 20);
  StackGump* stack = openStack(item);
  delete item;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(stack->okButton, ax, ay);
  click(ax + 10, ay + 10);
  EXPECT_FALSE(IsValidObject(stack, __FILE__, __LINE__));
}

TEST_F(SliderStackTest, TheOkButtonLiftsWhatTheThumbChose) {
  Item item(0x40000013, 100);
  StackGump* stack = openStack(&item);
  ASSERT_EQ(stack->thumb->trackLength(), 100);  // the thumb (8 wide) runs 28 .. 128
  // Dragged 48 to the left from the right end.
  int tx = 0, ty = 0;
  GetGumpAbsolutePosition(stack->thumb, tx, ty);
  press(tx + 2, ty + 2);
  tickAt(tx + 2 - 48, ty + 2);
  release(tx + 2 - 48, ty + 2);
  // The thumb went from 128 to 80, which is 52 along a track of 100, for a stack of 100.
  EXPECT_EQ(stack->amount, 52);
  EXPECT_EQ(stack->amountText, "52");
  stack->onThumbMove(5, 0, stack->thumb);  // a track of no length changes nothing
  EXPECT_EQ(stack->amount, 52);
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(stack->okButton, ax, ay);
  click(ax + 10, ay + 10);
  EXPECT_FALSE(IsValidObject(stack, __FILE__, __LINE__));
}

TEST_F(SliderStackTest, TheSliderValueFollowsItsThumb) {
  auto* window = new ParentGump(0, 0, 300, 100);
  auto* slider = new SliderGump();
  slider->x = 10;
  slider->y = 10;
  AddGump(slider, window);
  Recorder recorder;
  slider->listener = &recorder;
  slider->eventCode = 7;
  EXPECT_EQ(slider->width, 96);
  EXPECT_EQ(slider->thumbWidth, 8);
  press(12, 12);
  tickAt(12 + 44, 12);
  release(12 + 44, 12);
  EXPECT_EQ(slider->thumb->x, 44);
  EXPECT_EQ(slider->value, 50);  // 100 * 44 / 88
  EXPECT_EQ(recorder.codes, std::vector<int32_t>{7});
  press(56, 12);
  tickAt(400, 12);  // stops at the right end
  release(400, 12);
  EXPECT_EQ(slider->thumb->x, 88);
  EXPECT_EQ(slider->value, 100);
  slider->thumbWidth = 96;  // no track left: the value stays
  slider->notify(10);
  EXPECT_EQ(slider->value, 100);
  // A thumb wider than the slider makes the track length negative, 96 - 200 = -104, and the value
  // must stay then too.
  slider->thumbWidth = 200;
  slider->notify(10);
  EXPECT_EQ(slider->value, 100);
}

TEST_F(SliderStackTest, ASimpleButtonReleasedOutsideStillNotifies) {
  auto* window = new ParentGump(0, 0, 300, 100);
  auto* button = new SimpleButton();
  button->x = 20;
  button->y = 20;
  button->width = 40;
  button->height = 30;
  button->layers[0].bitmap = std::make_unique<Bitmap16>(40, 30);
  button->normalArt = 1150;
  button->pressedArt = 1152;
  AddGump(button, window);
  Recorder recorder;
  button->listener = &recorder;
  button->eventCode = 3;
  press(20, 20);  // the first column and row do not hit
  release(20, 20);
  EXPECT_TRUE(recorder.codes.empty());
  press(25, 25);
  release(250, 90);
  EXPECT_EQ(recorder.codes, std::vector<int32_t>{3});
  // A listener that is a gump and went is not told.
  auto* gone = new ParentGump(0, 0, 1, 1);
  button->listenerGump = gone;
  // The recorder is still alive and still set as the listener; the destroyed listenerGump alone
  // silences it.
  gone->destroy();
  click(25, 25);
  EXPECT_EQ(recorder.codes.size(), 1u);
}

}  // namespace
}  // namespace gumptest
