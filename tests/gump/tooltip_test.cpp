/*
 * Checks how a tooltip turns its text into HTML and lays it out. The tests build a TooltipGump
 * directly and read back its markup, its text control and its measured size; one repeats the width
 * search with MeasureHtml to get the expected layout. The font setting is global and shapes both
 * the markup and the layout, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include "gump/control_fixture.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "gump/tooltip.h"
#include "settings/options.h"
#include "graphics/back_buffer.h"

namespace gumptest {
namespace {

class TooltipTest : public ControlTest {
 protected:
  void TearDown() override {
    // The font setting outlives a test; without this, the loop that ends on font 2 would change
    // the markup and sizes later tests see.
    SetToolTipFont(1);
    ControlTest::TearDown();
  }
};

TEST_F(TooltipTest, TheFontSettingChoosesTheSize) {
  struct Case {
    int font;
    const char16_t* html;
  } cases[] = {{0, u"<CENTER><BASEFONT SIZE 7>Pack</CENTER>"},
               {1, u"<CENTER><BASEFONT SIZE 4>Pack</CENTER>"},
               {2, u"<CENTER><BASEFONT SIZE 1>Pack</CENTER>"}};
  for (const Case& c : cases) {
    SetToolTipFont(c.font);
    auto* tip = new TooltipGump(10, 20, u"Pack");
    EXPECT_EQ(tip->html(), c.html);
    EXPECT_EQ(g_gumpListHead, tip);
    EXPECT_EQ(tip->x, 10);
    EXPECT_EQ(tip->textControl->parent, tip);
    EXPECT_EQ(tip->textControl->x, 2);
    EXPECT_EQ(tip->textControl->width, tip->width - 4);
    tip->destroy();
  }
}

TEST_F(TooltipTest, LongTextsAreShownAsGivenAndCut) {
  const std::u16string thousand(1000, u'a');
  EXPECT_EQ(TooltipHtml(thousand, 1), thousand);
  // At 999 characters the text still gets its markup; from 1000 on it is returned unwrapped.
  EXPECT_EQ(TooltipHtml(thousand.substr(1), 1).substr(0, 8), u"<CENTER>");
  auto* tip = new TooltipGump(0, 0, std::u16string(3000, u'b'));
  EXPECT_EQ(tip->text().size(), kTooltipTextLimit);
}

TEST_F(TooltipTest, TheWidthGrowsUntilTwiceTheHeight) {
  auto* tip = new TooltipGump(0, 0, u"Pack");
  HtmlDocument document(tip->html(), 0, g_optToolTipTextColor);
  // The chosen trial: the first of 65, 81, ... whose quotient by the height exceeds 1.6.
  int chosen = 65, w = 0, h = 0;
  for (;; chosen += 16) {
    MeasureHtml(&document, chosen, &w, &h);
    // Both operands are ints, so the quotient is whole and must reach 2 to pass 1.6. With a height
    // of 40, 65 / 40 gives 1 and the search goes on; 81 / 40 gives 2 and it stops.
    if (chosen / (h == 0 ? 1 : h) > 1.6) break;
  }
  EXPECT_EQ(tip->layoutWidth, chosen);
  EXPECT_EQ(tip->width, w + 6);
  EXPECT_EQ(tip->height, h + 2);
  EXPECT_EQ(tip->backgroundRect.right, tip->width);
}

TEST_F(TooltipTest, ATextOfManyLineBreaksStopsAtTheScreensWidth) {
  std::u16string text;
  for (int i = 0; i < 200; ++i) text += u"x<BR>";
  auto* tip = new TooltipGump(0, 0, text);
  EXPECT_GT(tip->height, 2 * 100);
  // Twice that height is far past the screen: the search stops at its width.
  EXPECT_GE(tip->layoutWidth, g_backBufferSize.width);
  EXPECT_LT(tip->layoutWidth, g_backBufferSize.width + 16);
}

TEST_F(TooltipTest, TheTooltipGoesWhenLeftOrRightClicked) {
  auto* tip = new TooltipGump(100, 100, u"Pack");
  tip->onMouseLeave();
  EXPECT_FALSE(IsValidObject(tip, __FILE__, __LINE__));
  auto* other = new TooltipGump(100, 100, u"Pack");
  other->onRightMouseUp(0, 0);
  EXPECT_FALSE(IsValidObject(other, __FILE__, __LINE__));
}

}  // namespace
}  // namespace gumptest
