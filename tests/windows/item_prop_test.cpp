// The property popup: when each mode shows it, how long "Single Click" keeps it, and how its own
// buttons and clicks move between the modes.
#include "datagen/scene_graphics.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "windows/item_prop_gump.h"
#include "world/property_lists.h"
#include "world/world_fixture.h"

namespace {

using G = datagen::SceneGraphics;
constexpr uint32_t kListedItem = 0x40000801;

class ItemPropTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Without this flag the popup stays folded even when a list is stored, as the last test shows
    // by clearing it.
    SetCharacterListFlags(0x20);
    ResetPropertyLists();
    groundItem(kListedItem, G::kPile);
    // One stored list of four properties; the count sets how long a clicked popup stays up.
    for (uint32_t cliloc : {1023962u, 1061170u, 1060658u, 1042971u}) StorePropertyList(kListedItem, 1, cliloc, u"");
    g_mouseDownSerial = 0;
    g_leftButtonDown = g_rightButtonDown = false;
  }
  void TearDown() override {
    DestroyAllGumps();
    ResetPropertyLists();
    SetCharacterListFlags(0);
    // The mode and icon options are globals that outlive a test, so both are put back here.
    g_itemPropsMode = 2;
    g_optItemPropsIcon = 0;
    WorldTest::TearDown();
  }
  // A folded popup still exists as a gump, so a non-null pointer alone doesn't mean it shows.
  static bool shown() { return g_itemPropGump != nullptr && !g_itemPropGump->folded(); }
  static void mode(int m) {
    g_itemPropsMode = m;
    CreateItemPropGump();
  }
  // Moves the test clock, then runs one hover update; time passes only through here, so successive
  // steps add up.
  static void step(uint32_t ms) {
    worldtest::g_now += ms;
    UpdateItemPropertiesHover();
  }
};

TEST_F(ItemPropTest, HoverModesWaitFourHundredMilliseconds) {
  for (int m : {0, 2}) {
    SCOPED_TRACE(m);
    mode(m);
    ShowItemProperties(kListedItem, false, false);
    step(399);
    EXPECT_FALSE(shown());
    // 399 + 2 = 401 ms, just past the wait.
    step(2);
    EXPECT_TRUE(shown());
    EXPECT_EQ(ShownItemPropertiesSerial(), kListedItem);
    // The hover ends: the popup folds.
    HideItemProperties();
    EXPECT_FALSE(shown());
    // The next mode starts with a new popup and no hover left over.
    DestroyAllGumps();
  }
}

TEST_F(ItemPropTest, ClickAndHoverRequestsActOnlyInTheirModes) {
  mode(3);
  ShowItemProperties(kListedItem, false, false);
  step(1000);
  EXPECT_FALSE(shown());
  // The second argument marks a click: mode 3 ignored the hover for a full second but answers this
  // at once, without a step.
  ShowItemProperties(kListedItem, true, false);
  EXPECT_TRUE(shown());
  DestroyAllGumps();
  mode(1);
  ShowItemProperties(kListedItem, true, false);
  EXPECT_EQ(ShownItemPropertiesSerial(), 0u);
  // Mode 1 shows on hover with no wait, so no step is needed.
  ShowItemProperties(kListedItem, false, false);
  EXPECT_TRUE(shown());
  EXPECT_EQ(ShownItemPropertiesSerial(), kListedItem);
}

TEST_F(ItemPropTest, SingleClickHidesAfterItsTimeEvenWhileHovered) {
  mode(3);
  ShowItemProperties(kListedItem, true, false);
  ASSERT_TRUE(shown());
  // Four properties: 3000 + 4 x 500 ms.
  step(4999);
  HideItemProperties();
  EXPECT_TRUE(shown());
  // 4999 + 2 = 5001 ms, past the 5000 ms limit; the end of the hover at 4999 had not folded it.
  step(2);
  EXPECT_FALSE(shown());
}

TEST_F(ItemPropTest, ClosingAlwaysUpSwitchesToFollowMouse) {
  mode(1);
  ShowItemProperties(kListedItem, false, false);
  ASSERT_TRUE(shown());
  ASSERT_NE(g_itemPropGump->closeButton, nullptr);
  EXPECT_TRUE(g_itemPropGump->closeButton->active);
  g_itemPropGump->closeButton->onMouseDown(2, 2);
  g_itemPropGump->closeButton->onMouseUp(2, 2);
  EXPECT_FALSE(shown());
  EXPECT_EQ(g_itemPropsMode, 2);
}

TEST_F(ItemPropTest, ADoubleClickOnTheFoldedPopupCyclesTheMode) {
  struct Case {
    int from, to;
  };
  // Each double click adds one to the mode, and 3 wraps round to 0.
  for (const Case c : {Case{3, 0}, Case{0, 1}, Case{2, 3}}) {
    SCOPED_TRACE(c.from);
    mode(c.from);
    ASSERT_TRUE(g_itemPropGump->folded());
    // The clock stands still between the two clicks, so they pair as a double click.
    g_itemPropGump->onMouseDown(1, 1);
    g_itemPropGump->onMouseUp(1, 1);
    g_itemPropGump->onMouseDown(1, 1);
    g_itemPropGump->onMouseUp(1, 1);
    EXPECT_EQ(g_itemPropsMode, c.to);
    DestroyAllGumps();
  }
}

TEST_F(ItemPropTest, NothingShowsWithoutPropertyLists) {
  // The list from SetUp is still stored; only the flag goes, and the same click that shows the
  // popup elsewhere now does nothing.
  SetCharacterListFlags(0);
  mode(3);
  ShowItemProperties(kListedItem, true, false);
  EXPECT_FALSE(shown());
}

}  // namespace
