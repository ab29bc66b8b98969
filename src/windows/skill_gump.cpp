/*
 * Draws and runs the window that lists the player's skills under named, collapsible groups. The
 * state is shared: skills and their group numbers live in g_skillTable, group names in
 * g_skillGroups, and the window adds scroll position, selection and drag state. lines() flattens
 * groups and skills into one list, and redraw() paints the part from m_scroll on and rebuilds the
 * lock and use buttons of the painted rows. Mouse, key and toggle handlers change that state and
 * then call redraw(), while hitRow() maps a point back to an index of the same list. Edits of
 * groups are saved with SaveSkillGroups(), and a lock change is sent to the server. A snapshot
 * window shows its own copies of the values instead of the table.
 */
#include "windows/skill_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "graphics/system_text.h"
#include "gump/gump_art_composition.h"
#include "gump/input_control.h"
#include "gump/message_box.h"
#include "gump/minimize.h"
#include "gump/resize_gump.h"
#include "gump/thumb_gump.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "platform/keys.h"
#include "settings/features.h"
#include "settings/server_addresses.h"
#include "windows/desktop.h"
#include "windows/icon_gumps.h"

// The player's own window, or null. Snapshot windows are not recorded here, so several windows can
// exist while this names just one.
LiveRef<SkillGump> g_skillGump;

namespace {

constexpr int kBackgroundArt = 8000, kFallbackBackgroundArt = 2080, kFallbackWidth = 345;
constexpr int kSkillsMinimizeArt = 2093, kSkillsResizeArt = 2094, kSkillsResizeHoverArt = 2095;
constexpr int kSkillsUpArt = 2084, kSkillsDownArt = 2085, kSkillsThumbArt = 2088, kSkillsDividerArt = 2091;
constexpr int kTitleArt = 2100, kHeaderRuleArt = 2101, kFooterArt = 2102, kUseArt = 2103, kUseHoverArt = 2104;
constexpr int kSkillsMinimizedArt = 2105, kCollapsedArt = 2087, kExpandedArt = 2086, kNewGroupArt = 2445;
constexpr int kLockUpArt = 2436, kLockDownArt = 2438, kLockedArt = 2092;
constexpr int kToggleOffArt = 2360, kToggleOnArt = 2361;
// kDragOut is how many pixels past the left or right edge a dragged skill must go before it
// becomes an icon.
constexpr int kSkillsHeight = 300, kSkillsLineHeight = 17, kDragOut = 20;
constexpr int kHeaderFont = 6, kSkillFont = 9, kTotalFont = 3;
constexpr int kSkillHue = 648, kTotalHue = 101;
constexpr int kRenameLength = 16;

// Values are held in tenths: 755 gives "75.5".
std::string Tenths(int value) { return std::to_string(value / 10) + "." + std::to_string(value % 10); }
uint16_t HighlightColour() { return PackColor(169, 152, 99); }

// Fills up to but not including right and bottom. The rectangle is cut to the bitmap first, and
// one left with no width writes nothing.
void FillRect(Bitmap16& b, int left, int top, int right, int bottom, uint16_t colour) {
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, int(b.width)), bottom = std::min(bottom, int(b.height));
  for (int y = top; y < bottom; ++y) {
    std::fill_n(b.pixels.begin() + static_cast<ptrdiff_t>(y) * b.width + left, std::max(right - left, 0), colour);
  }
}

// The rename field: losing the keyboard focus commits the name.
class GroupNameInput : public InputControl {
 public:
  GroupNameInput(int x, int y, int w, int h)
      : InputControl(Sized{}, x, y, 0, w, h, kInputText, kRenameLength, kHeaderFont, 0, 1, 0, 0) {}
  // The commit destroys this control, so it comes last, after the base class has finished with it.
  void commitOnFocusLoss() override {
    InputControl::commitOnFocusLoss();
    if (KZ_IS_VALID(parent) && parent->isSkillGump()) static_cast<SkillGump*>(parent)->commitRename();
  }
};

}  // namespace

// Skills 49 to 53 show only with the matching features and character list flags. A set
// g_editServerAddress stands in for the list flags but not for the features, so 49, 51, 52 and 53
// can stay hidden even then. An index outside the table counts as hidden.
bool IsSkillHidden(int skill) {
  const bool edit = g_editServerAddress != 0;
  const bool listFlag20 = HasCharacterListFlag(5) || edit;
  const bool listFlag80 = HasCharacterListFlag(7) || edit;
  switch (skill) {
    case 49:
    case 51: return !(HasFeature(0x10) && listFlag20);
    case 50: return !listFlag20;
    case 52:
    case 53: return !(HasFeature(0x40) && listFlag80);
    default: return skill < 0 || skill >= kSkillCount;
  }
}

// The saved position is taken at once, but the saved size and minimized state wait until the
// children exist, because resize() moves them.
SkillGump::SkillGump(int x_, int y_) : Gump(x_, y_, 0, nullptr, 2, 0, kSkillsHeight) {
  m_typeName = "skill gump";
  LoadSkillNames();
  DesktopRestoreEntry record;
  const bool restored = TakeDesktopRestoreEntry(4, record);
  if (restored) {
    x = record.x;
    y = record.y;
  }
  // The fallback art comes with a fixed width; the normal art gives its own.
  m_background = GumpArtWidth(kBackgroundArt) > 0 ? kBackgroundArt : kFallbackBackgroundArt;
  width = m_background == kBackgroundArt ? GumpArtWidth(kBackgroundArt) : kFallbackWidth;
  // With both limits equal, resizing changes only the height.
  minWidth = maxWidth = width;
  minHeight = kSkillsHeight;
  // These sizes are measured before makeLayers(), which needs the bottom height for m_listBottom
  // and the minimized size for the second bitmap.
  m_topHeight = GumpArtHeight(kSkillsMinimizeArt);
  m_bottomHeight = GumpArtHeight(kSkillsResizeArt);
  minimizedWidth = GumpArtWidth(kSkillsMinimizedArt);
  minimizedHeight = GumpArtHeight(kSkillsMinimizedArt);
  makeLayers();

  const int foot = height - m_bottomHeight;
  AddGump(new ButtonGump(
              170, 0, 0, kPushButton, 0, [](Gump& g) { MinimizeGump(&g); }, kSkillsMinimizeArt, kSkillsMinimizeArt, 0),
          this);
  AddGump(new ButtonGump(
              290, 56, 0, kAutoRepeatButton, 0, [](Gump& g) { static_cast<SkillGump&>(g).scrollUp(); }, kSkillsUpArt,
              kSkillsUpArt, 0),
          this);
  auto* newGroup = new TextButtonGump(56, height - 59, 0, kPushButton, 0,
                                      [](Gump& g) { static_cast<SkillGump&>(g).addGroup(); }, kNewGroupArt,
                                      kNewGroupArt, 0);
  newGroup->setCaption(u"New Group");
  AddGump(newGroup, this);
  AddGump(new ButtonGump(
              290, foot - 66, 0, kAutoRepeatButton, 0, [](Gump& g) { static_cast<SkillGump&>(g).scrollDown(); },
              kSkillsDownArt, kSkillsDownArt, 0),
          this);
  AddGump(new ResizeGripButton(
              170, foot - 3, [](Gump& g) { OpenResizeGump(g); }, kSkillsResizeArt, kSkillsResizeHoverArt),
          this);
  // The track's end is given relative to the foot, so resize() has to move it along with the lower
  // children.
  m_thumb = new ThumbGump(width - 50, 72, 1, foot - 70, this, kSkillsThumbArt);
  AddGump(m_thumb, this);
  m_realToggle = new ToggleControl(width - 150, height - 60, 0, kToggleOffArt, kToggleOnArt, 1, 902, "- Show Real", 0,
                                   0, 0);
  AddGump(m_realToggle, this);
  m_capsToggle = new ToggleControl(width - 150, height - 48, 0, kToggleOffArt, kToggleOnArt, 1, 902, "- Show Caps", 0,
                                   0, 0);
  AddGump(m_capsToggle, this);
  // The size is restored before minimizing. resize() clamps it, so a record with another width
  // still gives the fixed width.
  if (restored) {
    if (record.width > 0 && record.height > 0) resize(record.width, record.height, 0);
    if (record.minimized) MinimizeGump(this);
  }
  redraw();
}

// Makes the bitmap for the current size and sets where the list ends. It must run again after each
// change of height, before redraw().
void SkillGump::makeLayers() {
  // The row length is rounded up to a multiple of 8, so the bitmap can be wider than the window:
  // 345 gives 352.
  const int pitch = (width + 7) & ~7;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(pitch), static_cast<uint16_t>(height));
  // The minimized picture does not depend on the window's height, so it is made and drawn once.
  if (!layers[1].bitmap && minimizedWidth > 0 && minimizedHeight > 0) {
    layers[1].bitmap =
        std::make_unique<Bitmap16>(static_cast<uint16_t>(minimizedWidth), static_cast<uint16_t>(minimizedHeight));
    Bitmap16& m = *layers[1].bitmap;
    DrawGump(CopySpanTransparent, kSkillsMinimizedArt, 0, 0, m.pixels.data(), m.width, m.height);
  }
  // The same height as the lower divider that redraw() draws.
  m_listBottom = height - m_bottomHeight - 70;
}

// Fills one of the window's own copies, which are shown only while m_useOwnValues is set. It does
// not redraw, so a caller can set many skills and draw once.
void SkillGump::setSkill(int index, uint16_t value, uint16_t realValue, uint8_t lock, uint16_t cap) {
  if (index < 0 || index >= kSkillCount) return;
  m_copies[index] = Copy{value, realValue, lock, cap};
}

// Real values win over caps if both flags are set, though onChildChanged() keeps at most one on.
// The index is not checked here.
uint16_t SkillGump::shownValue(int skill) const {
  const bool own = m_useOwnValues;
  const SkillEntry& e = g_skillTable.skills[skill];
  if (m_showReal) return own ? m_copies[skill].realValue : e.realValue;
  if (m_showCaps) return own ? m_copies[skill].cap : e.cap;
  return own ? m_copies[skill].value : e.value;
}

uint8_t SkillGump::shownLock(int skill) const {
  return m_useOwnValues ? static_cast<uint8_t>(m_copies[skill].lock) : g_skillTable.skills[skill].lock;
}

// Hidden skills do not count, so a group holding nothing else looks empty and gets no expand
// arrow.
int SkillGump::groupSkillCount(int group) const {
  int n = 0;
  for (int s = 0; s < kSkillCount; ++s) n += (g_skillTable.skills[s].group == group && !IsSkillHidden(s)) ? 1 : 0;
  return n;
}

std::vector<SkillGump::Line> SkillGump::lines() const {
  std::vector<Line> out;
  for (int g = 0; g < g_skillGroups.count; ++g) {
    out.push_back(Line{true, g, -1});
    if (!m_expanded[g]) continue;
    for (int i = 0; i < kSkillCount; ++i) {
      const int s = g_skillTable.nameOrder[i];
      if (g_skillTable.skills[s].group == g && !IsSkillHidden(s)) out.push_back(Line{false, g, s});
    }
  }
  return out;
}

// Takes a row counted from the first visible one, not a list index: the third row, 2, starts 36
// pixels below listTop().
int SkillGump::lineTop(int shown) const { return listTop() + 2 + shown * kSkillsLineHeight; }

// The last line may scroll up to the top of the list, but not past it. An empty list gives 0.
void SkillGump::clampScroll() {
  const int total = totalLines();
  m_scroll = std::clamp(m_scroll, 0, std::max(total - 1, 0));
}

// The total is kept at 1 or more, so an empty list does not hand over a zero range.
void SkillGump::placeThumb() {
  if (KZ_IS_VALID(m_thumb)) SetThumbPosition(m_thumb, m_scroll, std::max(totalLines(), 1));
}

// Paints the whole window into its bitmap, then replaces the row buttons and sets the thumb.
// Anything that changes groups, scroll, selection or toggles has to end here to become visible.
void SkillGump::redraw() {
  Bitmap16* b = layers[0].bitmap.get();
  if (!b) return;
  // Collapsing or deleting a group may have left m_scroll past the end of the shorter list.
  clampScroll();
  // Zero marks a pixel as empty, which hitTest() relies on.
  std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
  DrawVerticalFrame(m_background, 1, *b, m_topHeight - 1, m_bottomHeight);
  uint16_t* d = b->pixels.data();
  DrawGump(CopySpanTransparent, kTitleArt, 150, m_topHeight + 10, d, b->width, b->height);
  DrawGump(CopySpanTransparent, kFooterArt, 30, height - m_bottomHeight - 56, d, b->width, b->height);
  DrawGump(CopySpanTransparent, kSkillsDividerArt, 65, m_topHeight + 36, d, b->width, b->height);
  DrawGump(CopySpanTransparent, kSkillsDividerArt, 65, height - m_bottomHeight - 70, d, b->width, b->height);

  // While a skill is dragged it is also shown under its (expanded) drop target, in name order.
  std::vector<Line> all = lines();
  // Runs parallel to the list, so every insertion must be made in both at the same place.
  std::vector<bool> ghost(all.size(), false);
  if (m_draggedSkill >= 0 && m_dropGroup >= 0 && isExpanded(m_dropGroup) &&
      g_skillTable.skills[m_draggedSkill].group != m_dropGroup) {
    // The position in nameOrder decides where the dragged skill goes. If the group's skills rank
    // 3, 8 and 20 and the dragged one ranks 10, it is put before 20.
    const int rank = int(std::find(g_skillTable.nameOrder, g_skillTable.nameOrder + kSkillCount, m_draggedSkill) -
                         g_skillTable.nameOrder);
    size_t at = 0;
    for (; at < all.size(); ++at) {
      if (all[at].header && all[at].group == m_dropGroup) break;
    }
    // Starts after the group's header and stops at the next header, so the place found stays
    // within the group, at its end if no name sorts later.
    for (++at; at < all.size() && !all[at].header; ++at) {
      const int r = int(std::find(g_skillTable.nameOrder, g_skillTable.nameOrder + kSkillCount, all[at].skill) -
                        g_skillTable.nameOrder);
      if (r > rank) break;
    }
    all.insert(all.begin() + static_cast<ptrdiff_t>(std::min(at, all.size())), Line{false, m_dropGroup, m_draggedSkill});
    ghost.insert(ghost.begin() + static_cast<ptrdiff_t>(std::min(at, ghost.size())), true);
    if (static_cast<int>(at) < m_scroll) ++m_scroll;
  }

  const Rect clip{0, 0, b->width, b->height};
  const int left = listLeft(), right = listRight();
  std::vector<int> shownSkills, tops;
  for (int i = m_scroll, shown = 0; i < static_cast<int>(all.size()); ++i, ++shown) {
    const int top = lineTop(shown);
    // Only whole rows are drawn. hitRow() applies the same limit, so a row that is not drawn
    // cannot be clicked.
    if (top + kSkillsLineHeight > m_listBottom - 2) break;
    const Line& line = all[static_cast<size_t>(i)];
    if (line.header) {
      const char* name = g_skillGroups.names[line.group];
      const int nameWidth = AsciiTextWidth(kHeaderFont, name);
      const bool renaming = m_rename && m_renameGroup == line.group;
      // A collapsed drop target is lit because it has no open list in which to show the dragged
      // skill.
      const bool lit = m_selectedGroup == line.group || (!m_expanded[line.group] && m_dropGroup == line.group);
      if (renaming) {
        FillRect(*b, left + 16, top, right - 2, top + kSkillsLineHeight, HighlightColour());
      } else if (lit) {
        FillRect(*b, left + 16, top, left + 16 + nameWidth, top + kSkillsLineHeight, HighlightColour());
      }
      if (groupSkillCount(line.group) > 0) {
        DrawGump(CopySpanTransparent, m_expanded[line.group] ? kExpandedArt : kCollapsedArt, left, top, d, b->width,
                 b->height);
      }
      // During a rename the input control lies over this row and shows the text itself.
      if (!renaming) {
        DrawAsciiTextEllipsis(left + 16, top + AsciiFontBaseline(kHeaderFont), kHeaderFont, 0, name, d, b->width,
                              Rect{0, 0, right - 14, b->height});
      }
      // At least 1, so that missing art of width 0 cannot keep the loop from advancing.
      const int ruleWidth = std::max(GumpArtWidth(kHeaderRuleArt), 1);
      for (int rx = left + 16 + nameWidth + 4; rx + ruleWidth <= right - 12; rx += ruleWidth) {
        DrawGump(CopySpanTransparent, kHeaderRuleArt, rx, top + 6, d, b->width, b->height);
      }
    } else {
      if (ghost[static_cast<size_t>(i)]) {
        // The exclusive right edge is made odd: a width of 345 gives 295 as it is, while 350 would
        // give 300 and so 299.
        int end = width - 50;
        if (!(end & 1)) end = width - 51;
        FillRect(*b, left + 22, top, end, top + kSkillsLineHeight, HighlightColour());
      }
      const SkillEntry& e = g_skillTable.skills[line.skill];
      // The name and the value stand on the row's top, beside its buttons.
      const int baseline = top + AsciiFontBaseline(kSkillFont);
      DrawAsciiTextEllipsis(left + 22, baseline, kSkillFont, kSkillHue, e.name, d, b->width, Rect{0, 0, width - 90, b->height});
      const std::string number = Tenths(shownValue(line.skill));
      // Aligned to the right: the number ends at width - 74 however many digits it has.
      DrawAsciiText(width - 74 - AsciiTextWidth(kSkillFont, number.c_str()), baseline, kSkillFont, kSkillHue, number.c_str(), d,
                    b->width, clip);
      // The dragged skill's extra row gets no buttons; they stay with its real row.
      if (!ghost[static_cast<size_t>(i)]) {
        shownSkills.push_back(line.skill);
        tops.push_back(top);
      }
    }
  }
  // The sum covers every skill, hidden ones and those in collapsed groups included. A snapshot
  // sums its real values whatever the toggles say, and showing caps leaves the player's total on
  // the normal values.
  int total = 0;
  for (int s = 0; s < kSkillCount; ++s) {
    if (m_snapshot) {
      total += m_copies[s].realValue;
    } else {
      total += m_showReal ? g_skillTable.skills[s].realValue : g_skillTable.skills[s].value;
    }
  }
  const std::string totalText = Tenths(total);
  DrawAsciiText(width - 100, height - 72, kTotalFont, kTotalHue, totalText.c_str(), d, b->width, clip);
  rebuildRowButtons(shownSkills, tops);
  placeThumb();
}

// Takes two lists of equal length, the skill and the top of each drawn row. The buttons are made
// anew each time because scrolling or collapsing changes which skill stands on which row.
void SkillGump::rebuildRowButtons(const std::vector<int>& shownSkills, const std::vector<int>& tops) {
  for (Gump* button : m_rowButtons) DestroyGump(button);
  m_rowButtons.clear();
  for (size_t i = 0; i < shownSkills.size(); ++i) {
    const int s = shownSkills[i];
    auto* lock = new SkillLockButton(listRight() + 24, tops[i], s, shownLock(s), m_snapshot);
    AddGump(lock, this);
    m_rowButtons.push_back(lock);
    // Flag 0x01 gives a skill its use button, and also lets onMouseDrag() turn it into an icon.
    if (g_skillTable.skills[s].flags & 0x01) {
      auto* use = new ButtonGump(listLeft() + 8, tops[i] + 1, 0, kPushButton, 0,
                                 [s](Gump& g) { static_cast<SkillGump&>(g).useSkill(s); }, kUseArt, kUseArt, 0);
      use->hoverArt = kUseHoverArt;
      AddGump(use, this);
      m_rowButtons.push_back(use);
    }
  }
}

void SkillGump::draw(const Rect& clip) { BlitOwnBitmap(this, clip); }

// Empty pixels of the window let the mouse through unless a child covers the point. The children
// are asked as well because they are not painted into this bitmap.
bool SkillGump::hitTest(int px, int py) {
  const Bitmap16* b = currentBitmap();
  if (b && px >= 0 && py >= 0 && px < b->width && py < b->height &&
      b->pixels[static_cast<size_t>(py) * b->width + static_cast<size_t>(px)] != 0) {
    return true;
  }
  for (Gump* child = firstChild; child; child = child->next) {
    if (child->hitTest(px - child->x, py - child->y)) return true;
  }
  return false;
}

// Returns an index into lines(), or -1. A point on a row's height still misses if it lies to the
// right of the row's text.
int SkillGump::hitRow(int px, int py) const {
  if (px < listLeft() + 2 || px > listRight() - 2 || py < listTop() + 2 || py > m_listBottom - 2) return -1;
  const int shown = (py - listTop() - 2) / kSkillsLineHeight;
  const std::vector<Line> all = lines();
  const int index = m_scroll + shown;
  if (index < 0 || index >= static_cast<int>(all.size())) return -1;
  if (lineTop(shown) + kSkillsLineHeight > m_listBottom - 2) return -1;
  const Line& line = all[static_cast<size_t>(index)];
  if (line.header) {
    // The extra 50 pixels take in the arrow, the indent before the name and a little room after
    // it.
    const int w = AsciiTextWidth(kHeaderFont, g_skillGroups.names[line.group]) + 50;
    return px >= listLeft() + 2 && px < listLeft() + 2 + w ? index : -1;
  }
  const SkillEntry& e = g_skillTable.skills[line.skill];
  char text[128];
  // This text is only measured, to set how far to the right the row reacts.
  std::snprintf(text, sizeof text, "%s - %d%%", e.name, int(shownValue(line.skill)));
  int w = AsciiTextWidth(kSkillFont, text);
  if (e.flags & 0x02) w += 30;
  return px >= listLeft() + 22 && px < listLeft() + 22 + w ? index : -1;
}

// Records the press and the line under it. What the press means is decided later, by a release, a
// move or the double-click time running out in onMouseTick().
void SkillGump::onMouseDown(int px, int py) {
  bringToFront(0);
  if (!KZ_IS_VALID(this)) return;
  m_pressed = true;
  m_dragging = false;
  m_pressX = m_lastX = px;
  m_pressY = m_lastY = py;
  CountPress(m_clickState, m_clickTime);
  m_hitLine = hitRow(px, py);
  m_hit = Line{};
  if (m_hitLine >= 0) {
    // A copy of the line is kept, so the release acts on what was pressed even if the list has
    // changed since.
    m_hit = lines()[static_cast<size_t>(m_hitLine)];
    if (m_hit.header) m_clickState = 0;  // header clicks act at once
  }
}

// A finished skill drag comes first, then a window drag, then clicks. With m_clickState at 1
// nothing happens yet: onMouseTick() makes it a click once no second press can follow.
void SkillGump::onMouseUp(int px, int) {
  m_pressed = false;
  ReleaseCapturedGump(this);
  if (m_draggedSkill >= 0) {
    SkillEntry& e = g_skillTable.skills[m_draggedSkill];
    // Must come before endDrag(), which resets m_dropGroup. The redraw comes after it, so the
    // highlighted extra row is gone.
    if (m_dropGroup >= 0 && m_dropGroup < g_skillGroups.count) e.group = m_dropGroup;
    endDrag();
    SaveSkillGroups();
    redraw();
    return;
  }
  if (m_dragging) {
    m_dragging = false;
    m_clickState = 0;
    return;
  }
  if (m_clickState == 2) {
    m_clickState = 0;
    if (minimized) RestoreMinimizedGump(this);
  } else if (m_clickState == 0) {
    onClick(px);
  }
}

// On a header, the left part opens or closes the group; the rest selects it, and a click on the
// already selected group starts a rename. A click elsewhere drops the selection.
void SkillGump::onClick(int px) {
  if (m_hitLine >= 0 && m_hit.header) {
    const int g = m_hit.group;
    if (px <= listLeft() + 20) {
      commitRename();
      m_selectedGroup = -1;
      if (groupSkillCount(g) > 0) m_expanded[g] = !m_expanded[g];
    } else {
      // Committed before the comparison because closing an open rename clears m_selectedGroup. A
      // click on a header being renamed therefore selects it again and does not reopen the field.
      commitRename();
      if (m_selectedGroup == g) {
        startGroupRename(g);
        return;
      }
      m_selectedGroup = g;
      // With the focus here, the Delete key reaches onKey() for the selected group.
      SetKeyboardFocus(this);
    }
  } else {
    commitRename();
    m_selectedGroup = -1;
  }
  m_hitLine = -1;
  redraw();
}

// Only a press on a skill row drags a skill. From anywhere else m_draggedSkill stays negative and
// onMouseDrag() moves the window.
void SkillGump::startDrag() {
  m_dragging = true;
  commitRename();
  m_selectedGroup = -1;
  if (m_hitLine >= 0 && !m_hit.header) {
    m_draggedSkill = m_hit.skill;
    // Starts as the skill's own group, so a release without moving leaves it where it was.
    m_dropGroup = g_skillTable.skills[m_hit.skill].group;
    redraw();
  }
}

void SkillGump::endDrag() {
  m_draggedSkill = -1;
  // -2 matches no group and is below the test for a valid target.
  m_dropGroup = -2;
  m_dragging = false;
  m_clickState = 0;
}

void SkillGump::onMouseDrag(int px, int py) {
  if (!m_pressed) return;
  m_lastX = px;
  m_lastY = py;
  if (!m_dragging) {
    // A header press is a click from the start, so moving the mouse with it held does not drag the
    // window.
    if (m_clickState == 0 && m_hitLine >= 0 && m_hit.header) return;
    if (std::abs(px - m_pressX) <= kDragDistance && std::abs(py - m_pressY) <= kDragDistance) return;
    startDrag();
  }
  if (m_draggedSkill < 0) {
    // The coordinates are relative to the window, so moving by the distance from the press point
    // brings that point back under the mouse.
    MoveGumpBy(this, px - m_pressX, py - m_pressY, 1, 1);
    return;
  }
  const int skill = m_draggedSkill;
  // Past the side by more than kDragOut, a usable skill leaves the window as an icon and keeps its
  // group. At a width of 345 that means px below -20 or above 365; leaving over the top or bottom
  // does not count.
  if ((px < -kDragOut || px > width + kDragOut) && (g_skillTable.skills[skill].flags & 0x01)) {
    endDrag();
    m_pressed = false;
    redraw();
    int ax = 0, ay = 0;
    GetGumpAbsolutePosition(this, ax, ay);
    auto* icon = new SkillIconGump(ax + px, ay + py, skill);
    // The icon is centred on the mouse only now because its size is known after construction.
    icon->x -= icon->width / 2;
    icon->y -= icon->height / 2;
    AddGump(icon, nullptr);
    icon->bringToFront(0);
    // The icon takes the capture and gets a press in its middle, so the same held button goes on
    // dragging it. m_pressed was cleared above because this window no longer follows the drag.
    SetCapturedGump(icon);
    icon->onMouseDown(icon->width / 2, icon->height / 2);
    return;
  }
  const int row = hitRow(px, py);
  const int before = m_dropGroup;
  // Off the rows the target falls back to the skill's own group, so a release there changes
  // nothing.
  m_dropGroup = row >= 0 ? lines()[static_cast<size_t>(row)].group : g_skillTable.skills[skill].group;
  if (m_dropGroup != before) redraw();
}

// Settles a single press once the double-click time is over: still held it becomes a drag,
// released it becomes a click at the press position. It also scrolls one line per tick while a
// skill is held above or below the list.
void SkillGump::onMouseTick() {
  if (m_clickState == 1 && CurrentTick() - m_clickTime > GetDoubleClickTime()) {
    m_clickState = 0;
    if (m_pressed) {
      if (!m_dragging) startDrag();
    } else {
      onClick(m_pressX);
    }
  }
  if (m_draggedSkill >= 0 && m_pressed) {
    if (m_lastY < listTop()) {
      scrollUp();
    } else if (m_lastY > m_listBottom) {
      scrollDown();
    }
  }
}

void SkillGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  destroy();
}

// The rename field has a fixed place over its row and would not scroll along, so it is closed
// first. The same holds for the other two ways of scrolling.
void SkillGump::scrollUp() {
  commitRename();
  if (m_scroll > 0) --m_scroll;
  redraw();
}

void SkillGump::scrollDown() {
  commitRename();
  if (m_scroll + 1 < totalLines()) ++m_scroll;
  redraw();
}

void SkillGump::onThumbMove(int offset, int trackLength, Gump*) {
  commitRename();
  m_scroll = trackLength > 0 ? offset * totalLines() / trackLength : 0;
  redraw();
}

// Children beyond the middle of the old size keep their distance from the right or bottom edge,
// the others stay. Growing from 300 to 400 moves the new-group button from y 241 to 341, while the
// up arrow at 56 remains.
void SkillGump::resize(int newWidth, int newHeight, int) {
  newWidth = std::clamp(newWidth, minWidth, maxWidth);
  newHeight = std::max(newHeight, kSkillsHeight);
  const int dw = newWidth - width, dh = newHeight - height;
  const int oldWidth = width, oldHeight = height;
  for (Gump* child = firstChild; child; child = child->next) {
    if (child->x > oldWidth / 2) child->x += dw;
    if (child->y > oldHeight / 2) child->y += dh;
    if (child->isThumbGump()) {
      auto* t = static_cast<ThumbGump*>(child);
      // The track's end follows the bottom edge even though the thumb itself may stand in the
      // upper half.
      t->trackEndY += dh;
    }
  }
  width = newWidth;
  height = newHeight;
  // The new bitmap and m_listBottom must exist before redraw() paints by them.
  makeLayers();
  redraw();
}

void SkillGump::onKey(int key) {
  // Not during a rename, when deleting concerns the text and not the group.
  if (key == kNavigationKeyBase + platform::kVkDelete && m_selectedGroup >= 0 && !m_rename) deleteSelectedGroup();
}

void SkillGump::onEnter() { commitRename(); }

// Switching one toggle on switches the other off, since a row has room for one number. Changes of
// other children are ignored.
void SkillGump::onChildChanged(Gump* child) {
  if (child == m_realToggle && KZ_IS_VALID(m_realToggle)) {
    m_showReal = m_realToggle->on != 0;
    if (m_showReal && KZ_IS_VALID(m_capsToggle)) {
      m_showCaps = false;
      m_capsToggle->on = 0;
      m_capsToggle->redraw();
    }
  } else if (child == m_capsToggle && KZ_IS_VALID(m_capsToggle)) {
    m_showCaps = m_capsToggle->on != 0;
    if (m_showCaps && KZ_IS_VALID(m_realToggle)) {
      m_showReal = false;
      m_realToggle->on = 0;
      m_realToggle->redraw();
    }
  } else {
    return;
  }
  redraw();
}

void SkillGump::addGroup() {
  commitRename();
  if (g_skillGroups.count >= kMaxSkillGroups) {
    ShowMessageBox(u"Too many skill groups.", this, false, false, false, false);
    return;
  }
  const int g = g_skillGroups.count++;
  std::snprintf(g_skillGroups.names[g], kSkillGroupNameSize, "%s", kNewSkillGroupName);
  m_expanded[g] = false;
  // The new group is the last line and closed, so this brings its header to the top of the list.
  m_scroll = totalLines() - 1;
  redraw();
  SaveSkillGroups();
}

// Places an input field over the group's header. The search starts at m_scroll, so a header
// scrolled off above is not found and nothing happens.
void SkillGump::startGroupRename(int group) {
  commitRename();
  const std::vector<Line> all = lines();
  int shown = -1;
  for (int i = m_scroll; i < static_cast<int>(all.size()); ++i) {
    if (all[static_cast<size_t>(i)].header && all[static_cast<size_t>(i)].group == group) {
      shown = i - m_scroll;
      break;
    }
  }
  if (shown < 0) return;
  m_selectedGroup = group;
  m_renameGroup = group;
  auto* input =
      new GroupNameInput(listLeft() + 13, lineTop(shown) - 8, listRight() - listLeft(), kSkillsLineHeight + 8);
  input->setText(g_skillGroups.names[group]);
  // Set before redraw(), which then leaves out the name and fills the row behind the field.
  m_rename = input;
  AddGump(input, this);
  SetKeyboardFocus(input);
  redraw();
}

// Closes the rename field and stores its text; an empty text keeps the old name. Without an open
// field it returns at once, with no redraw and the selection untouched, so callers do their own
// redraw. When it does commit it clears m_selectedGroup, so a caller that selects a group must do
// so afterwards.
void SkillGump::commitRename() {
  if (!m_rename || m_committing) return;
  // Destroying the field can take its focus, and that calls back into this method. The flag and
  // the cleared m_rename stop the second run.
  m_committing = true;
  InputControl* input = m_rename;
  m_rename = nullptr;
  if (KZ_IS_VALID(input)) {
    // A reference into the control, so the name is copied out before destroy().
    const std::string& text = input->text();
    if (!text.empty() && m_renameGroup >= 0 && m_renameGroup < g_skillGroups.count) {
      std::snprintf(g_skillGroups.names[m_renameGroup], kSkillGroupNameSize, "%.16s", text.c_str());
    }
    input->destroy();
  }
  m_renameGroup = -1;
  m_selectedGroup = -1;
  m_committing = false;
  redraw();
  SaveSkillGroups();
}

void SkillGump::deleteSelectedGroup() {
  const int g = m_selectedGroup;
  if (g < 0 || g >= g_skillGroups.count) return;
  // Group 0 takes in the skills of deleted groups, so it has to remain.
  if (g == 0) {
    ShowMessageBox(u"Cannot delete this group.", this, false, false, false, false);
    return;
  }
  bool moved = false;
  // Group numbers are indexes, so the higher ones move down by one. Deleting group 2 of 5 sends
  // its skills to 0 and turns groups 3 and 4 into 2 and 3; the names and open states below shift
  // the same way, and the freed slot 4 is cleared.
  for (SkillEntry& e : g_skillTable.skills) {
    if (e.group == g) {
      e.group = 0;
      moved = true;
    } else if (e.group > g) {
      --e.group;
    }
  }
  for (int i = g; i + 1 < g_skillGroups.count; ++i) {
    std::memcpy(g_skillGroups.names[i], g_skillGroups.names[i + 1], kSkillGroupNameSize);
    m_expanded[i] = m_expanded[i + 1];
  }
  --g_skillGroups.count;
  std::memset(g_skillGroups.names[g_skillGroups.count], 0, kSkillGroupNameSize);
  m_expanded[g_skillGroups.count] = false;
  m_selectedGroup = -1;
  commitRename();
  redraw();
  SaveSkillGroups();
  if (moved) ShowSystemMessage(0, 3, "Skills moved to Miscellaneous.");
}

void SkillGump::useSkill(int skill) {
  if (skill < 0 || skill >= kSkillCount) return;
  SendSkillUse(skill);
}

// A name still being typed is kept when the window closes.
void SkillGump::onDestroy() {
  commitRename();
  m_selectedGroup = -1;
  // Closing a snapshot window must not clear the reference to the player's own.
  if (g_skillGump == this) g_skillGump = nullptr;
}

SkillLockButton::SkillLockButton(int x_, int y_, int skill_, uint8_t lock_, bool snapshot_)
    : ButtonGump(x_, y_, 0, kPushButton, 0, nullptr, kLockUpArt, kLockUpArt, 0), skill(skill_), snapshot(snapshot_) {
  m_typeName = "skill lock button";
  // A snapshot's button shows its window's copy; only the player's own writes the table.
  if (snapshot) {
    m_snapshotLock = lock_;
  } else if (skill >= 0 && skill < kSkillCount) {
    g_skillTable.skills[skill].lock = lock_;
  }
  takeArts();
}

uint8_t SkillLockButton::lock() const {
  if (snapshot) return m_snapshotLock;
  return skill >= 0 && skill < kSkillCount ? g_skillTable.skills[skill].lock : 0;
}

// Lock 1 shows the down art, 2 the locked art and anything else the up art. All three states of
// the button share one art, and the size follows it.
void SkillLockButton::takeArts() {
  const uint8_t l = lock();
  const int art = l == 1 ? kLockDownArt : l == 2 ? kLockedArt : kLockUpArt;
  artId = pressedArt = hoverArt = art;
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  width = w;
  height = h;
}

void SkillLockButton::draw(const Rect& clip) {
  // Read again at each draw, so a lock changed in the table from elsewhere shows without
  // rebuilding the row.
  takeArts();
  ButtonGump::draw(clip);
}

// Steps the lock 0, 1, 2 and back to 0, and sends it at once without waiting for an answer. A
// value above 2 is sent unchanged. A snapshot's button only releases the mouse.
void SkillLockButton::onMouseUp(int, int) {
  pressed = 0;
  setState(0);
  ReleaseCapturedGump(this);
  if (snapshot || skill < 0 || skill >= kSkillCount) return;
  uint8_t& l = g_skillTable.skills[skill].lock;
  if (l <= 2) l = static_cast<uint8_t>((l + 1) % 3);
  uint8_t message[6];
  BuildSkillLock(message, static_cast<uint16_t>(skill), l);
  SendGameMessage(message);
  takeArts();
}

// Clears a reference that is no longer valid, so callers need only test for null.
SkillGump* LiveSkillGump() {
  if (!KZ_IS_VALID(g_skillGump)) g_skillGump = nullptr;
  return g_skillGump;
}

// There is one such window at a time: an open one is restored, raised and brought back onto the
// screen instead of making a second.
void RaiseOrOpenSkillGump() {
  if (SkillGump* gump = LiveSkillGump()) {
    if (gump->minimized) RestoreMinimizedGump(gump);
    gump->bringToFront(0);
    ClampGumpToScreen(gump);
    return;
  }
  g_skillGump = new SkillGump(100, 100);
  AddGump(g_skillGump, nullptr);
}

// The copies start at zero for the caller to fill with setSkill(). The window is not put in
// g_skillGump.
SkillGump* OpenSnapshotSkillGump() {
  auto* gump = new SkillGump(100, 100);
  AddGump(gump, nullptr);
  // Set before the own values are switched on. A redraw with own values but without this flag
  // would make lock buttons that write the copies' locks into the player's table.
  gump->setSnapshot(true);
  for (int s = 0; s < kSkillCount; ++s) gump->setSkill(s, 0, 0, 0, 0);
  gump->setUseOwnValues(true);
  return gump;
}

// The lock lives in the table for the player's window, so the button's look can change without the
// button being touched.
uint64_t SkillLockButton::lookOutside() const { return lock(); }
