/*
 * Draws the ability book and turns mouse actions on its pages into page turns, ability toggles and
 * dragged-out icons. The open spread is given by `current`, its odd left page: pages 1 to 6 are
 * the index, and from page 7 on each spread shows one ability. The hit tests abilityLineAt() and
 * slotAt() carry coordinates that follow those redrawPages() draws at, so a layout change has to
 * touch both. A press stores the slot under it, which the following drag reads.
 * RefreshAbilityGumps() repaints books and ability icons in the top-level list.
 */
#include "windows/combat_ability_book_gump.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_manager.h"
#include "gump/minimize.h"
#include "windows/book_refresh.h"
#include "windows/book_spreads.h"
#include "windows/icon_gumps.h"
#include "windows/spell_messages.h"
#include "world/tile_data.h"
#include "world/weapon_abilities.h"

namespace {

constexpr int kCombatBookArt = 11010, kCombatBookMinimizedArt = 11013, kPages = 64, kIndexPages = 6;
constexpr int kHue = 648;
constexpr int kLeftRows = 9, kRowsPerSpread = 13;

// Only a space starts a new word: "WAR AXE" becomes "War Axe". The unsigned cast is needed because
// toupper and tolower are undefined for negative values.
std::string TitleCase(std::string name) {
  bool start = true;
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
    start = c == ' ';
  }
  return name;
}

// The first ability's icon stands for the size of them all, in drawing and in hit tests.
void AbilityIconSize(int& w, int& h) { GetGumpSize(GetAbilityIconGump(1), w, h); }

}  // namespace

CombatAbilityBookGump::CombatAbilityBookGump(int x_, int y_) : SpreadBookGump(x_, y_, nullptr) {
  m_typeName = "combat ability book gump";
  int w = 0, h = 0;
  GetGumpSize(kCombatBookArt, w, h);
  width = std::max(w, 1);
  height = std::max(h, 1) + 20;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  GetGumpSize(kCombatBookMinimizedArt, w, h);
  layers[1].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(w, 1)), static_cast<uint16_t>(std::max(h, 1)));
  // The minimized picture is drawn once, here; redrawPages() repaints layer 0 only.
  DrawGump(CopySpanTransparent, kCombatBookMinimizedArt, 0, 0, layers[1].bitmap->pixels.data(),
           layers[1].bitmap->width, layers[1].bitmap->height);
  m_pageCount = kPages;
  // Centring needs the final width and height, so it comes after the art is measured.
  if (x == -1 && y == -1) {
    x = g_gameWindowSize.width / 2 - width / 2;
    y = g_gameWindowSize.height / 2 - height / 2;
  }
  AddBookMinimizeRegion(this);
  redrawPages();
  playPageSound();
  AddGump(this, nullptr);
}

int CombatAbilityBookGump::abilityLineAt(int x_, int y_) const {
  if (current > kIndexPages || y_ < 5 || y_ > 199) return -1;
  // Above the first line is no line (a division would round the row up to 0).
  if (y_ < 43) return -1;
  const int row = (y_ - 43) / BookFontLineHeight(9);
  int index = 0;
  if (x_ >= 56 && x_ <= 199 && row < kLeftRows) {
    index = row;
  } else if (x_ >= 218 && x_ <= 361 && row < kRowsPerSpread - kLeftRows) {
    index = kLeftRows + row;
  } else {
    return -1;
  }
  // Each index spread lists 13 abilities: row 2 on the left of page 3 is 2 + 1 + 1 * 13 = 16. The
  // last spread has more rows than abilities, so numbers past the end give -1.
  const int ability = index + 1 + (current - 1) / 2 * kRowsPerSpread;
  return ability >= 1 && ability <= kAbilityCount ? ability : -1;
}

int CombatAbilityBookGump::slotAt(int x_, int y_) const {
  if (current > kIndexPages) return 0;
  int w = 0, h = 0;
  AbilityIconSize(w, h);
  if (x_ < 218 || x_ >= 218 + w) return 0;
  if (y_ >= 105 && y_ < 105 + h) return 1;
  if (y_ >= 150 && y_ < 150 + h) return 2;
  return 0;
}

void CombatAbilityBookGump::redrawPages() {
  if (layers.empty() || !layers[0].bitmap) return;
  // A `page` that differs from the one last shown was set from outside and wins, an even one going
  // to its left neighbour (8 becomes 7). Otherwise `current` decides, which is how onCornerClick()
  // turns pages.
  if (page != 0 && page != m_shownPage) current = std::clamp(page % 2 == 0 ? page - 1 : int(page), 1, kPages - 1);
  page = static_cast<uint8_t>(current);
  m_shownPage = page;
  Bitmap16& p = *layers[0].bitmap;
  std::fill(p.pixels.begin(), p.pixels.end(), uint16_t{0});
  uint16_t* px = p.pixels.data();
  const Rect all{0, 0, p.width, p.height};
  DrawGump(CopySpanTransparent, kCombatBookArt, 0, 0, px, p.width, p.height);
  DrawBookCorners(p, current > 1, current + 1 < kPages);
  const int lh = BookFontLineHeight(9);
  int iw = 0, ih = 0;
  AbilityIconSize(iw, ih);
  if (current <= kIndexPages) {
    const int first = (current - 1) / 2 * kRowsPerSpread;
    // The columns are cut to the page picture, which a data set's book art may make smaller.
    const Rect left = Rect{56, 5, 200, 200}.within(all), right = Rect{218, 5, 362, 200}.within(all);
    DrawAsciiText(100, 10 + AsciiFontBaseline(6), 6, 0, "INDEX", px, p.width, all);
    DrawAsciiText(262, 10 + AsciiFontBaseline(6), 6, 0, "INDEX", px, p.width, all);
    for (int i = 0; i < kRowsPerSpread; ++i) {
      const int ability = first + 1 + i;
      if (ability > kAbilityCount) break;
      const bool onLeft = i < kLeftRows;
      const int row = onLeft ? i : i - kLeftRows;
      DrawAsciiTextEllipsis(onLeft ? 56 : 218, 41 + row * lh + AsciiFontBaseline(9), 9, kHue, GetAbilityName(ability), px, p.width,
                            onLeft ? left : right);
    }
    DrawGump(CopySpanTransparent, GetPrimaryAbilityIcon(), 218, 105, px, p.width, p.height);
    DrawAsciiTextWrapped(iw + 224, 105, 6, 0, "Primary Ability Icon", 137 - iw, px, p.width, all, 0, 0, 0);
    DrawGump(CopySpanTransparent, GetSecondaryAbilityIcon(), 218, 150, px, p.width, p.height);
    DrawAsciiTextWrapped(iw + 224, 150, 6, 0, "Secondary Ability Icon", 137 - iw, px, p.width, all, 0, 0, 0);
    return;
  }
  // The inverse of the jump in onCornerClick(): page 7 gives 1 / 2 + 1 = ability 1, page 63 gives
  // 57 / 2 + 1 = 29.
  const int ability = (current - kIndexPages) / 2 + 1;
  if (ability < 1 || ability > kAbilityCount) return;
  DrawAsciiTextWrapped(iw + 62, 29, 6, 0, GetAbilityName(ability), 137 - iw, px, p.width, all, 0, 0, 0);
  DrawGump(CopySpanTransparent, GetAbilityIconGump(ability), 56, 35, px, p.width, p.height);
  int dw = 0, dh = 0;
  GetGumpSize(2101, dw, dh);
  // The minimum step of 1 ends the loop even if the divider art has no width.
  for (int x_ = 56; x_ <= 189; x_ += std::max(dw, 1)) DrawGump(CopySpanTransparent, 2101, x_, ih + 39, px, p.width, p.height);
  uint16_t weapons[16] = {};
  const int count = GetAbilityWeaponList(ability, weapons);
  for (int i = 0; i < count; ++i) {
    // Graphic 0 stands for fighting unarmed. strnlen bounds the name because a tile name may fill
    // its field without a NUL.
    const std::string name = TitleCase(weapons[i] == 0 ? std::string("bare hands") : std::string(GetItemTileData(weapons[i]).name, strnlen(GetItemTileData(weapons[i]).name, kTileNameSize)));
    // Six weapons go under the icon on the left page; the seventh starts the right page at 20 +
    // (lh + 2).
    const int x_ = i < 6 ? 56 : 218;
    const int y_ = i < 6 ? 85 + (i + 1) * (lh + 2) : 20 + (i - 5) * (lh + 2);
    DrawAsciiText(x_, y_ + AsciiFontBaseline(9), 9, kHue, name.c_str(), px, p.width, all);
  }
}

void CombatAbilityBookGump::onCornerClick(int x_, int y_) {
  if (minimized || cornerTurns(x_, y_)) return;
  if (const int ability = abilityLineAt(x_, y_); ability > 0) {
    // Ability 1 opens page 7 and ability 29 page 63, the last left page.
    current = 2 * ability + 5;
    redrawPages();
  }
}

void CombatAbilityBookGump::onCornerDoubleClick(int x_, int y_) {
  if (minimized) {
    RestoreMinimizedGump(this);
    return;
  }
  if (cornerTurnsToEnd(x_, y_, kPages - 1)) return;
  const int slot = slotAt(x_, y_);
  if (slot == 1) ToggleAbility(GetCurrentPrimaryAbility());
  if (slot == 2) ToggleAbility(GetCurrentSecondaryAbility());
}

void CombatAbilityBookGump::onMouseDown(int x_, int y_) {
  trackPress(x_, y_);
  // trackPress() may leave the window invalid, so members are touched only after this test.
  if (!KZ_IS_VALID(this)) return;
  m_pressedSlot = minimized ? 0 : slotAt(x_, y_);
}

void CombatAbilityBookGump::onMouseDrag(int x_, int y_) {
  if (!pressed) return;
  // A press that began on a slot drags out that ability's icon, any other the book. False keeps
  // the press for the next move; true ends it, so later moves do nothing.
  if (!DragIconOrBook<AbilityIconGump, &Gump::isAbilityIconGump, &AbilityIconGump::ability>(*this, x_, y_, m_pressedSlot != 0,
                                                                                           m_pressedSlot)) {
    return;
  }
  pressed = false;
  m_pressedSlot = 0;
}

void RefreshAbilityGumps() {
  // `next` is read after the redraw, so neither call may destroy the gump it is given.
  for (Gump* g = g_gumpListHead; g != nullptr && KZ_IS_VALID(g); g = g->next) {
    if (g->isCombatAbilityBookGump()) static_cast<CombatAbilityBookGump*>(g)->redrawPages();
    if (g->isAbilityIconGump()) static_cast<AbilityIconGump*>(g)->refreshArt();
  }
}
