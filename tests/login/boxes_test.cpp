// The confirmation boxes: centred, modal, dragged, kept open by a right click, the question clipped
// to its box, and the modal hand-over between two boxes.
#include <string>

#include "datagen/screen_art.h"
#include "gump/gump.h"
#include "login/confirm_boxes.h"
#include "login/screen_fixture.h"

namespace logintest {
namespace {

int g_okCount = 0;
void CountOk(Gump*) { ++g_okCount; }

class BoxesTest : public ScreenTest {};

TEST_F(BoxesTest, QuestionBoxIsCentredModalAndClosedOnlyByItsCallbacks) {
  g_okCount = 0;
  auto* box = new YesNoGump("Quit?", CountOk, CloseBoxAction, nullptr);
  AddGump(box, nullptr);
  EXPECT_EQ(g_modalGump, box);
  EXPECT_EQ(box->x, 320 - 90);
  EXPECT_EQ(box->y, 240 - 55);
  step();
  EXPECT_EQ(pixel(320, 200), datagen::kBoxColour);
  // OK at (100, 75) calls its action; the box stays.
  Gump* ok = GumpUnderPoint(box->x + 105, box->y + 80, nullptr, true);
  ASSERT_NE(ok, nullptr);
  ok->onMouseDown(5, 5);
  ok->onMouseUp(5, 5);
  EXPECT_EQ(g_okCount, 1);
  EXPECT_TRUE(IsValidObject(box, __FILE__, __LINE__));
  // A right click leaves it open.
  box->onRightMouseUp(10, 10);
  EXPECT_TRUE(IsValidObject(box, __FILE__, __LINE__));
  // Cancel closes it and frees the mouse.
  Gump* cancel = GumpUnderPoint(box->x + 40, box->y + 80, nullptr, true);
  ASSERT_NE(cancel, nullptr);
  cancel->onMouseDown(2, 2);
  cancel->onMouseUp(2, 2);
  EXPECT_FALSE(IsValidObject(box, __FILE__, __LINE__));
  EXPECT_EQ(g_modalGump, nullptr);
}

TEST_F(BoxesTest, ASecondBoxTakesOverTheModalAndTheFirstLeavesItAlone) {
  auto* first = new YesNoGump("One", CloseBoxAction, CloseBoxAction, nullptr);
  AddGump(first, nullptr);
  auto* second = new YesNoGump("Two", CloseBoxAction, CloseBoxAction, nullptr);
  AddGump(second, nullptr);
  EXPECT_EQ(g_modalGump, second);
  first->destroy();
  EXPECT_EQ(g_modalGump, second);
}

TEST_F(BoxesTest, DraggingMovesTheBox) {
  auto* box = new YesNoGump("Drag", CloseBoxAction, CloseBoxAction, nullptr);
  AddGump(box, nullptr);
  const int x0 = box->x, y0 = box->y;
  box->onMouseDown(10, 10);
  box->onMouseDrag(30, 15);
  box->onMouseUp(30, 15);
  EXPECT_EQ(box->x, x0 + 20);
  EXPECT_EQ(box->y, y0 + 5);
}

TEST_F(BoxesTest, ALongQuestionIsClippedToItsBox) {
  std::string question;
  for (int i = 0; i < 40; ++i) question += "word ";
  auto* box = new YesNoGump(question, CloseBoxAction, CloseBoxAction, nullptr);
  AddGump(box, nullptr);
  const Bitmap16* picture = box->currentBitmap();
  ASSERT_NE(picture, nullptr);
  // Below the clip and right of it the picture is the box's plain colour.
  for (int y = 63; y < 75; ++y) {
    for (int x = 0; x < picture->width; ++x) ASSERT_EQ(picture->pixels[y * picture->width + x], datagen::kBoxColour);
  }
  for (int y = 0; y < 75; ++y) {
    for (int x = 148; x < picture->width; ++x) ASSERT_EQ(picture->pixels[y * picture->width + x], datagen::kBoxColour);
  }
  bool drew = false;
  for (int y = 30; y < 63; ++y) {
    for (int x = 33; x < 148; ++x) drew = drew || picture->pixels[y * picture->width + x] != datagen::kBoxColour;
  }
  EXPECT_TRUE(drew);
}

TEST_F(BoxesTest, SaveNoticeTakesEveryClickAndHasNoButton) {
  auto* box = new IGRSaveGump(u"Saving", nullptr);
  AddGump(box, nullptr);
  EXPECT_EQ(g_modalGump, box);
  EXPECT_EQ(box->firstChild, nullptr);
  EXPECT_EQ(GumpUnderPoint(5, 5, nullptr, true), box);
  box->onRightMouseUp(0, 0);
  EXPECT_TRUE(IsValidObject(box, __FILE__, __LINE__));
}

}  // namespace
}  // namespace logintest
