/*
 * Implements the lists as gumps that render their rows into one bitmap of their own and blit it
 * when drawn. Changes to entries or status text mark that bitmap stale, and the next draw renders
 * it again, while hovering and scrolling render at once. A press is remembered by beginPress,
 * repeated by the mouse tick through tickPress, and turned into a row by rowAt, which shares its
 * row metrics with the drawing. A pick then goes to a linked field, a subclass or a listener.
 * Those calls run outside code that may destroy the list, its field or its owner, so validity is
 * checked again around them.
 */
#include "gump/choice_list.h"

#include <algorithm>
#include <vector>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/spans.h"
#include "gump/button_gump.h"
#include "gump/gump_art_composition.h"
#include "gump/input_control.h"
#include "gump/slider_gump.h"
#include "gump/thumb_gump.h"
#include "gump/unicode_input_control.h"
#include "gump/waiting_gump.h"
#include "l10n/cliloc.h"
#include "view/cursor.h"

namespace {

// Both values count from the top of a row: with a baseline of 14, a row at y 46 has its text drawn
// at baseline 60.
struct Metrics {
  int height = 0;
  int baseline = 0;
};

// The sample pairs a capital with a letter that reaches below the baseline, so every row gets the
// same height whatever its text. Drawing and rowAt must both use this height, or the row picked
// would not be the row seen.
Metrics RowMetrics(int font) {
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(font, "Aq", &w, &h, &b);
  return {h, b};
}

// Clamps each edge to the bitmap, so layout rectangles may reach outside a small list. In a bitmap
// 100 wide, a column from 260 to 310 becomes 100 to 100 and is empty.
Rect Within(const Rect& r, const Bitmap16& b) {
  return Rect{std::clamp(r.left, 0, static_cast<int>(b.width)), std::clamp(r.top, 0, static_cast<int>(b.height)),
              std::clamp(r.right, 0, static_cast<int>(b.width)), std::clamp(r.bottom, 0, static_cast<int>(b.height))};
}

// Ends the text at its first NUL or at 79 characters, whichever comes first. Without a NUL, find
// gives npos and the minimum falls to the length limit.
std::string Cut(const std::string& text) { return text.substr(0, std::min<size_t>(text.find('\0'), kChoiceTextLength)); }

constexpr int kStatusFont = 6;

// The drop-down lists open now, oldest first.
std::vector<ScrollChoiceGump*>& OpenDropDownLists() {
  // Holds pointers without owning them: the constructor adds a list that has a linked field and
  // onDestroy takes it out again.
  static std::vector<ScrollChoiceGump*> lists;
  return lists;
}

void DrawStatus(const std::string& status, Bitmap16& b, int w, int h) {
  if (status.empty()) return;
  DrawAsciiTextWrapped(28, h - 88, kStatusFont, 0, status.c_str(), w - 40, b.pixels.data(), b.width,
                       Within(Rect{0, 0, w, h}, b), 0, 14, 0);
}

}  // namespace

// ---- shared ----

ChoiceListBase::ChoiceListBase(int x_, int y_, int width_, int height_, Gump* owner_, InputControl* linkedInput_,
                               bool wideMode_)
    : Gump(x_, y_, 0, nullptr, 1, std::max(width_, 0), std::max(height_, 0)),
      owner(owner_),
      linkedInput(linkedInput_),
      wideMode(wideMode_) {
  // The base constructor has already raised negative sizes to 0, so the casts never turn a
  // negative size into a huge bitmap.
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
}

void ChoiceListBase::entriesChanged() {
  m_stale = true;
  // A writable look at the pixels stamps the picture as changed, so that the frame draws the list
  // again where it stands (it renders its entries then).
  if (!layers.empty() && layers[0].bitmap) static_cast<void>(layers[0].bitmap->pixels.data());
}

bool ChoiceListBase::hitTest(int x_, int y_) { return onCurrentBitmap(x_, y_); }

// Leaves pressX and pressY as they are, so a held press goes on picking at the point where it
// began.
void ChoiceListBase::onMouseDrag(int, int) { ResetCursor(0); }

// Empties the strings only. entryCount, ids and colours stay, so the rows still exist and can be
// picked; clearEntries is the one that drops the rows.
void ChoiceListBase::clearTexts() {
  entriesChanged();
  for (int i = 0; i < kChoiceCapacity; ++i) {
    texts[size_t(i)].clear();
    wideTexts[size_t(i)].clear();
    texts2[size_t(i)].clear();
    texts3[size_t(i)].clear();
  }
}

// The wide text of the slot is not touched. In wide mode the caller also sets it with setWideText
// at the same index, since drawEntryText then reads nothing else.
void ChoiceListBase::addEntry(int id, const std::string& text, uint16_t colour, const std::string& text2,
                              const std::string& text3) {
  if (entryCount >= kChoiceCapacity) return;
  const size_t i = static_cast<size_t>(entryCount);
  ids[i] = id;
  colours[i] = colour;
  texts[i] = Cut(text);
  texts2[i] = Cut(text2);
  texts3[i] = Cut(text3);
  ++entryCount;
  entriesChanged();
}

// The index is checked against the capacity and not against entryCount, so a wide text may be set
// before its entry is added. It does not add a row by itself.
void ChoiceListBase::setWideText(int index, const std::u16string& text) {
  if (index < 0 || index >= kChoiceCapacity) return;
  wideTexts[size_t(index)] = text.substr(0, std::min<size_t>(text.find(u'\0'), kChoiceTextLength));
  entriesChanged();
}

void ChoiceListBase::setStatusText(const std::string& text) {
  m_statusText = Cut(text);
  entriesChanged();
}

// Turns a local point into an index in the entry arrays, counting in firstRow. With rows 18 high
// and an area from 10 to 70, y 46 falls on the third row shown (46 to 64), while y 65 falls on a
// fourth that would end at 82 and gives -1.
int ChoiceListBase::rowAt(int x_, int y_, int font, int right) const {
  if (x_ < listRect.left || x_ >= right || y_ < listRect.top || y_ >= listRect.bottom) return -1;
  // A font that is not there has no row height: nothing is under the point.
  const int rowHeight = RowMetrics(font).height;
  if (rowHeight <= 0) return -1;
  // Below the last row the area shows whole there is no row to pick.
  const int shown = (y_ - listRect.top) / rowHeight;
  if (listRect.top + (shown + 1) * rowHeight > listRect.bottom) return -1;
  const int row = firstRow + shown;
  return row >= 0 && row < entryCount ? row : -1;
}

bool ChoiceListBase::beginPress(int x_, int y_) {
  pressX = x_;
  pressY = y_;
  pressed = 1;
  // Starting at 1 makes the first tick after the press pick at once, because tickPress raises it
  // to 2.
  pickCounter = 1;
  bringToFront(0);
  if (!KZ_IS_VALID(this)) return false;
  CountPress(clickCount, firstPressTime);
  return true;
}

void ChoiceListBase::drawEntryText(size_t entry, int baseline, int font, int colour, Bitmap16& b,
                                   const Rect& clip) const {
  if (wideMode) {
    DrawAsciiTextFromWide(listRect.left, baseline, font, colour, wideTexts[entry].c_str(), b.pixels.data(), b.width,
                          clip);
  } else {
    DrawAsciiTextEllipsis(listRect.left, baseline, font, colour, texts[entry].c_str(), b.pixels.data(), b.width, clip);
  }
}

// The timeout runs at each call, pressed or not. After the first pick the counter restarts at 0,
// so a held press picks at every second tick: 1 is not yet due, 2 is.
bool ChoiceListBase::tickPress() {
  LapsePress(clickCount, firstPressTime, pressed, dragging);
  if (!pressed) return false;
  if (++pickCounter < 2) return false;
  pickCounter = 0;
  return true;
}

void ChoiceListBase::endPress() {
  if (!EndPress(pressed, dragging, clickCount) && clickCount == 2) clickCount = 0;
  ReleaseCapturedGump(this);
}

// The field and the owner are plain pointers that may outlive what they point to. Callers ask
// again after each outside call instead of keeping an earlier answer.
InputControl* ChoiceListBase::liveInput() const { return KZ_IS_VALID(linkedInput) ? linkedInput : nullptr; }
Gump* ChoiceListBase::liveOwner() const { return KZ_IS_VALID(owner) ? owner : nullptr; }

// ---- ScrollChoiceGump ----

ScrollChoiceGump::ScrollChoiceGump(Gump* owner_, int art, int x_, int y_, int w, int h, InputControl* linkedInput_,
                                   bool serverMode_, bool wideMode_)
    : ChoiceListBase(x_, y_, w, h, owner_, linkedInput_, wideMode_), serverMode(serverMode_) {
  m_typeName = "scrollchoice gump";
  artId = art;
  // Takes the sizes back from the gump, where negative ones have become 0, so the layout below
  // matches the bitmap.
  w = width;
  h = height;
  if (serverMode) {
    // At 400 by 300 the names span x 74 to 250 and the extra columns 260 to 310 and 320 to 370,
    // with all rows between y 10 and 233. The space left of 74 holds the markers.
    listRect = Rect{74, 10, w - 150, h - 67};
    extraColumns[0] = Rect{w - 140, listRect.top, w - 90, listRect.bottom};
    extraColumns[1] = Rect{w - 80, listRect.top, w - 30, listRect.bottom};
  } else {
    listRect = Rect{20, 10, w - 20, h - 30};
  }
  // Only a list opened with a linked field counts as a drop-down, so presses elsewhere never end a
  // server list or an embedded one.
  if (linkedInput) OpenDropDownLists().push_back(this);
  arrowX = w - 19;
  upArrowY = 1;
  downArrowY = serverMode ? h - 68 : h - 20;
  addScrollControls();
  if (serverMode) {
    caption = new UnicodeInputControl(UnicodeInputControl::Sized{}, 0, h - 40, 0, 160, 30, kInputText,
                                      kUnicodeInputCapacity, 9, 902, 0, 0, 0);
    caption->setText(GetCliloc(1044580));
    // White in either 16-bit pixel format: 5-6-5 uses all sixteen bits, 5-5-5 leaves the top one
    // clear.
    caption->colour = g_use565 ? 0xFFFF : 0x7FFF;
    caption->redraw();
    AddGump(caption, this);
    struct Sort {
      int x, normal, pressed, hover, tooltip;
    };
    static constexpr Sort kSorts[3] = {{80, 2363, 2364, 2365, 100060},
                                       {188, 2366, 2367, 2368, 100059},
                                       {296, 2369, 2370, 2371, 100058}};
    for (int key = 0; key < 3; ++key) {
      const Sort& s = kSorts[key];
      // The key is captured by value because the loop variable is gone when the button is used.
      // sortAction is looked up at that moment, so it may be assigned after construction.
      auto* button = new ButtonGump(
          s.x, h - 40, 0, kAutoRepeatButton, 0,
          [key](Gump& list) {
            auto& self = static_cast<ScrollChoiceGump&>(list);
            if (self.sortAction) self.sortAction(key);
          },
          s.normal, s.pressed, 0);
      button->hoverArt = s.hover;
      button->tooltipTextId = s.tooltip;
      AddGump(button, this);
    }
  }
  redraw();
}

// Does not render here: m_stale starts true, so the first draw does it, with whatever entries have
// been added by then.
ScrollChoiceGump::ScrollChoiceGump(ListGeometry, Gump* owner_, int art, int w, int h)
    : ChoiceListBase(0, 0, w, h, owner_, nullptr, false) {
  m_typeName = "scrollchoice gump";
  artId = art;
  w = width;
  h = height;
  listRect = Rect{20, 10, w - 20, h - 25};
  arrowX = w - 19;
  upArrowY = 0;
  downArrowY = h - 21;
  addScrollControls();
}

// Needs arrowX, upArrowY and downArrowY set beforehand. The casts in the button callbacks hold
// because the buttons are added to this list, which makes it the parent they are called with.
void ScrollChoiceGump::addScrollControls() {
  thumb = new ThumbGump(arrowX - 1, upArrowY + 21, 1, downArrowY, this, 254);
  AddGump(thumb, this);
  auto* up = new ButtonGump(arrowX - 1, upArrowY, 0, kAutoRepeatButton, 0,
                            [](Gump& list) { static_cast<ScrollChoiceGump&>(list).scrollUp(); }, 250, 251, 0);
  up->hoverArt = 250;
  AddGump(up, this);
  auto* down = new ButtonGump(arrowX - 1, downArrowY, 0, kAutoRepeatButton, 0,
                              [](Gump& list) { static_cast<ScrollChoiceGump&>(list).scrollDown(); }, 252, 253, 0);
  down->hoverArt = 252;
  AddGump(down, this);
}

void ScrollChoiceGump::draw(const Rect& clip) {
  if (m_stale) redraw();
  BlitOwnBitmap(this, clip);
}

void ScrollChoiceGump::drawTrack(Bitmap16& b) {
  const int x_ = arrowX - 1;
  int w = 0, arrowH = 0, topW = 0, topH = 0, midW = 0, midH = 0, bottomW = 0, bottomH = 0;
  GetGumpSize(250, w, arrowH);
  GetGumpSize(257, topW, topH);
  GetGumpSize(256, midW, midH);
  GetGumpSize(255, bottomW, bottomH);
  // The bottom piece ends level with the top row of the down arrow: with the arrow at 80 and a
  // piece 10 high, it starts at 71 and covers 71 to 80.
  const int bottomTop = downArrowY - bottomH + 1;
  DrawGump(CopySpanTransparent, 257, x_, arrowH, b.pixels.data(), b.width, b.height);
  // A middle piece without height would never step down the track: then there is no middle.
  if (midH > 0) {
    // Middle pieces repeat at their full height, so the last may reach too far. From 30 to 71 with
    // pieces 16 high they start at 30, 46 and 62, and this rectangle cuts the last one at 71.
    const Rect column = Within(Rect{x_, arrowH + topH, x_ + midW, bottomTop}, b);
    for (int y_ = arrowH + topH; y_ < bottomTop; y_ += midH) {
      DrawGumpInRect(CopySpanTransparent, 256, column, x_, y_, b.pixels.data(), b.width, b.height);
    }
  }
  DrawGump(CopySpanTransparent, 255, x_, bottomTop, b.pixels.data(), b.width, b.height);
}

// Paints from back to front: background, track, status text, then rows, so the rows lie over the
// status text. After the bitmap is released by onDestroy it does nothing.
void ScrollChoiceGump::redraw() {
  Bitmap16* b = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!b) return;
  m_stale = false;
  const int w = width, h = height;
  std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
  // Server mode ends the background 45 pixels early and leaves that strip to the caption and the
  // sort buttons, which stand at h - 40.
  DrawNinePieceBackground(0, 0, w - 20, serverMode ? h - 45 : h, artId, *b, false);
  drawTrack(*b);
  DrawStatus(statusText(), *b, w, h);
  const Metrics m = RowMetrics(rowFont);
  if (m.height <= 0) return;
  uint16_t* dest = b->pixels.data();
  // Starts at x 0 rather than at the rows' left edge, since the markers at 26, 40 and 54 lie left
  // of the server list's names and would be clipped away.
  const Rect clip = Within(Rect{0, listRect.top, listRect.right, listRect.bottom}, *b);
  // Only rows the area shows whole: a row cut by the area's bottom would show the upper part of its
  // words (the scroll brings the next row up whole).
  for (int i = std::max(firstRow, 0), top = listRect.top; i < entryCount && top + m.height <= listRect.bottom;
       ++i, top += m.height) {
    const size_t e = static_cast<size_t>(i);
    const bool hovered = i == hoverRow;
    if (serverMode) {
      for (int k = 0; k < 3; ++k) {
        if (ids[e] == markedIds[size_t(k)]) {
          DrawGumpInRect(CopySpanTransparent, 2360 + k, clip, 26 + 14 * k, top + 10, dest, b->width, b->height);
        }
      }
    }
    // A stored colour of 0 stands for the default 902, and hovering overrides both.
    const int colour = hovered ? (serverMode ? 33 : 53) : (colours[e] ? colours[e] : 902);
    drawEntryText(e, top + m.baseline, rowFont, colour, *b, clip);
    // An entry with a colour of its own shows its two extra columns only while hovered.
    if (serverMode && (hovered || colours[e] == 0)) {
      const int extra = hovered ? 33 : 902;
      const std::string* columns[2] = {&texts2[e], &texts3[e]};
      for (int c = 0; c < 2; ++c) {
        const Rect column = Within(extraColumns[size_t(c)], *b);
        DrawAsciiText(extraColumns[size_t(c)].left, top + m.baseline, rowFont, extra, columns[c]->c_str(), dest,
                      b->width, column);
      }
    }
  }
}

// The answer of beginPress can be ignored, as nothing here touches the list afterwards.
void ScrollChoiceGump::onMouseDown(int x_, int y_) { beginPress(x_, y_); }

void ScrollChoiceGump::onMouseTick() {
  if (tickPress()) pickRow(pressX, pressY);
}

void ScrollChoiceGump::onMouseUp(int, int) { endPress(); }

void ScrollChoiceGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  if (!closable) return;
  cancelled = 1;
  destroy();
}

void ScrollChoiceGump::onMouseOver(int x_, int y_) {
  ResetCursor(0);
  // In server mode the extra columns count for hovering too, whereas pickRow accepts only points
  // left of listRect.right.
  const int row = rowAt(x_, y_, rowFont, serverMode ? extraColumns[1].right : listRect.right);
  if (row == hoverRow) return;
  hoverRow = row;
  redraw();
}

void ScrollChoiceGump::onMouseLeave() {
  clickCount = 0;
  if (hoverRow == -1) return;
  hoverRow = -1;
  redraw();
}

void ScrollChoiceGump::onThumbMove(int offset, int trackLength, Gump*) {
  // A track without length places nothing.
  if (trackLength <= 0) return;
  // Scales the thumb's offset to a row, in 64 bits so that the product cannot overflow. Offset 50
  // on a track of 200 with 40 entries gives row 10; the full offset 200 gives 40, which is clamped
  // to 39. An empty list gives 0.
  const int64_t row = int64_t{offset} * entryCount / trackLength;
  firstRow = static_cast<int>(std::clamp<int64_t>(row, 0, std::max(entryCount - 1, 0)));
  redraw();
}

void ScrollChoiceGump::scrollUp() {
  if (firstRow <= 0) return;
  --firstRow;
  redraw();
  SetThumbPosition(thumb, firstRow, entryCount);
}

void ScrollChoiceGump::scrollDown() {
  // Scrolling may go on until the last entry is the top row. For an empty list the limit is -1, so
  // nothing moves.
  if (firstRow >= entryCount - 1) return;
  ++firstRow;
  redraw();
  SetThumbPosition(thumb, firstRow, entryCount);
}

void ScrollChoiceGump::pickRow(int x_, int y_) {
  const int row = rowAt(x_, y_, rowFont, listRect.right);
  if (row < 0) return;
  const size_t e = static_cast<size_t>(row);
  // The stored pointer decides what kind of list this is, even when the field is gone. Testing
  // liveInput here instead would send a drop-down whose field has vanished on to chooseId.
  if (linkedInput) {
    // The field or its window may have gone while the list was open: then the list only closes.
    if (InputControl* input = liveInput()) {
      input->number = ids[e];
      input->setText(texts[e]);
      input->redraw();
      if (Gump* o = liveOwner()) o->onChildChanged(input);
    }
    // The owner was told of the new value first and may have destroyed the list in that call,
    // hence the check.
    if (KZ_IS_VALID(this)) destroy();
    return;
  }
  // A choice may close this list (the server list closes with the chosen server): nothing of it is
  // used after. An id that is not taken leaves the list as it was.
  const int wasCancelled = cancelled;
  // Cleared before the call, because the list may no longer exist when chooseId returns. The id is
  // passed as 16 bits, so 65537 would arrive as 1.
  cancelled = 0;
  if (!chooseId(static_cast<uint16_t>(ids[e])) && KZ_IS_VALID(this)) cancelled = wasCancelled;
}

void ScrollChoiceGump::onDestroy() {
  // Taken out before the owner is told, so an owner that ends other lists from that call no longer
  // finds this one. For a list that was never entered, erasing does nothing.
  std::erase(OpenDropDownLists(), this);
  // Keeps the global from pointing at a list that is going away.
  if (g_modalGump == this) g_modalGump = nullptr;
  layers[0].bitmap.reset();
  if (linkedInput) {
    if (Gump* o = liveOwner()) o->onChoiceListClosed();
  }
  onListClosed();
}

void EndDropDownListsOutside(int x_, int y_) {
  if (OpenDropDownLists().empty()) return;
  // The climb to the topmost parent makes a press on an arrow or the thumb count as a press on the
  // list they belong to, if that list has no parent itself. With no gump under the point, all open
  // drop-downs end.
  Gump* under = GumpUnderPoint(x_, y_, nullptr, true);
  while (under && KZ_IS_VALID(under) && under->parent) under = under->parent;
  // Ending a list tells its owner, which may end others: each is looked up again.
  const std::vector<ScrollChoiceGump*> lists = OpenDropDownLists();
  for (ScrollChoiceGump* list : lists) {
    if (list != under && KZ_IS_VALID(list) && std::ranges::find(OpenDropDownLists(), list) != OpenDropDownLists().end()) {
      list->destroy();
    }
  }
}

// ---- ScrollChoiceList ----

ScrollChoiceList::ScrollChoiceList(Gump* owner_, int art, int w, int h)
    : ScrollChoiceGump(ListGeometry{}, owner_, art, w, h) {}

void ScrollChoiceList::draw(const Rect& clip) {
  if (active) ScrollChoiceGump::draw(clip);
}

// Hides the list instead of destroying it, so the window can show it again by setting active.
void ScrollChoiceList::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  if (closable) active = false;
}

// Reached through the inherited mouse tick, which calls pickRow virtually. Without a listener the
// pick only hides the list, and pickedIndex keeps its former value.
void ScrollChoiceList::pickRow(int x_, int y_) {
  const int row = rowAt(x_, y_, rowFont, listRect.right);
  if (row < 0) return;
  // Hidden by the pick it holds the mouse for: it lets the mouse go as it goes from sight.
  active = false;
  ReleaseCapturedGump(this);
  if (!listener) return;
  // Stored before the notification so that the listener can read it. It is the index in the entry
  // arrays, not the place on screen: with firstRow 5, the third row shown is 7.
  pickedIndex = row;
  listener->notify(listenerCode);
}

// ---- CPanelChoiceGump ----

CPanelChoiceGump::CPanelChoiceGump(int x_, int y_, int w, int h, Gump* owner_, InputControl* linkedInput_, int art,
                                   bool wideMode_)
    : ChoiceListBase(x_, y_, w, h, owner_, linkedInput_, wideMode_) {
  m_typeName = "CPanelChoiceGump";
  artId = art;
  // Rows fill the whole panel, as there are no arrows or track to leave room for.
  listRect = Rect{0, 0, width, height};
  redraw();
}

void CPanelChoiceGump::draw(const Rect& clip) {
  if (m_stale) redraw();
  BlitOwnBitmap(this, clip);
}

void CPanelChoiceGump::redraw() {
  Bitmap16* b = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!b) return;
  m_stale = false;
  std::fill(b->pixels.begin(), b->pixels.end(), uint16_t{0});
  DrawStatus(statusText(), *b, width, height);
  const Metrics m = RowMetrics(kPanelRowFont);
  if (m.height <= 0) return;
  uint16_t* dest = b->pixels.data();
  const Rect clip = Within(listRect, *b);
  // Only rows the area shows whole: a row cut by the area's bottom would show the upper part of its
  // words (the scroll brings the next row up whole).
  for (int i = std::max(firstRow, 0), top = listRect.top; i < entryCount && top + m.height <= listRect.bottom;
       ++i, top += m.height) {
    const size_t e = static_cast<size_t>(i);
    // An id that matches several of the marked ones gets its markers side by side, 14 pixels
    // apart.
    for (int k = 0; k < 3; ++k) {
      if (ids[e] == markedIds[size_t(k)]) {
        DrawGumpInRect(CopySpanTransparent, 2360 + k, clip, 26 + 14 * k, top + 10, dest, b->width, b->height);
      }
    }
    // While the mouse is over the panel all rows take the hover colour together, not just the one
    // under it.
    const int colour = panelHover || i == hoverRow ? 33 : (colours[e] ? colours[e] : 902);
    drawEntryText(e, top + m.baseline, kPanelRowFont, colour, *b, clip);
  }
}

void CPanelChoiceGump::onMouseDown(int x_, int y_) {
  // A false answer means the list is gone, and even liveOwner would read its members.
  if (!beginPress(x_, y_)) return;
  if (Gump* o = liveOwner()) o->onChildChanged(this);
}

void CPanelChoiceGump::onMouseTick() {
  if (tickPress()) pick(pressX, pressY);
}

void CPanelChoiceGump::onMouseUp(int, int) { endPress(); }

void CPanelChoiceGump::onRightMouseUp(int, int) {
  ReleaseCapturedGump(this);
  cancelled = 1;
}

// Unlike a drop-down, the panel stays open after a pick. The owner hears twice, first about the
// filled field and then about the panel; with no live field only the second call is made.
void CPanelChoiceGump::pick(int x_, int y_) {
  const int row = rowAt(x_, y_, kPanelRowFont, listRect.right);
  if (row < 0) return;
  const size_t e = static_cast<size_t>(row);
  if (InputControl* input = liveInput()) {
    input->number = ids[e];
    input->setText(texts[e]);
    input->redraw();
    if (Gump* o = liveOwner()) o->onChildChanged(input);
    if (!KZ_IS_VALID(this)) return;
  }
  if (Gump* o = liveOwner()) o->onChildChanged(this);
}

void CPanelChoiceGump::onMouseOver(int x_, int y_) {
  ResetCursor(0);
  const int row = rowAt(x_, y_, kPanelRowFont, listRect.right);
  // Entering the panel below its last row leaves hoverRow at -1, yet the colours must change.
  // Comparing rows alone would miss that, so the former panelHover is tested too.
  const bool wasOver = panelHover != 0;
  panelHover = 1;
  if (row == hoverRow && wasOver) return;
  hoverRow = row;
  redraw();
}

void CPanelChoiceGump::onMouseLeave() {
  clickCount = 0;
  // Both are tested because the panel may be lit with no row under the mouse.
  if (hoverRow == -1 && !panelHover) return;
  hoverRow = -1;
  panelHover = 0;
  redraw();
}

void CPanelChoiceGump::onDestroy() {
  if (g_modalGump == this) g_modalGump = nullptr;
  // The owner hears of the closing only when the panel was made for a field.
  if (linkedInput) {
    if (Gump* o = liveOwner()) o->onChoiceListClosed();
  }
}
