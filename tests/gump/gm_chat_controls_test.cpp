// The GM chat window's own frame strip, log and scroll bar, beside their twins.
#include "gump/gm_chat_controls.h"

#include "base/strings.h"
#include "gump/control_fixture.h"
#include "gump/gump_manager.h"
#include "gump/gump_text.h"
#include "settings/options.h"

namespace gumptest {
namespace {

using GmChatControlsTest = ControlTest;

// An ordinary strip falls back on the tooltip of its window, while the GM chat strip answers with
// an empty text until it has an id of its own.
TEST_F(GmChatControlsTest, AStripWithoutATooltipOfItsOwnShowsNoneOfItsWindow) {
  WideString text(u"Chat window");
  SetGumpStringLookup([&](const char* file, int32_t index) -> const WideString* {
    return std::string(file) == "gt_0000" && index == 40 ? &text : nullptr;
  });
  auto* window = new ParentGump(0, 0, 200, 200);
  window->tooltipTextId = 40;
  auto* twin = new FrameStrip(window);
  auto* strip = new GmChatFrameStrip(window);
  EXPECT_EQ(twin->getTooltipText(1, 1), u"Chat window");
  EXPECT_EQ(strip->getTooltipText(1, 1), u"");
  strip->tooltipTextId = 40;
  EXPECT_EQ(strip->getTooltipText(1, 1), u"Chat window");
}

// The two questions exclude each other here: a GM chat part is no panel, and the ordinary log is a
// panel but no GM chat part.
TEST_F(GmChatControlsTest, MassClosesTellTheGmChatPartsFromPanels) {
  auto* log = new GmChatTextLog(nullptr, 1, 0, 10, 0, 0);
  auto* bar = new GmChatScrollBar(nullptr);
  auto* strip = new GmChatFrameStrip(nullptr);
  auto* twin = new TextLogControl(nullptr, 1, 0, 10, 0, 0);
  for (Gump* g : {static_cast<Gump*>(log), static_cast<Gump*>(bar), static_cast<Gump*>(strip)}) {
    EXPECT_TRUE(g->isGMChatPart());
    EXPECT_FALSE(g->isPanelGump());
  }
  EXPECT_TRUE(twin->isPanelGump());
  EXPECT_FALSE(twin->isGMChatPart());
}

TEST_F(GmChatControlsTest, TheLogSpacesWordsBySixWhateverTheSetting) {
  const int saved = g_optChatSpaceWidth;
  g_optChatSpaceWidth = 10;
  auto* window = new ParentGump(0, 0, 400, 200);
  auto* log = new GmChatTextLog(window, 0, 0, 10, 0, 0);
  auto* twin = new TextLogControl(window, 0, 0, 10, 0, 0);
  log->setGeometry(0, 0, 300, 100);
  twin->setGeometry(0, 100, 300, 100);
  log->addLine(u"a a a", 902, 0, -1, -1, nullptr);
  twin->addLine(u"a a a", 902, 0, -1, -1, nullptr);
  // The line "a a a" has two spaces, each 10 wide in the ordinary log and 6 in the GM chat log, so
  // the widths differ by 8.
  EXPECT_EQ(twin->lastLineWidth() - log->lastLineWidth(), 2 * (10 - 6));
  // The setting is a global that outlives the test, so it is put back.
  g_optChatSpaceWidth = saved;
}

TEST_F(GmChatControlsTest, TheBarIsTwoColumnsWiderThanItsTrack) {
  auto* window = new ParentGump(0, 0, 400, 200);
  auto* twin = new ScrollBarControl(window);
  auto* bar = new GmChatScrollBar(window);
  twin->setGeometry(0, 0, 100);
  bar->setGeometry(50, 0, 100);
  // A track of width 0 would let the comparison below pass without proving anything.
  ASSERT_GT(twin->width, 0);
  EXPECT_EQ(bar->width, twin->width + 2);
  const Bitmap16* b = bar->currentBitmap();
  ASSERT_NE(b, nullptr);
  // The two extra columns lie at the right edge and stay 0 in every row.
  for (int row = 0; row < b->height; ++row) {
    EXPECT_EQ(b->pixels[static_cast<size_t>(row) * b->width + b->width - 1], 0);
    EXPECT_EQ(b->pixels[static_cast<size_t>(row) * b->width + b->width - 2], 0);
  }
}

}  // namespace
}  // namespace gumptest
