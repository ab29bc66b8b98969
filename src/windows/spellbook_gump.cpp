/*
 * Draws and runs the window of a spellbook item. redrawPages rebuilds the whole picture in layer 0
 * from the item's current spell list: index pages first, one circle to a page, then one page per
 * spell. The field current holds the left page of the open spread, and tabs, index lines and the
 * last cast spell change it and then call redrawPages. The hit methods use the drawing's page
 * layout, so a change of layout touches both. The item is looked up by serial at each use, so a
 * book whose item is gone shows its art without spells.
 */
#include "windows/spellbook_gump.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/strings.h"
#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "gump/gump_text.h"
#include "gump/minimize.h"
#include "l10n/cliloc.h"
#include "messages/status_messages.h"
#include "windows/book_refresh.h"
#include "windows/book_spreads.h"
#include "windows/container_gump.h"
#include "windows/icon_gumps.h"
#include "windows/spell_messages.h"
#include "world/object_manager.h"
#include "world/spells.h"
#include "world/tile_data.h"
#include "world/weapon_abilities.h"
#include "world/world_objects.h"

namespace {

// Where a page's texts go in the book's picture, cut to the picture, which a data set's book art may
// make smaller than the page.
Rect PageOf(const Bitmap16& picture, bool right) {
  // The right page starts 167 pixels after the left one (223 - 56), the same shift drawSpellPage
  // adds as dx.
  const Rect page = right ? Rect{223, 10, 353, 195} : Rect{56, 10, 196, 195};
  return page.within(Rect{0, 0, picture.width, picture.height});
}

constexpr int kTabArt = 2225, kTabY = 175;
constexpr int kTabX[8] = {58, 93, 130, 164, 227, 260, 297, 332};
constexpr int kIndexHue = 648;
constexpr const char* kCircles[8] = {"First Circle", "Second Circle", "Third Circle", "Fourth Circle",
                                     "Fifth Circle", "Sixth Circle",  "Seventh Circle", "Eighth Circle"};


struct BookArts {
  int open, minimized;
};
BookArts ArtsOf(int type) {
  switch (type) {
    case 2: return {11008, 11011};
    case 3: return {11009, 11012};
    case 5: return {11015, 11017};
    case 6: return {11014, 11016};
    case 7: return {11055, 11053};
    default: return {2220, 2234};
  }
}

// Gives the left page of the spread that holds a page: 4 becomes 3 and 5 stays 5. A page of 0
// becomes -1, so callers that can pass 0 raise the result to 1.
int MakeOdd(int page) { return page % 2 == 0 ? page - 1 : page; }

Bitmap16& MakeArtLayer(Gump& g, int layer, int art) {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  // Missing art may report a size of 0, so each side is raised to at least one pixel before the
  // bitmap is made.
  g.layers[static_cast<size_t>(layer)].bitmap =
      std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 1)), static_cast<uint16_t>(std::max(h, 1)));
  Bitmap16& b = *g.layers[static_cast<size_t>(layer)].bitmap;
  DrawGump(CopySpanTransparent, art, 0, 0, b.pixels.data(), b.width, b.height);
  return b;
}

// Centres a book asked for at (-1, -1) on the game window.
void Centre(Gump& g) {
  // Needs width and height to be set already: a 400 pixel wide gump in an 800 pixel wide game
  // window gets x 200. Other positions are left alone.
  if (g.x != -1 || g.y != -1) return;
  g.x = g_gameWindowSize.width / 2 - g.width / 2;
  g.y = g_gameWindowSize.height / 2 - g.height / 2;
}

}  // namespace

// ---- the spellbook ----

SpellbookGump::SpellbookGump(int x_, int y_, WorldObject* item)
    : SpreadBookGump(x_, y_, item) {
  m_typeName = "spellbook gump";
  const BookArts arts = ArtsOf(getSchool());
  artId = -1;
  width = std::max(GumpArtWidth(arts.open), 1);
  height = std::max(GumpArtHeight(arts.open), 1) + 20;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  MakeArtLayer(*this, 1, arts.minimized);
  minimizedWidth = layers[1].bitmap->width;
  minimizedHeight = layers[1].bitmap->height;
  Centre(*this);
  // The link lets OpenSpellbookGump find this window and redraw it instead of opening a second
  // one.
  if (item != nullptr) item->containerGump = this;
  AddBookMinimizeRegion(this);
  // Drawn once here because turnToLastSpell redraws only when the book holds the last cast spell.
  redrawPages();
  playPageSound();
  turnToLastSpell();
}

void SpellbookGump::onDestroy() {
  // The link is cleared only while it still names this gump, so a link that has since passed to
  // another window survives.
  if (WorldObject* item = FindObjectBySerial(ownerSerial); item != nullptr && item->containerGump == this) {
    item->containerGump = nullptr;
  }
  BookGump::onDestroy();
}

SpellbookItem* SpellbookGump::book() const {
  WorldObject* item = ownerSerial != 0 ? FindObjectBySerial(ownerSerial) : nullptr;
  // The object now found under the serial must be the very owner this gump was opened for and
  // still a spellbook; otherwise the cast below would treat another item as a book.
  if (item == nullptr || item != owner || !static_cast<Item*>(item)->isSpellbook()) return nullptr;
  return static_cast<SpellbookItem*>(item);
}

int SpellbookGump::getSchool() const {
  WorldObject* item = ownerSerial != 0 ? FindObjectBySerial(ownerSerial) : nullptr;
  // Without an item the type is 0, which gives the default arts and two index pages.
  return item != nullptr ? GetSpellbookType(static_cast<Item*>(item)->graphic) : 0;
}

int SpellbookGump::indexPageCount() const {
  const int type = getSchool();
  // The counts are even, so the index ends on a full spread and the first spell page is a left
  // page.
  return type == 1 ? 8 : type == 2 ? 4 : 2;
}

void SpellbookGump::turnToLastSpell() {
  const SpellbookItem* b = book();
  // Both 0 and 0xFFFFFFFF count as no last spell.
  if (b == nullptr || g_lastCastSpell == 0 || g_lastCastSpell == 0xFFFFFFFFu) return;
  for (const int id : b->spellIds()) {
    if (id == static_cast<int>(g_lastCastSpell)) {
      // The circle is also the number of its index page: a spell of circle 6 opens the spread of
      // pages 5 and 6.
      current = std::max(MakeOdd(GetSpellCircle(g_lastCastSpell)), 1);
      redrawPages();
      return;
    }
  }
}

void SpellbookGump::iconSize(int& w, int& h) const {
  const int type = getSchool();
  const int art = type == 5 ? 21504 : type == 6 ? 21248 : 2240;
  GetGumpSize(art, w, h);
  // The four extra pixels move the text away from the icon, and they also widen the area in which
  // spellAt finds the icon.
  w += 4;
}

int SpellbookGump::spellOfCircle(int circle, int row) const {
  const std::vector<int> ids = spellsOfCircle(circle);
  // A row past the circle's last spell gives -1, so the empty lower part of an index page hits
  // nothing.
  return row >= 0 && row < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(row)] : -1;
}

std::vector<int> SpellbookGump::spellsOfCircle(int circle) const {
  std::vector<int> ids;
  const SpellbookItem* b = book();
  if (b == nullptr) return ids;
  for (const int id : b->spellIds()) {
    if (id > 0 && GetSpellCircle(static_cast<uint32_t>(id)) == circle) ids.push_back(id);
  }
  return ids;
}

int SpellbookGump::indexLineAt(int x_, int y_) const {
  // Spell spreads start after the index pages and have no lines, so they answer -1 here.
  if (current > indexPageCount() || y_ < 10 || y_ > 194) return -1;
  int circle = 0;
  if (x_ >= 56 && x_ <= 195) {
    circle = current;
  } else if (x_ >= 223 && x_ <= 352) {
    circle = current + 1;
  } else {
    return -1;
  }
  // Above the first line is no line (a division would round the row up to 0).
  if (y_ < 48) return -1;
  // With a line height of 14, y 70 gives (70 - 48) / 14 = 1, the second spell of the circle.
  return spellOfCircle(circle, (y_ - 48) / BookFontLineHeight(9));
}

int SpellbookGump::spellAt(int x_, int y_, bool indexLines) const {
  const int index = indexPageCount();
  if (current <= index) return indexLines ? indexLineAt(x_, y_) : -1;
  const SpellbookItem* b = book();
  if (b == nullptr) return -1;
  int w = 0, h = 0;
  iconSize(w, h);
  // The list position of the left page's spell, counted from 0. With 8 index pages, page 11 gives
  // 11 - 8 - 1 = 2, so the spread shows the spells at positions 2 and 3. redrawPages uses the same
  // formula, and the two must agree or a click would pick another spell than the one drawn.
  const int k = current - (index + 1) / 2 * 2 - 1;
  for (int side = 0; side < 2; ++side) {
    const int left = side == 0 ? 56 : 223;
    if (x_ >= left && x_ < left + w && y_ >= 40 && y_ < 40 + h) {
      const int id = b->getSpellId(k + side);
      return id > 0 ? id : -1;
    }
  }
  return -1;
}

void SpellbookGump::drawIndexPage(int circle, bool right) {
  Bitmap16& p = *layers[0].bitmap;
  const Rect page = PageOf(p, right);
  const int type = getSchool();
  DrawAsciiText(right ? 267 : 100, 10 + AsciiFontBaseline(6), 6, 0, "INDEX", p.pixels.data(), p.width, page);
  if (type == 1) {
    // The range check keeps the table index within its eight titles.
    const char* title = circle >= 1 && circle <= 8 ? kCircles[circle - 1] : "Bad Circle";
    DrawAsciiText(page.left, 30 + AsciiFontBaseline(6), 6, 0, title, p.pixels.data(), p.width, page);
  }
  const int lh = BookFontLineHeight(9);
  // The circle's spells taken once: asking for each row's walked the book for every row drawn.
  const std::vector<int> spells = spellsOfCircle(circle);
  for (size_t row = 0; row < spells.size(); ++row) {
    const int id = spells[row];
    const int y = 46 + static_cast<int>(row) * lh;
    DrawAsciiTextEllipsis(page.left, y + AsciiFontBaseline(9), 9, kIndexHue, GetSpellName(static_cast<uint32_t>(id)),
                          p.pixels.data(), p.width, page);
    // The last cast spell gets two extra pictures: one at the top of the page and one level with
    // its own line.
    if (static_cast<uint32_t>(id) == g_lastCastSpell) {
      DrawGump(CopySpanTransparent, right ? 2222 : 2221, right ? 203 : 184, right ? 3 : 2, p.pixels.data(), p.width, p.height);
      DrawGump(CopySpanTransparent, right ? 2224 : 2223, 184 + (right ? 167 : 0), y + 6, p.pixels.data(), p.width, p.height);
    }
  }
  if (type == 3) {
    DrawAsciiText(page.left, 170 + AsciiFontBaseline(6), 6, 0, "Tithing Points", p.pixels.data(), p.width, page);
    const std::string available = "Available: " + std::to_string(g_player != nullptr ? g_player->tithingPoints : 0);
    DrawAsciiText(page.left, 170 + BookFontLineHeight(6) + AsciiFontBaseline(6), 6, 0, available.c_str(), p.pixels.data(), p.width, page);
  }
}

void SpellbookGump::drawSpellPage(int id, bool right) {
  Bitmap16& p = *layers[0].bitmap;
  const int dx = right ? 167 : 0;
  const Rect page = PageOf(p, right);
  const Rect all{0, 0, p.width, p.height};
  const int type = getSchool();
  const uint32_t spell = static_cast<uint32_t>(id);
  int iw = 0, ih = 0;
  iconSize(iw, ih);
  if (spell == g_lastCastSpell) {
    DrawGump(CopySpanTransparent, 2221 + (right ? 1 : 0), 184 + dx, 2, p.pixels.data(), p.width, p.height);
    DrawGump(CopySpanTransparent, 2223 + (right ? 1 : 0), 184 + dx, 40, p.pixels.data(), p.width, p.height);
  }
  const int circle = GetSpellCircle(spell);
  // The text column starts after the icon and is narrowed by the same width, so it ends at the
  // same place for every icon size: with iw 48 it starts at 110 and is 85 wide, ending at 195,
  // just inside the left page.
  DrawAsciiTextWrapped(iw + 62 + dx, type == 1 ? 34 : 6, 6, 0, GetSpellName(spell), 133 - iw, p.pixels.data(), p.width,
                       page, 0, 0, 0);
  if (type == 1) {
    const char* title = circle >= 1 && circle <= 8 ? kCircles[circle - 1] : "Bad Circle";
    DrawAsciiText(page.left + 50, 10 + AsciiFontBaseline(6), 6, 0, title, p.pixels.data(), p.width, page);
  }
  DrawAsciiTextWrapped(iw + 62 + dx, 38 + (type == 1 ? 20 : 0), type == 1 ? 8 : 6, kIndexHue, GetSpellPowerWords(spell),
                       133 - iw, p.pixels.data(), p.width, page, 0, 0, 0);
  const int icon = GetSpellBookIconGump(spell);
  if (GetSpellToggleState(spell)) {
    // HueSpan takes its colour from g_currentHue, so the hue has to be set before the icon of an
    // active spell is drawn.
    g_currentHue = 33;
    DrawGumpInRect(HueSpan, icon, all, 56 + dx, 40, p.pixels.data(), p.width, p.height);
  } else {
    DrawGumpInRect(CopySpanTransparent, icon, all, 56 + dx, 40, p.pixels.data(), p.width, p.height);
  }
  char line[64];
  if (type == 3) {
    std::snprintf(line, sizeof line, "Tithing Cost:  %d", GetSpellTithingCost(spell));
    DrawAsciiText(56 + dx, 164 + AsciiFontBaseline(6), 6, 0, line, p.pixels.data(), p.width, all);
  }
  if (type != 3 && type != 5 && type != 6 && type != 7) {
    // The step is at least 1, since missing art of width 0 would keep x at 56 and the loop would
    // not end.
    for (int x = 56; x <= 185; x += std::max(GumpArtWidth(2101), 1)) {
      DrawGump(CopySpanTransparent, 2101, x + dx, ih + 44, p.pixels.data(), p.width, p.height);
    }
    DrawAsciiText(56 + dx, ih + 48 + AsciiFontBaseline(6), 6, 0, "Reagents:", p.pixels.data(), p.width, all);
    std::string reagents = GetSpellReagents(spell);
    int y = ih + 64;
    // Takes the text apart at line breaks. For "A\nB" the pieces start at 0 and 2, then start
    // becomes 4, past the size of 3, and the loop ends. Blank pieces are skipped without using up
    // a line on the page.
    for (size_t start = 0; start <= reagents.size();) {
      size_t end = reagents.find('\n', start);
      if (end == std::string::npos) end = reagents.size();
      std::string name = reagents.substr(start, end - start);
      if (!name.empty() && name[0] == ' ') name.erase(0, 1);
      if (!name.empty()) {
        DrawAsciiText(56 + dx, y + AsciiFontBaseline(9), 9, kIndexHue, name.c_str(), p.pixels.data(), p.width, all);
        y += 14;
      }
      start = end + 1;
    }
  }
  // Books of type 1 show neither mana cost nor minimum skill.
  if (type != 1) {
    std::snprintf(line, sizeof line, "Mana Cost:  %d", GetSpellManaCost(spell));
    DrawAsciiText(56 + dx, 178 + AsciiFontBaseline(6), 6, 0, line, p.pixels.data(), p.width, all);
    std::snprintf(line, sizeof line, "Min. Skill:  %d", GetSpellMinSkill(spell));
    DrawAsciiText(56 + dx, 192 + AsciiFontBaseline(6), 6, 0, line, p.pixels.data(), p.width, all);
  }
}

void SpellbookGump::redrawPages() {
  if (layers.empty() || !layers[0].bitmap) return;
  // The layout file keeps the open spread in the page byte.
  if (page != 0 && page != m_shownPage) current = std::max(MakeOdd(page), 1);
  // The page byte differs from m_shownPage only when it was written outside this method, and then
  // it decides the spread. Storing current in both afterwards lets the next change of current
  // count, instead of being overruled by the old byte.
  page = static_cast<uint8_t>(current);
  m_shownPage = page;
  Bitmap16& p = *layers[0].bitmap;
  std::fill(p.pixels.begin(), p.pixels.end(), uint16_t{0});
  const int type = getSchool();
  DrawGump(CopySpanTransparent, ArtsOf(type).open, 0, 0, p.pixels.data(), p.width, p.height);
  const SpellbookItem* b = book();
  const int index = indexPageCount();
  const int spells = b != nullptr ? b->getSpellCount() : 0;
  // The index and the spells are each counted into whole spreads: 8 index pages and 5 spells make
  // 13, raised to 14. The right corner is therefore gone at page 13, where current + 1 equals the
  // count.
  m_pageCount = (index + 1) / 2 * 2 + spells;
  m_pageCount += m_pageCount % 2;
  DrawBookCorners(p, current > 1, current + 1 < m_pageCount);
  if (type == 1) {
    for (int i = 0; i < 8; ++i) DrawGump(CopySpanTransparent, kTabArt + i, kTabX[i], kTabY, p.pixels.data(), p.width, p.height);
  }
  // The art, corners and tabs are drawn even without an item; only the page contents need one.
  if (b == nullptr) return;
  if (current <= index) {
    drawIndexPage(current, false);
    drawIndexPage(current + 1, true);
    return;
  }
  // Position of the left page's spell in the book's list, as in spellAt. An id that is not above 0
  // leaves its side blank, as on the last spread of an odd number of spells.
  const int k = current - (index + 1) / 2 * 2 - 1;
  for (int side = 0; side < 2; ++side) {
    const int id = b->getSpellId(k + side);
    if (id > 0) drawSpellPage(id, side == 1);
  }
}

void SpellbookGump::onCornerClick(int x_, int y_) {
  if (minimized) return;
  // Tabs are tested before the corners and index lines, so a click on a tab does not reach them.
  // The first tab's height serves for the whole row.
  if (getSchool() == 1 && y_ >= kTabY && y_ < kTabY + GumpArtHeight(kTabArt)) {
    for (int n = 0; n < 8; ++n) {
      if (x_ >= kTabX[n] && x_ < kTabX[n] + GumpArtWidth(kTabArt + n)) {
        // Two neighbouring tabs open one spread: tabs 3 and 4 both lead to page 3.
        current = MakeOdd(n + 1);
        redrawPages();
        return;
      }
    }
  }
  if (cornerTurns(x_, y_)) return;
  if (current <= indexPageCount()) {
    const int id = indexLineAt(x_, y_);
    const SpellbookItem* b = book();
    if (id < 0 || b == nullptr) return;
    const std::vector<int> ids = b->spellIds();
    for (size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == id) {
        // A spell's page follows from its place in the list: with 8 index pages, position 3 is
        // page 12, which lies on the spread of page 11.
        current = MakeOdd(indexPageCount() + 1 + static_cast<int>(i));
        redrawPages();
        return;
      }
    }
  }
}

void SpellbookGump::onCornerDoubleClick(int x_, int y_) {
  if (minimized) {
    RestoreMinimizedGump(this);
    return;
  }
  // The corners come first, so a double click there turns pages and casts nothing. With 14 pages
  // the last spread is 13.
  if (cornerTurnsToEnd(x_, y_, std::max(MakeOdd(m_pageCount), 1))) return;
  // Index lines count here, so a spell can be cast from the index; presses and tooltips pass false
  // and find only the icons of spell pages.
  const int id = spellAt(x_, y_, true);
  if (id < 0) return;
  SendCastSpell(static_cast<uint32_t>(id), 0, true);
  MinimizeGump(this);
  redrawPages();
}

bool SpellbookGump::hitTest(int localX, int localY) {
  // The pages follow the book's spells before the frame: a press turns the pages the book has now.
  BringContainerWindowUpToDate(this);
  return SpreadBookGump::hitTest(localX, localY);
}

void SpellbookGump::onMouseDown(int x_, int y_) {
  trackPress(x_, y_);
  // Members are touched again only if the gump is still valid after trackPress.
  if (!KZ_IS_VALID(this)) return;
  // Remembered at the press, because by the time the drag begins the pointer may have left the
  // icon.
  m_pressedSpell = minimized ? -1 : spellAt(x_, y_, false);
}

void SpellbookGump::onMouseDrag(int x_, int y_) {
  if (!pressed) return;
  if (!DragIconOrBook<SpellIconGump, &Gump::isSpellIconGump, &SpellIconGump::spell>(*this, x_, y_, m_pressedSpell >= 0,
                                                                                   m_pressedSpell)) {
    return;
  }
  // Ends the press once the drag has been handled, so further moves of the same press do nothing.
  pressed = false;
  m_pressedSpell = -1;
}

std::u16string SpellbookGump::getTooltipText(int screenX, int screenY) {
  int x_ = screenX, y_ = screenY;
  ToGumpLocalPosition(this, x_, y_);
  // The coordinates arrive relative to the screen and must be made local before the spell is
  // looked up. Without a spell or its text, the general tooltip is used.
  const int id = spellAt(x_, y_, false);
  if (id > 0) {
    const WideString* text = GetGumpText(static_cast<int32_t>(GetSpellInfoCliloc(static_cast<uint32_t>(id))));
    if (text != nullptr) return std::u16string(text->c_str());
  }
  return Gump::getTooltipText(screenX, screenY);
}

void OpenSpellbookGump(uint32_t serial) {
  Item* item = FindItemBySerial(serial);
  if (item == nullptr || !item->isSpellbook()) return;
  // A book that already has a window keeps it, with its place and open spread, and only its pages
  // are rebuilt.
  if (KZ_IS_VALID(item->containerGump) && item->containerGump->isSpellbookGump()) {
    static_cast<SpellbookGump*>(item->containerGump.get())->redrawPages();
    return;
  }
  AddGump(new SpellbookGump(-1, -1, item), nullptr);
}

void RedrawSpellbookGumps(bool turnToLastSpell) {
  for (Gump* g = g_gumpListHead; g != nullptr && KZ_IS_VALID(g); g = g->next) {
    if (!g->isSpellbookGump()) continue;
    auto* book = static_cast<SpellbookGump*>(g);
    // Turning redraws only the books that hold the last spell, so the redraw below is still needed
    // for the others.
    if (turnToLastSpell) book->turnToLastSpell();
    book->redrawPages();
  }
}
