// The spellbook and the ability book as the player uses them: where they open, what a click and a
// double click on a line or an icon do, what is sent, and the icons dragged out of them.
#include <vector>

#include "graphics/gump_art.h"
#include "gump/gump_manager.h"
#include "gump/minimize.h"
#include "settings/features.h"
#include "settings/input_state.h"
#include "platform/keys.h"
#include "support/bytes.h"
#include "support/user_hand.h"
#include "windows/book_fixture.h"
#include "windows/combat_ability_book_gump.h"
#include "windows/drag_gump.h"
#include "windows/icon_gumps.h"
#include "windows/spellbook_gump.h"
#include "world/object_gumps.h"
#include "world/spells.h"
#include "world/world_hooks.h"
#include "world/weapon_abilities.h"
#include "world/world_objects.h"

namespace booktest {
namespace {

using testsupport::Bytes;
// The messages below spell this serial out byte by byte as 0x40, 0, 0x03, 0x00, so a change here
// has to be made there too.
constexpr uint32_t kSpellbook = 0x40000300;

// The message that casts a spell by its id. Its length is fixed at 9 bytes, and the id goes last,
// high byte first.
Bytes CastById(uint16_t id) { return {0xBF, 0, 9, 0, 0x1C, 0, 2, uint8_t(id >> 8), uint8_t(id)}; }

// Walks the list of open gumps and asks each the question passed in, such as
// &Gump::isSpellIconGump; a yes adds 1.
int Count(bool (Gump::*kind)() const) {
  int n = 0;
  for (Gump* g = g_gumpListHead; g; g = g->next) n += (g->*kind)();
  return n;
}

class SpellbookTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    BuildSpellTable();
    SetCharacterListFlags(0x20);  // the server keeps each book's spell list
    g_lastCastSpell = 0;
    g_selectedAbility = 0;
    g_currentWeaponGraphic = 0;
    arts[2220] = Block(380, 220, 0x1111);
    arts[2234] = Block(40, 40, 0x1212);
    for (uint32_t tab = 2225; tab <= 2232; ++tab) arts[tab] = Block(20, 10, 0x1313);
    arts[2235] = Block(20, 20, kBackCorner);
    arts[2236] = Block(20, 20, kForwardCorner);
    arts[2240] = Block(40, 40, 0x1414);
    arts[11010] = Block(380, 220, 0x1515);
    arts[11013] = Block(40, 40, 0x1616);
    arts[uint32_t(GetAbilityIconGump(1))] = Block(40, 40, 0x1717);
    // The art is served once the table is filled. A test that adds more art calls this again.
    serveArts();
  }
  void TearDown() override {
    // The base goes first, while the spell table built in SetUp still exists.
    BookTest::TearDown();
    SetCharacterListFlags(0);
    DestroySpellTable();
  }
  // Puts the spells on the item before the 0x24 message opens its gump, then forgets what was
  // sent, so a test sees only the messages it causes itself. The result is null if no book was
  // opened.
  SpellbookGump* open(std::vector<uint16_t> spells) {
    auto* item = static_cast<SpellbookItem*>(groundItem(kSpellbook, 3643));
    item->spells = std::move(spells);
    handle({0x24, 0x40, 0, 0x03, 0x00, 0xFF, 0xFF});
    sent.clear();
    return static_cast<SpellbookGump*>(item->containerGump.get());
  }
  // A y just inside the given index line, counted from 0. The lines start at 48 and are as high as
  // the font: at a height of 16, row 2 would give 48 + 32 + 1 = 81.
  int lineY(int row) const {
    int w = 0, h = 0, b = 0;
    MeasureAsciiText(9, "Aq", &w, &h, &b);
    return 48 + row * h + 1;
  }
};

TEST_F(SpellbookTest, TheBookOpensOnTheCircleOfTheLastCastSpell) {
  struct Case {
    uint32_t last;
    std::vector<uint16_t> spells;
    // A circle has eight spells and a spread shows two circles, beginning with the odd one. Spell
    // 35 is in circle (35 - 1) / 8 + 1 = 5, spell 20 in circle 3. A last spell that is not in the
    // book, or none at all, leaves it on spread 1.
    int spread;
  } cases[] = {{35, {1, 35, 36}, 5}, {35, {1, 2}, 1}, {0, {1}, 1}, {20, {20}, 3}};
  for (const Case& c : cases) {
    g_lastCastSpell = c.last;
    SpellbookGump* book = open(c.spells);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->currentPage(), c.spread) << c.last;
    EXPECT_EQ(book->page, c.spread) << "the layout keeps the spread";
    // The spread is chosen on opening, so the book has to be gone before the next case.
    book->destroy();
    FreeDeadGumps();
  }
}

TEST_F(SpellbookTest, AClickOnAnIndexLineTurnsToTheSpellAndADoubleClickCastsIt) {
  SpellbookGump* book = open({1, 3, 9});  // circle 1: spells 1 and 3; circle 2: spell 9
  // The eight circles fill pages 1 to 8, and the spells the book holds follow from page 9 in
  // order, without gaps for missing ones. A single click only turns the page.
  clickAt(book, 60, lineY(1));
  EXPECT_EQ(book->currentPage(), 9 + 1 - 1) << "spell 3 is the book's second: page 10, shown from 9";
  EXPECT_TRUE(sent.empty());

  book->onCornerDoubleClick(60, 12);  // nothing at the top of a spell page
  EXPECT_TRUE(sent.empty());
  clickAt(book, 55, 10);              // back corner: the last index spread
  book->onCornerDoubleClick(55, 10);  // the first spread
  EXPECT_EQ(book->currentPage(), 1);

  // A double click casts, remembers the spell as the last one and minimizes the book.
  doubleClickAt(book, 230, lineY(0));  // right page: circle 2's first line
  EXPECT_EQ(sent, (std::vector<Bytes>{CastById(9)}));
  EXPECT_EQ(g_lastCastSpell, 9u);
  EXPECT_EQ(book->minimized, 1);
  sent.clear();
  doubleClickAt(book, 5, 5);
  EXPECT_EQ(book->minimized, 0) << "a double click restores a minimized book";
}

TEST_F(SpellbookTest, AboveTheFirstIndexLineIsAMiss) {
  SpellbookGump* book = open({1, 2});
  // Lines begin at 48. Dividing alone would not catch these points, since (47 - 48) / h rounds
  // towards zero and would give the first line.
  for (int y : {10, 30, 40, 47}) {
    EXPECT_EQ(book->indexLineAt(60, y), -1) << y;
    doubleClickAt(book, 60, y);
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(book->indexLineAt(60, lineY(0)), 1);
  EXPECT_EQ(book->indexLineAt(60, lineY(1)), 2);
  // The book has two spells, so a third line belongs to none.
  EXPECT_EQ(book->indexLineAt(60, lineY(2)), -1);
}

TEST_F(SpellbookTest, TheCircleTabsTurnToTheirCircle) {
  SpellbookGump* book = open({1, 9, 17, 25, 33});
  struct Case {
    int x, spread;
  } cases[] = {{58, 1}, {94, 1}, {131, 3}, {230, 5}, {333, 7}};
  for (const Case& c : cases) {
    clickAt(book, c.x, 176);
    EXPECT_EQ(book->currentPage(), c.spread) << c.x;
  }
}

TEST_F(SpellbookTest, DraggingASpellIconOutMakesOneIconAndRaisesItAfterwards) {
  SpellbookGump* book = open({1, 3});
  clickAt(book, 60, lineY(0));  // the spread of spells 1 and 3
  ASSERT_EQ(book->spellAt(60, 50, false), 1);
  // The first round makes the icon, the second has to find it and raise it. That is why the count
  // before the drag equals the round number, and why it is 1 after both.
  for (int round = 0; round < 2; ++round) {
    book->onMouseDown(60, 50);
    book->onMouseDrag(63, 52);
    EXPECT_EQ(Count(&Gump::isSpellIconGump), round) << "4 pixels are no drag yet";
    // Five pixels from the press is past the threshold.
    book->onMouseDrag(65, 50);
    book->onMouseUp(65, 50);
    // The clock moves on so that the next press does not pair with this one as a double click.
    worldtest::g_now += 1000;
    EXPECT_EQ(Count(&Gump::isSpellIconGump), 1);
  }
  // A raised gump stands at the head of the list.
  Gump* icon = g_gumpListHead;
  ASSERT_TRUE(icon->isSpellIconGump());
  EXPECT_EQ(static_cast<SpellIconGump*>(icon)->spell, 1);
  // The right page begins at 223, and it shows the book's next spell.
  const int right = book->spellAt(223 + 5, 50, false);
  EXPECT_EQ(right, 3);
}

TEST_F(SpellbookTest, ASpellIconDraggedOutFollowsThePointerUntilLetGo) {
  SpellbookGump* book = open({1, 3});
  clickAt(book, 60, lineY(0));
  // The pointer, as the input routing hands it to the gump holding the capture: in its own
  // coordinates.
  auto dragTo = [](int screenX, int screenY) {
    Gump* held = g_mouseCaptureGump;
    ASSERT_NE(held, nullptr);
    int x = screenX, y = screenY;
    ToGumpLocalPosition(held, x, y);
    held->onMouseDrag(x, y);
  };
  int bx = 0, by = 0;
  GetGumpAbsolutePosition(book, bx, by);
  book->onMouseDown(60, 50);
  book->onMouseDrag(66, 56);  // past the 4 pixels: the icon is made and takes the pointer
  ASSERT_NE(g_mouseCaptureGump, nullptr);
  ASSERT_TRUE(g_mouseCaptureGump->isSpellIconGump());
  auto* icon = static_cast<SpellIconGump*>(g_mouseCaptureGump);
  // The icon keeps its centre under the pointer, wherever in the book the drag began.
  for (auto [px, py] : {std::pair{bx + 120, by + 150}, std::pair{bx + 300, by + 260}}) {
    dragTo(px, py);
    EXPECT_EQ(icon->x + icon->width / 2, px);
    EXPECT_EQ(icon->y + icon->height / 2, py);
  }
  int ix = bx + 300, iy = by + 260;
  ToGumpLocalPosition(icon, ix, iy);
  icon->onMouseUp(ix, iy);
  EXPECT_EQ(g_mouseCaptureGump, nullptr);
  const int left = icon->x, top = icon->y;
  // Nothing holds the capture now, so the icon is called directly.
  icon->onMouseDrag(ix + 50, iy + 50);  // the button is up: the icon stays where it was let go
  EXPECT_EQ(icon->x, left);
  EXPECT_EQ(icon->y, top);
  // And it casts on a double click there.
  sent.clear();
  icon->onMouseDown(ix, iy);
  icon->onMouseUp(ix, iy);
  icon->onMouseDown(ix, iy);
  icon->onMouseUp(ix, iy);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), CastById(1));
}

TEST_F(SpellbookTest, ClosingClearsTheItemsLinkAndTheBookReopens) {
  SpellbookGump* book = open({1});
  Item* item = FindItemBySerial(kSpellbook);
  // A right click closes the book. The item must let go of it, and the same message as before must
  // then open a new one.
  book->onRightMouseUp(5, 5);
  EXPECT_EQ(item->containerGump, nullptr);
  EXPECT_EQ(Count(&Gump::isSpellbookGump), 0);
  handle({0x24, 0x40, 0, 0x03, 0x00, 0xFF, 0xFF});
  EXPECT_EQ(Count(&Gump::isSpellbookGump), 1);
}

// The first spell of a school in id order.
uint16_t FirstSpellOf(int school) {
  for (int n = 0; n < GetSpellCount(); ++n) {
    if (GetSpellSchool(GetSpellIdAt(n)) == school) return uint16_t(GetSpellIdAt(n));
  }
  // 0 stands for a school with no spells; the caller checks for it.
  return 0;
}

TEST_F(SpellbookTest, ASpellPageShowsWhatItsSchoolNeeds) {
  arts[11009] = Block(380, 220, 0x1111);
  arts[11015] = Block(380, 220, 0x1111);
  serveArts();
  struct Case {
    uint16_t graphic;
    int school;
    bool reagents, costs;
  } cases[] = {{3643, 1, true, false}, {8786, 3, false, true}, {9100, 5, false, true}};
  for (const Case& c : cases) {
    auto* item = static_cast<SpellbookItem*>(groundItem(kSpellbook, c.graphic));
    const uint16_t spell = FirstSpellOf(c.school);
    ASSERT_NE(spell, 0) << c.school;
    item->spells = {spell};
    handle({0x24, 0x40, 0, 0x03, 0x00, 0xFF, 0xFF});
    auto* book = static_cast<SpellbookGump*>(item->containerGump.get());
    ASSERT_NE(book, nullptr);
    clickAt(book, 60, lineY(0));
    ASSERT_GT(book->currentPage(), book->indexPageCount()) << c.school;
    const Bitmap16& p = *book->layers[0].bitmap;
    // Counts the pixels in the text colour on the left page, from row top up to but not including
    // bottom. More than none means something was written in that band.
    auto ink = [&](int top, int bottom) {
      int n = 0;
      for (int y = top; y < bottom; ++y) {
        for (int x = 56; x < 190; ++x) n += p.pixels[size_t(y) * p.width + size_t(x)] == 0x6318;
      }
      return n;
    };
    int w = 0, h = 0;
    // The heading sits below the spell's icon, so its band moves with the icon's height: at 40 it
    // covers rows 86 to 101.
    GetGumpSize(c.school == 5 ? 21504 : 2240, w, h);
    EXPECT_EQ(ink(h + 46, h + 62) > 0, c.reagents) << "the reagents heading, school " << c.school;
    EXPECT_EQ(ink(178, 205) > 0, c.costs) << "mana cost and minimum skill, school " << c.school;
    book->destroy();
    FreeDeadGumps();
  }
}

TEST_F(SpellbookTest, AbilityIndexLinesByColumnAndSpread) {
  auto* book = new CombatAbilityBookGump(0, 0);
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(9, "Aq", &w, &h, &b);
  // As lineY, but this book's lines start at 43.
  auto row = [&](int r) { return 43 + r * h + 1; };
  struct Case {
    int spread, x, row, ability;
  } cases[] = {
      {1, 60, 0, 1},  {1, 60, 8, 9},   {1, 60, 9, -1}, {1, 220, 0, 10}, {1, 220, 3, 13}, {1, 220, 4, -1},
      {5, 60, 0, 27}, {5, 60, 2, 29},  {5, 60, 3, -1}, {5, 220, 0, -1}, {3, 220, 3, 26},
  };
  for (const Case& c : cases) {
    while (book->currentPage() < c.spread) book->nextPages();
    while (book->currentPage() > c.spread) book->previousPages();
    EXPECT_EQ(book->abilityLineAt(c.x, row(c.row)), c.ability) << c.spread << " " << c.x << " " << c.row;
  }
  // Above the first line: no ability, whichever spread.
  for (int y : {5, 20, 42}) EXPECT_EQ(book->abilityLineAt(60, y), -1) << y;
}

TEST_F(SpellbookTest, AbilityLinesJumpAndIndexIconsSelect) {
  auto* book = new CombatAbilityBookGump(0, 0);
  clickAt(book, 60, 44);  // ability 1
  // Three index spreads take pages 1 to 6, so ability 1 is on 7.
  EXPECT_EQ(book->currentPage(), 7);
  book->onCornerDoubleClick(55, 10);
  EXPECT_EQ(book->currentPage(), 1);
  doubleClickAt(book, 220, 110);  // the primary icon
  EXPECT_EQ(g_selectedAbility, GetCurrentPrimaryAbility());
  ASSERT_FALSE(sent.empty());
  doubleClickAt(book, 220, 155);  // the secondary icon
  EXPECT_EQ(g_selectedAbility, GetCurrentSecondaryAbility());
  book->onCornerDoubleClick(330, 10);
  // Each ability has a spread of its own, so the last of 29 is on 7 + 2 * 28 = 63.
  EXPECT_EQ(book->currentPage(), 63);
}

// Kept outside the test so that the sound hook, a lambda without captures, can reach it.
std::vector<int> g_bookSounds;

// A carried scroll let go over the open book goes into the book's item; anything else is refused.
TEST_F(SpellbookTest, AScrollLetGoOverTheBookGoesIntoIt) {
  // The hooks are global, so they are put back at the end of the test.
  const WorldHooks saved = g_worldHooks;
  g_worldHooks.createDragGump = []() -> Gump* { return new DragGump(); };
  g_worldHooks.destroyGump = [](Gump* g) {
    if (KZ_IS_VALID(g)) DestroyGump(g);
  };
  g_worldHooks.playSoundEffect = [](int sound, int, int, int, int, int) {
    g_bookSounds.push_back(sound);
    return 0;
  };
  static const platform::KeyModifiers shift{false, true, false};
  platform::OverrideKeyModifiers(&shift);  // a whole stack is lifted without the amount window
  SpellbookGump* book = open({1});
  ASSERT_NE(book, nullptr);
  int x = 0, y = 0;
  // The hand works in screen coordinates, so the drop point is the book's corner plus an offset
  // that lies within its 380 by 220 art.
  GetGumpAbsolutePosition(book, x, y);
  x += 200;
  y += 115;
  struct Case {
    uint16_t graphic;
    std::vector<Bytes> expected;
    std::vector<int> sounds;
  };
  // The expected message names the lifted item 0x40000310, gives 0xFFFF for both coordinates, as
  // no place in the book is chosen, and ends with the book's serial as the container. The refused
  // graphic sends nothing and plays a sound instead.
  const Case cases[] = {
      {3827, {{0x08, 0x40, 0, 0x03, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x40, 0, 0x03, 0x00}}, {}},
      {8050, {{0x08, 0x40, 0, 0x03, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x40, 0, 0x03, 0x00}}, {}},
      {11616, {{0x08, 0x40, 0, 0x03, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x40, 0, 0x03, 0x00}}, {}},
      {3834, {}, {kDropRefusedSound}},
  };
  for (const Case& c : cases) {
    testsupport::UserHand hand{worldtest::g_now};
    PickUpItem(groundItem(0x40000310, c.graphic), 0);
    // Picking up is done by now; only what the release sends and plays is compared.
    sent.clear();
    g_bookSounds.clear();
    hand.moveTo(x, y);
    hand.release(x, y);
    EXPECT_EQ(sent, c.expected) << c.graphic;
    EXPECT_EQ(g_bookSounds, c.sounds) << c.graphic;
    // A refused item may still hang on the pointer, and the next case has to start with an empty
    // hand.
    DestroyDragGump(g_liftedItem.dragGump);
    FreeDeadGumps();
  }
  // Null ends the override, so later tests do not run with shift held.
  platform::OverrideKeyModifiers(nullptr);
  g_worldHooks = saved;
}

}  // namespace
}  // namespace booktest
