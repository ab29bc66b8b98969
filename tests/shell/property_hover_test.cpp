// The property popup where the pointer rests, as a user sees it on a server with property lists:
// the pointer resting on an object of the world for the hover time, a list arriving from the
// server for the object shown, the mode changed by the settings, and "Single Click" asking for a
// ground object's list only when it is clicked. Seen as the popup's pixels and the requests sent.
#include "base/strings.h"
#include "datagen/cliloc.h"
#include "gump/html_document.h"
#include "l10n/cliloc.h"
#include "settings/config_file.h"
#include "settings/config_keys.h"
#include "settings/features.h"
#include "net/connection.h"
#include "settings/options.h"
#include "shell/world_pointer_fixture.h"
#include "support/screen_text.h"
#include "support/world_extras.h"
#include "windows/item_prop_gump.h"
#include "world/property_lists.h"

namespace pointer_test {
namespace {

using testsupport::MobileFields;
using testsupport::MobileUpdateMessage;
using testsupport::PropertyLine;
using testsupport::PropertyListMessage;
using testsupport::PropertyRevisionMessage;
using testsupport::HtmlTextPicture;
using testsupport::PresentedScreen;

constexpr uint32_t kRevision = 7;

class PropertyHoverTest : public WorldPointerTest {
 protected:
  void SetUp() override {
    WorldPointerTest::SetUp();
    m_fonts.reset();  // the loops below set the fixture up again without tearing it down
    m_fonts = std::make_unique<testsupport::SampleUnicodeFonts>();
    SetCharacterListFlags(0x20);
    ResetPropertyLists();
    g_loginConfirmed = true;
    g_optItemPropsIcon = 0;
    setMode("Follow Mouse");
    CreateItemPropGump();  // as entering the world does
  }
  void TearDown() override {
    DestroyAllGumps();
    ResetPropertyLists();
    SetCharacterListFlags(0);
    g_loginConfirmed = false;
    setMode("Follow Mouse");
    g_optItemPropsIcon = 1;
    g_batchPropertyRequests = false;
    DestroyMegaCliloc();
    m_fonts.reset();
    WorldPointerTest::TearDown();
  }
  // The options take a mode as the macros and the stored settings give it.
  static void setMode(const char* name) { SetStringOption(WideString(u"ItemPropsMode"), WideString(name)); }
  void serveList(uint32_t serial) {
    handle(PropertyListMessage(serial, kRevision, {{1042971, u"reagents"}, {1060658, u"weight\t5"}, {1061170, u"10"}}));
  }
  // The popup's ink below the pointer, where "Follow Mouse" places it (beside it, 10 pixels lower).
  int popupInkBelowPointer() const {
    return windowInkIn(Rect{0, m_pointer[1] + 1, g_backBufferSize.width, g_backBufferSize.height});
  }
  static int inkOnScreen() { return windowInkIn(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}); }
  // The rows of the screen that show the popup's ink.
  int popupRows() const {
    int rows = 0;
    for (int y = 0; y < g_backBufferSize.height; ++y) rows += windowInkIn(Rect{0, y, g_backBufferSize.width, y + 1}) > 0;
    return rows;
  }

  std::unique_ptr<testsupport::SampleUnicodeFonts> m_fonts;
};

TEST_F(PropertyHoverTest, RestingOnAnObjectShowsItsPopupBesideThePointerAndLeavingHidesIt) {
  struct Case {
    const char* name;
    uint32_t serial;
    bool mobile;
  };
  for (const Case& c : {Case{"a movable item", kPile, false}, Case{"a character", kMobile, true}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    serveList(c.serial);
    c.mobile ? pointAt(mobileX, mobileY) : pointAt(kPileX, kPileY);
    tick(33);  // the pointer comes to rest
    tick(399);
    EXPECT_EQ(popupInkBelowPointer(), 0) << "not before the hover time";
    tick(1);
    EXPECT_GT(popupInkBelowPointer(), 0);
    EXPECT_EQ(windowInkIn(Rect{0, 0, g_backBufferSize.width, m_pointer[1] + 1}), 0) << "nothing above the pointer";
    pointAt(400, 400);  // bare ground
    tick(33);
    EXPECT_EQ(inkOnScreen(), 0) << "hidden once the pointer left";
    TearDown();
  }
  SetUp();
}

TEST_F(PropertyHoverTest, AListArrivingForTheShownObjectFillsItsPopup) {
  pointAt(kPileX, kPileY);
  tick(33);
  tick(401);
  ASSERT_GT(popupInkBelowPointer(), 0) << "shown with no list yet";
  const int bare = popupRows();
  serveList(kPile);
  EXPECT_GT(popupRows(), bare) << "the lines of the list are laid out";
}

TEST_F(PropertyHoverTest, TheSettingsModeClosesTheAlwaysUpPopupAndMovesTheRequestQueue) {
  // "Always Up" stands at the saved place and shows what was hovered.
  serveList(kPile);
  setMode("Always Up");
  pointAt(kPileX, kPileY);
  tick(33);
  const Rect saved{g_itemPropX, g_itemPropY, g_itemPropX + 60, g_itemPropY + 60};
  ASSERT_GT(windowInkIn(saved), 0);
  // The configuration names another mode: the popup closes.
  ApplyConfigValue(kCfgItemPropsMode, "Follow Mouse", true);
  pointAt(400, 400);
  tick(33);
  EXPECT_EQ(windowInkIn(saved), 0);

  // A revision announced for an object on the ground queues a request; "Single Click" holds it back
  // until the object is clicked, another mode sends it.
  handle(PropertyRevisionMessage(kPile, kRevision + 1));
  setMode("Single Click");
  sent.clear();
  RequestPendingPropertyLists();
  EXPECT_TRUE(sentWithId(0xD6).empty());
  setMode("Follow Mouse");
  RequestPendingPropertyLists();
  EXPECT_EQ(sentWithId(0xD6), (std::vector<Bytes>{Bytes{0xD6, 0, 7, 0x40, 0, 7, 0}}));
}

TEST_F(PropertyHoverTest, SingleClickAsksForAGroundObjectsListWhenClickedAndThenShowsIt) {
  setMode("Single Click");
  handle(PropertyRevisionMessage(kPile, kRevision));
  RequestPendingPropertyLists();
  EXPECT_TRUE(sentWithId(0xD6).empty()) << "a ground object's list waits for a click";
  click(kPileX, kPileY);
  tick(kDoubleClickMs + 1);
  RequestPendingPropertyLists();
  EXPECT_EQ(sentWithId(0xD6), (std::vector<Bytes>{Bytes{0xD6, 0, 7, 0x40, 0, 7, 0}}));
  EXPECT_TRUE(sentWithId(0x09).empty()) << "no look request where lists serve";
  serveList(kPile);
  pointAt(400, 400);
  tick(33);
  EXPECT_EQ(inkOnScreen(), 0);
  click(kPileX, kPileY);
  tick(kDoubleClickMs + 1);
  EXPECT_GT(inkOnScreen(), 0) << "the second click shows it";
}

// The popup as the player reads it, whether the pointer rests on the object or clicks it: the
// title, the list's first line, in the colour of the object's notoriety (an item's is yellow), and
// the lines of the body below it in white, the last one whole.
TEST_F(PropertyHoverTest, ThePopupShowsItsTitleInTheObjectsColourAndItsBodyWhole) {
  struct Case {
    const char* name;
    const char* mode;
    uint32_t serial;
    int notoriety;  // -1: an item
    uint16_t colour;
  };
  const Case cases[] = {
      {"an item the pointer rests on", "Follow Mouse", kPile, -1, 0x7FE0},
      {"an item clicked", "Single Click", kPile, -1, 0x7FE0},
      {"an innocent the pointer rests on", "Follow Mouse", kMobile, 1, 0x03FF},
      {"a murderer clicked", "Single Click", kMobile, 6, 0x5C00},
      {"an enemy the pointer rests on", "Follow Mouse", kMobile, 5, 0x7DE0},
      {"a grey clicked", "Single Click", kMobile, 3, 0x5AD6},
      {"a mobile of no notoriety clicked", "Single Click", kMobile, 0, 0x7FE0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PresentedScreen screen;
    CreateMegaCliloc();
    const Bytes texts = datagen::ClilocBytes({{1042971, "~1_NOTHING~"},
                                              {1060658, "~1_val~: ~2_val~"},
                                              {1038021, "blessed"},
                                              {1050043, "crafted by ~1_NAME~"}});
    GetMegaCliloc()->loadBytes(texts.data(), texts.size());
    setMode(c.mode);
    if (c.notoriety >= 0) {
      handle(MobileUpdateMessage(
          MobileFields{kMobile, 0x190, uint16_t(worldtest::kPlayerX + 3), uint16_t(worldtest::kPlayerY - 3), 0, 0, 0, 0,
                       uint8_t(c.notoriety)}));
    }
    handle(PropertyListMessage(c.serial, kRevision,
                               {{1042971, u"black pearl"}, {1060658, u"weight\t5"}, {1038021, u""},
                                {1050043, u"someone"}}));
    const int x = c.notoriety >= 0 ? mobileX : kPileX, y = c.notoriety >= 0 ? mobileY : kPileY;
    if (std::string(c.mode) == "Single Click") {
      click(x, y);
      tick(kDoubleClickMs + 1);
    } else {
      pointAt(x, y);
      tick(33);
      tick(401);
    }
    ASSERT_NE(ShownItemPropertiesSerial(), 0u);
    const ItemPropGump* popup = g_itemPropGump;
    screen.take();
    const int left = popup->x + 4, right = popup->x + popup->width - 4, textWidth = right - left;
    EXPECT_TRUE(screen.showsWhole(HtmlTextPicture(u"Black Pearl", textWidth, c.colour),
                                  Rect{left, popup->y + 4, right, popup->y + 28}))
        << "the title";
    // Below the title band the body repeats the name, then the three other lines.
    const int lastLine = popup->y + 20 + 3 * kHtmlLineHeight;
    EXPECT_TRUE(screen.showsWhole(HtmlTextPicture(u"Crafted By Someone", textWidth, 0x7FFF),
                                  Rect{left, lastLine, right, lastLine + kHtmlLineHeight}))
        << "the body's last line";
    TearDown();
  }
  SetUp();
}

// A line whose last argument the server left empty, ended by its TAB ("3\t": an amount and an empty
// name), reads with that argument as nothing: the popup shows the amount, and the other line its label,
// not a text that says an argument is missing.
TEST_F(PropertyHoverTest, AnEmptyLastArgumentReadsAsNothing) {
  PresentedScreen screen;
  CreateMegaCliloc();
  const Bytes texts = datagen::ClilocBytes({{1050039, "~1_NUMBER~ ~2_ITEMNAME~"}, {1060658, "~1_val~: ~2_val~"}});
  GetMegaCliloc()->loadBytes(texts.data(), texts.size());
  handle(PropertyListMessage(kPile, kRevision, {{1050039, u"3\t"}, {1060658, u"weight\t"}}));
  pointAt(kPileX, kPileY);
  tick(33);
  tick(401);
  ASSERT_EQ(ShownItemPropertiesSerial(), kPile);
  const ItemPropGump* popup = g_itemPropGump;
  screen.take();
  const int left = popup->x + 4, right = popup->x + popup->width - 4, textWidth = right - left;
  EXPECT_TRUE(screen.showsWhole(HtmlTextPicture(u"3", textWidth, 0x7FE0),
                                Rect{left, popup->y + 4, right, popup->y + 28}))
      << "the title";
  // Below the title band the body repeats the name, then the other line.
  const int line = popup->y + 20 + kHtmlLineHeight;
  EXPECT_TRUE(screen.showsWhole(HtmlTextPicture(u"Weight:", textWidth, 0x7FFF),
                                Rect{left, line, right, line + kHtmlLineHeight}))
      << "the body's line";
}

}  // namespace
}  // namespace pointer_test
