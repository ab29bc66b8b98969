/*
 * Checks the rules shared by gumps: positions along the parent chain, hit tests, moving and
 * clamping, the order of the top-level list, focus, lookup by object, timed texts, name plates and
 * tooltips. Scripted gumps link themselves into the list when constructed, the newest in front,
 * and write to a shared log, while other kinds are handed to AddGump. Most tests set up a few
 * gumps and run a table of cases through one function. Time comes from s_now, which the tests
 * advance by hand.
 */
#include <gtest/gtest.h>

#include "datagen/fonts.h"
#include "graphics/fonts.h"

#include "graphics/back_buffer.h"
#include "gump/button_gump.h"
#include "gump/gump_fixture.h"
#include "gump/gump_manager.h"
#include "gump/gump_text.h"
#include "platform/keys.h"
#include "text/bark_gump.h"
#include "windows/container_gump.h"
#include "windows/name_plate_gump.h"
#include "windows/options_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/shop_gump.h"
#include "windows/status_gump.h"

namespace gumptest {
namespace {

using Log = std::vector<std::string>;

class GumpBaseTest : public GumpTest {};

// The field's own offsets sum to 100 + 10 + 1 = 111 and 50 + 20 + 2 = 72. One relative gump
// anywhere above it adds the game area's (30, 40), giving (141, 112), and a second relative gump
// must not add it again. The conversion to local coordinates has to undo exactly the same sum,
// hence the return to (0, 0).
TEST_F(GumpBaseTest, PositionsAddUpTheChainAndTheGameAreaOnce) {
  g_gameAreaPosition = {30, 40};
  auto* window = new ScriptGump("W", 100, 50, 300, 300);
  auto* panel = new ScriptGump("P", 10, 20, 100, 100, window);
  auto* field = new ScriptGump("F", 1, 2, 10, 10, panel);
  struct Case {
    bool windowRelative, panelRelative;
    int x, y;
  } cases[] = {{false, false, 111, 72}, {true, false, 141, 112}, {true, true, 141, 112}, {false, true, 141, 112}};
  for (const Case& c : cases) {
    window->relative = c.windowRelative;
    panel->relative = c.panelRelative;
    int x = 0, y = 0;
    GetGumpAbsolutePosition(field, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    ToGumpLocalPosition(field, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
}

// A child that is passed over leaves the window itself as the answer, while a point outside the
// window gives null. Page 0 children are found on any page, here while page 1 is shown. The button
// belongs to the minimized form, so it is found only once the window's minimized flag equals its
// minimizedView.
TEST_F(GumpBaseTest, ChildAtSkipsOtherPagesInactiveChildrenAndButtonsOfTheOtherForm) {
  auto* window = new ScriptGump("W", 0, 0, 200, 200);
  window->page = 1;
  auto* other = new ScriptGump("page2", 10, 10, 20, 20, window);
  other->page = 2;
  auto* inactive = new ScriptGump("off", 40, 10, 20, 20, window);
  inactive->active = false;
  auto* button = new ButtonGump(70, 10, 89, 29, 0, kPushButton, 0, nullptr, 0);
  AddGump(button, window);
  button->minimizedView = 1;
  auto* shown = new ScriptGump("page1", 100, 10, 20, 20, window);
  shown->page = 1;
  auto* always = new ScriptGump("page0", 130, 10, 20, 20, window);
  struct Case {
    int x, y;
    Gump* answer;
  } cases[] = {{15, 15, window}, {45, 15, window}, {75, 15, window}, {105, 15, shown}, {135, 15, always},
               {250, 15, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(window->childAt(c.x, c.y, nullptr), c.answer) << c.x;
  window->minimized = 1;
  EXPECT_EQ(window->childAt(75, 15, nullptr), button);
  EXPECT_EQ(window->childAt(105, 15, shown), window) << "the excluded child is passed over";
}

// The screen is 640 by 480. A gump 200 wide may go left to -150 or right to 590, which leaves 50
// pixels visible either way. One narrower than 50 can't leave that much, so it stops at 0 and
// remains wholly visible. Height follows the same rule: 100 high stops at -50 above and 430 below.
TEST_F(GumpBaseTest, MovesKeepFiftyPixelsOnTheScreen) {
  struct Case {
    int width, dx, dy, x, y;
  } cases[] = {{30, -500, 0, 0, 100}, {200, -500, 0, -150, 100}, {200, 1000, 0, 590, 100},
               {200, 0, -900, 100, -50}, {30, 0, 900, 100, 430}};
  for (const Case& c : cases) {
    auto* g = new ScriptGump("G", 100, 100, c.width, 100);
    MoveGumpBy(g, c.dx, c.dy, 1, 1);
    EXPECT_EQ(g->x, c.x) << c.width << " " << c.dx;
    EXPECT_EQ(g->y, c.y) << c.width << " " << c.dy;
    // The fourth argument is 0 here, so the call changes nothing, although the place asked for
    // would be allowed.
    MoveGumpBy(g, 5, 5, 0, 1);
    EXPECT_EQ(g->x, c.x) << "only the root of a move moves";
    g->destroy();
  }
}

// The text follows the shift that really happened, not the one asked for. The window wants x -500
// but is stopped at -50, a shift of -150, so the text goes from 120 to -30. Vertically nothing is
// stopped and both move by 10.
TEST_F(GumpBaseTest, MovingCarriesAnchoredTexts) {
  auto* window = new ScriptGump("W", 100, 100, 100, 100);
  BarkGump* text = BarkGump::create(nullptr, "hello", 0, 3, 0, 0);
  text->anchor = window;
  text->x = 120;
  text->y = 90;
  MoveGumpTo(window, -500, 110, 1, 1);
  EXPECT_EQ(window->x, -50);
  EXPECT_EQ(text->x, 120 - 150);
  EXPECT_EQ(text->y, 100);
}

// A window a server placed at the ends of the 32-bit range, moved on past them, stops at the end it
// was moving towards, and kept on the screen it comes in from that side; its overhead text moves with
// it as far as it can.
TEST_F(GumpBaseTest, MovesPastTheIntegerLimitsStopAtThem) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    int start;
    bool to;  // MoveGumpTo (start + amount taken wide as the target) rather than MoveGumpBy
    int64_t amount;
    int keepOnScreen;
    int wantX, wantY;
    int textX, textY;  // the text starts 20 pixels from the window, towards 0
  };
  // In the first row the window moves 10 before it hits the limit, so the text goes from kMax - 30
  // to kMax - 20. From one end to the other the shift itself exceeds 32 bits and has to be
  // computed wider; the text would land 20 beyond the limit and stops there as well.
  const Case cases[] = {
      {"on past the largest", kMax - 10, false, 100, 0, kMax, kMax, kMax - 20, kMax - 20},
      {"on past the largest, kept on the screen", kMax - 10, false, 100, 1, 640 - 50, 480 - 50, 570, 410},
      {"on past the smallest", kMin + 10, false, -100, 0, kMin, kMin, kMin + 20, kMin + 20},
      {"on past the smallest, kept on the screen", kMin + 10, false, -100, 1, -150, -150, -130, -130},
      {"from the smallest to a plain place", kMin + 10, true, 100, 0, 100, 100, 120, 120},
      {"from the smallest to the largest", kMin + 10, true, kMax, 0, kMax, kMax, kMax, kMax},
      {"from the largest to the smallest", kMax - 10, true, kMin, 0, kMin, kMin, kMin, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* window = new ScriptGump("W", c.start, c.start, 200, 200);
    BarkGump* text = BarkGump::create(nullptr, "hello", 0, 3, 0, 0);
    text->anchor = window;
    text->x = text->y = c.start > 0 ? c.start - 20 : c.start + 20;
    if (c.to) {
      // Here the amount is the target itself, not a distance from the start.
      MoveGumpTo(window, static_cast<int>(c.amount), static_cast<int>(c.amount), 1, c.keepOnScreen);
    } else {
      MoveGumpBy(window, static_cast<int>(c.amount), static_cast<int>(c.amount), 1, c.keepOnScreen);
    }
    EXPECT_EQ(window->x, c.wantX);
    EXPECT_EQ(window->y, c.wantY);
    EXPECT_EQ(text->x, c.textX);
    EXPECT_EQ(text->y, c.textY);
    text->destroy();
    window->destroy();
  }
}

// The options gump is built as 10 by 10 yet stops at x 140 and y 80, so it is clamped as 500 by
// 400 (640 - 500 and 480 - 400). The scripted gump uses its own 300 by 300 and stops at 340 and
// 180. The upper limits are uneven: x may reach 0, but a y of -5 comes back as 20.
TEST_F(GumpBaseTest, ClampingUsesTheSizeOfTheKind) {
  auto* options = new OptionsGump(0, 0, 0, nullptr, 1, 10, 10);
  AddGump(options, nullptr);
  // A gump without an art of its own is kept on the screen by its own size.
  auto* plain = new ScriptGump("P", 0, 0, 300, 300);
  struct Case {
    Gump* gump;
    int x, y, wantX, wantY;
  } cases[] = {{options, 300, -5, 140, 20}, {options, -10, 300, 0, 80}, {plain, 700, -5, 340, 20},
               {plain, -3, 500, 0, 180}};
  for (const Case& c : cases) {
    c.gump->x = c.x;
    c.gump->y = c.y;
    ClampGumpToScreen(c.gump);
    EXPECT_EQ(c.gump->x, c.wantX);
    EXPECT_EQ(c.gump->y, c.wantY);
  }
}

// The anchored text must stay directly in front of its window. After the first call the window is
// therefore second in the list, and raising it again must not lift it over its own text.
TEST_F(GumpBaseTest, BringingToFrontRaisesAnchoredTextsEvenWhenAlreadyFirst) {
  auto* window = new ScriptGump("W", 0, 0, 100, 100);
  BarkGump* text = BarkGump::create(nullptr, "hi", 0, 3, 0, 0);
  text->anchor = window;
  auto* other = new ScriptGump("O", 0, 0, 100, 100);
  window->bringToFront(1);
  EXPECT_EQ(g_gumpListHead, text);
  EXPECT_EQ(text->next, window);
  EXPECT_EQ(window->next, other);
  window->bringToFront(1);
  EXPECT_EQ(g_gumpListHead, text);
}

// A point on the text's ink (the hit test is per pixel: the gaps between glyphs are transparent).
void InkPoint(const Gump* text, int& x, int& y) {
  // Scans row by row from the text's absolute corner and returns the first painted pixel in screen
  // coordinates. The text therefore has to be placed and its font loaded before this is called.
  const Bitmap16& b = *text->layers[0].bitmap;
  GetGumpAbsolutePosition(text, x, y);
  for (int row = 0; row < b.height; ++row)
    for (int col = 0; col < b.width; ++col)
      if (b.pixels[static_cast<size_t>(row) * b.width + col] != 0) {
        x += col;
        y += row;
        return;
      }
  ADD_FAILURE() << "the text has no ink";
}

// With the last argument true, the text over the tree is passed over and the world gump behind it
// is found, while the texts over the mobile and the corpse still answer. With false the tree's
// text answers too.
TEST_F(GumpBaseTest, TheModalGumpAndOverheadTextsDecideWhatTheMouseFinds) {
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  // A local destructor frees the fonts however the test is left.
  struct FreeAfter {
    ~FreeAfter() { FreeFonts(); }
  } freeFonts;
  TestObject tree(1, false), mobile(2, true), corpse(3, false, true, true);
  auto* world = new ScriptGump("world", 0, 0, 640, 480);
  BarkGump* overTree = BarkGump::create(nullptr, "tree", 0, 3, 0, 0);
  overTree->owner = &tree;
  overTree->x = 10;
  BarkGump* overMobile = BarkGump::create(nullptr, "mobile", 0, 3, 0, 0);
  overMobile->owner = &mobile;
  overMobile->x = 200;
  BarkGump* overCorpse = BarkGump::create(nullptr, "corpse", 0, 3, 0, 0);
  overCorpse->owner = &corpse;
  overCorpse->x = 400;
  int tx = 0, ty = 0, mx = 0, my = 0, cx = 0, cy = 0;
  InkPoint(overTree, tx, ty);
  InkPoint(overMobile, mx, my);
  InkPoint(overCorpse, cx, cy);
  EXPECT_EQ(GumpUnderPoint(tx, ty, nullptr, true), world);
  EXPECT_EQ(GumpUnderPoint(tx, ty, nullptr, false), overTree);
  EXPECT_EQ(GumpUnderPoint(mx, my, nullptr, true), overMobile);
  EXPECT_EQ(GumpUnderPoint(cx, cy, nullptr, true), overCorpse);
  auto* box = new ScriptGump("box", 300, 300, 50, 50);
  // While a modal gump is set, a point outside it finds nothing, not even the world gump that
  // covers the screen.
  g_modalGump = box;
  EXPECT_EQ(GumpUnderPoint(tx, ty, nullptr, true), nullptr);
  EXPECT_EQ(GumpUnderPoint(310, 310, nullptr, true), box);
}

// Releasing the focus commits the edit, and an input control showing art 2444 goes back to 2443;
// other art is left alone, and so is 2444 on a gump that is no input control. While the gumps are
// closing there is neither commit nor art change, but the focus is still cleared.
TEST_F(GumpBaseTest, LosingTheFocusCommitsTheEdit) {
  auto* field = new ScriptGump("F", 0, 0, 10, 10);
  struct Case {
    bool input;
    int art, artAfter;
    bool closing;
    Log log;
  } cases[] = {{true, 2444, 2443, false, {"F commit"}}, {true, 2000, 2000, false, {"F commit"}},
               {false, 2444, 2444, false, {"F commit"}}, {true, 2444, 2444, true, {}}};
  for (const Case& c : cases) {
    g_log.clear();
    field->inputControl = c.input;
    field->artId = c.art;
    SetKeyboardFocus(field);
    g_gumpsClosing = c.closing;
    ReleaseKeyboardFocus();
    // Reset at once, or the later cases would run as if everything were still closing.
    g_gumpsClosing = false;
    EXPECT_EQ(field->artId, c.artAfter);
    EXPECT_EQ(g_log, c.log);
    EXPECT_EQ(g_keyboardFocusGump, nullptr);
  }
  auto* window = new ScriptGump("W", 0, 0, 10, 10);
  auto* child = new ScriptGump("C", 0, 0, 10, 10, window);
  SetKeyboardFocus(child);
  window->bringToFront(0);
  EXPECT_EQ(g_keyboardFocusGump, child) << "a child's focus survives its window rising";
  // Raising a gump that does not hold the focused child takes the focus away.
  field->bringToFront(0);
  EXPECT_EQ(g_keyboardFocusGump, nullptr);
}

// The flags choose the kind of window wanted, and without a flag the paperdoll and the shop are
// not answers: the horse then yields the inner gump, although that is nested in another window.
// The status gump is found by its serial, 12, since it was built without an object. Asking for the
// bag's paperdoll gives null instead of its container.
TEST_F(GumpBaseTest, FindingTheGumpOfAnObject) {
  TestObject bag(10, false, true), horse(11, true), gone(12, true);
  auto* container = new ContainerGump(0, 0, nullptr, &bag, 1, 10, 10, 9);
  AddGump(container, nullptr);
  auto* paperdoll = new PaperdollGump(0, 0, &horse, 10, 10, "", 0);
  AddGump(paperdoll, nullptr);
  auto* shop = new ShopGump(0, 0, &horse);
  AddGump(shop, nullptr);
  auto* window = new ScriptGump("W", 0, 0, 10, 10);
  auto* inner = new ScriptGump("inner", 0, 0, 5, 5, window);
  inner->owner = &horse;
  auto* status = new StatusGump(nullptr, true);
  status->ownerSerial = 12;
  AddGump(status, nullptr);
  struct Case {
    WorldObject* object;
    bool paperdoll, shopWanted, statusWanted;
    Gump* answer;
  } cases[] = {{&bag, false, false, false, container}, {&bag, true, false, false, nullptr},
               {&horse, true, false, false, paperdoll}, {&horse, false, true, false, shop},
               {&horse, false, false, false, inner},     {&gone, false, false, true, status},
               {nullptr, false, false, false, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(FindGumpForObject(c.object, c.paperdoll, c.shopWanted, g_gumpListHead, c.statusWanted), c.answer);
  }
  EXPECT_EQ(bag.containerGump, container);
}

// Young has not reached its 100 ms, but the window's callback closes it in the same update in
// which old expires. The walk must survive a gump vanishing beside the one being updated; the
// window alone may remain, with no stale next pointer.
TEST_F(GumpBaseTest, TimedTextsExpireEvenWhenTheyCloseEachOther) {
  BarkGump* old = BarkGump::create(nullptr, "old", 0, 3, 0, 0);
  old->duration = 100;
  s_now += 50;
  BarkGump* young = BarkGump::create(nullptr, "young", 0, 3, 0, 0);
  young->duration = 100;
  auto* window = new ScriptGump("W", 0, 0, 10, 10);
  window->onUpdate = [young] { young->destroy(); };
  s_now += 60;  // old is 110 ms old, young 60
  UpdateGumps();
  EXPECT_EQ(ShownBarkGumps().size(), 0u);
  EXPECT_EQ(g_gumpListHead, window);
  EXPECT_EQ(window->next, nullptr);
}

TEST_F(GumpBaseTest, NamePlatesStopAtAHundredAndGoWhenAKeyIsReleased) {
  std::vector<std::unique_ptr<TestObject>> mobiles;
  // The objects are held by pointer, so their addresses stay valid while the vector grows.
  for (uint32_t i = 0; i < 150; ++i) mobiles.push_back(std::make_unique<TestObject>(1000 + i, true));
  mobiles.push_back(std::make_unique<TestObject>(5000, true));
  // The visitor returns false when it wants no more objects, and the source must stop then. The
  // off-view object is offered first, so its missing plate can't be explained by the limit of 100.
  SetNamePlateSource([&](const NamePlateVisitor& visit) {
    // One object lies off the view and takes no plate.
    if (!visit(mobiles.back().get(), Rect{5000, 5000, 5010, 5010})) return;
    for (size_t i = 0; i + 1 < mobiles.size(); ++i) {
      if (!visit(mobiles[i].get(), Rect{int(i), 100, int(i) + 20, 140})) return;
    }
  });
  const platform::KeyModifiers both{true, true, false};
  platform::OverrideKeyModifiers(&both);
  ShowNamePlates(true);
  EXPECT_EQ(g_namePlates.size(), 100u);
  NamePlateGump* first = FindNamePlate(1000);
  ASSERT_NE(first, nullptr);
  // Mobile 1000 covers x 0 to 20, so its centre is 10; the plate is centred on that and its bottom
  // edge touches the object's top at y 100.
  EXPECT_EQ(first->x, 10 - NamePlateGump::kWidth / 2);  // centred over the object, 142 x 20
  EXPECT_EQ(first->y, 100 - NamePlateGump::kHeight);
  EXPECT_EQ(FindNamePlate(5000), nullptr);
  UpdateGumps();
  EXPECT_EQ(g_namePlates.size(), 100u);
  // Releasing one of the two held keys is enough to remove all plates at the next update.
  const platform::KeyModifiers ctrlOnly{true, false, false};
  platform::OverrideKeyModifiers(&ctrlOnly);
  UpdateGumps();
  EXPECT_TRUE(g_namePlates.empty());
  EXPECT_FALSE(g_namePlatesShown);
  EXPECT_EQ(g_gumpListHead, nullptr);
}

// In a 9 by 4 picture the pixel (8, 1) has index 1 * 9 + 8 = 17. Once the gump is widened to 20,
// the point (15, 1) would give index 24, a painted pixel of row 2, so x has to be checked against
// the bitmap's width before the index is formed.
TEST_F(GumpBaseTest, HitTestsNeverReadAMissingPictureAndUseTheBitmapsOwnWidth) {
  Gump* plain = new Gump(0, 0, 0, nullptr, 1, 30, 30);  // one layer, no bitmap
  AddGump(plain, nullptr);
  EXPECT_FALSE(plain->hitTest(5, 5));
  Gump* picture = PictureGump(0, 0, 9, 4, 0x1234);
  picture->layers[0].bitmap->pixels[size_t(1 * 9 + 8)] = 0;
  EXPECT_TRUE(picture->hitTest(7, 1));
  EXPECT_FALSE(picture->hitTest(8, 1)) << "row 1 read at the bitmap's width of 9";
  picture->currentLayer = 1;  // past the layer count
  EXPECT_FALSE(picture->hitTest(2, 2));
  picture->currentLayer = 0;
  picture->width = 20;  // the gump larger than its bitmap
  EXPECT_FALSE(picture->hitTest(15, 1));
}

// Without a tooltip id the art id picks the text. An id that is set wins even when it has no text:
// 41 gives an empty tooltip and does not fall back on art 40.
TEST_F(GumpBaseTest, TooltipTextsComeFromTheGumpTexts) {
  WideString text(u"Close");
  SetGumpStringLookup([&](const char* file, int32_t index) -> const WideString* {
    return std::string(file) == "gt_0000" && index == 40 ? &text : nullptr;
  });
  auto* g = new ScriptGump("G", 0, 0, 10, 10);
  EXPECT_EQ(g->getTooltipText(0, 0), u"");
  g->artId = 40;
  EXPECT_EQ(g->getTooltipText(0, 0), u"Close");
  g->tooltipTextId = 41;
  EXPECT_EQ(g->getTooltipText(0, 0), u"");
  g->tooltipTextId = 40;
  g->artId = -1;
  EXPECT_EQ(g->getTooltipText(0, 0), u"Close");
}

}  // namespace
}  // namespace gumptest

namespace gumptest {
namespace {

// Raising the shop puts its bill directly in front of it, ahead of the gump that was foremost.
// Each destroys the other, so closing has to work from both ends without running in a circle.
TEST_F(GumpBaseTest, AShopBringsItsBillAlongAndTheyCloseTogether) {
  TestObject vendor(3, true);
  auto* shop = new ShopGump(0, 0, &vendor);
  AddGump(shop, nullptr);
  Gump* bill = shop->bill();
  ASSERT_NE(bill, nullptr);
  new ScriptGump("front", 0, 0, 10, 10);
  shop->bringToFront(0);
  EXPECT_EQ(g_gumpListHead, bill);
  EXPECT_EQ(bill->next, shop);
  bill->destroy();
  EXPECT_FALSE(KZ_IS_VALID(shop)) << "closing the bill closes its shop";
  auto* again = new ShopGump(0, 0, &vendor);
  AddGump(again, nullptr);
  Gump* secondBill = again->bill();
  again->destroy();
  EXPECT_FALSE(KZ_IS_VALID(secondBill)) << "closing the shop closes its bill";
}

}  // namespace
}  // namespace gumptest

namespace gumptest {
namespace {

// The constructor has already linked the gump, so AddGump must unlink it first. Otherwise the
// first call would make it its own successor, and the second would leave it in the top-level list
// as well as among the window's children.
TEST_F(GumpBaseTest, LinkingAGumpAgainNeverPutsItInTwoLists) {
  auto* back = new ScriptGump("back", 0, 0, 10, 10);
  auto* window = new ScriptGump("W", 0, 0, 10, 10);
  auto* moving = new ScriptGump("M", 0, 0, 10, 10);
  AddGump(moving, nullptr);
  EXPECT_EQ(g_gumpListHead, moving);
  EXPECT_EQ(moving->next, window);
  AddGump(moving, window);
  EXPECT_EQ(g_gumpListHead, window);
  EXPECT_EQ(window->next, back);
  EXPECT_EQ(window->firstChild, moving);
  EXPECT_EQ(moving->next, nullptr);
  EXPECT_EQ(moving->parent, window);
}

}  // namespace
}  // namespace gumptest
