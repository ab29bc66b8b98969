/*
 * Draws the mailbox and address book as scrolling lists made of short-lived row gumps, and opens
 * or refreshes the windows around them when the connection has news. A redraw finds the selection
 * again, paints the frame and rebuilds the rows from the shared mailbox or address book, then sets
 * the scroll thumb. Mouse events climb from row to list to window, each step shifting the
 * coordinates. The shared data is read under g_messengerLock, a plain mutex, so the lock must be
 * released before a redraw or a selection change, which take it themselves.
 */
#include "text/messenger_lists.h"

#include <algorithm>
#include <mutex>

#include "graphics/gump_art.h"
#include "graphics/gump_art_size.h"
#include "graphics/spans.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_art_composition.h"
#include "gump/gump_layer.h"
#include "gump/html_document.h"
#include "gump/html_text_control.h"
#include "platform/keys.h"
#include "text/mailbox.h"
#include "text/messenger.h"
#include "text/messenger_windows.h"

namespace {

// Height of a row in pixels, and also the scroll unit: scroll positions are kept at whole
// multiples of it, so rows line up with the top of the view.
constexpr int kLine = 18;
constexpr size_t kMaxRows = 500;

// Colour 0 becomes 1, other colours are inverted.
void Invert(Bitmap16& b, int fromX) {
  for (int y = 0; y < b.height; ++y)
    for (int x = std::max(fromX, 0); x < b.width; ++x) {
      uint16_t& p = b.pixels[static_cast<size_t>(y) * b.width + static_cast<size_t>(x)];
      // An empty pixel must become non-zero, as colour 0 is left out when the picture is drawn and
      // the selection bar would have holes. Other colours flip their 15 bits: 0x3DEF becomes
      // 0x4210.
      p = p == 0 ? 1 : static_cast<uint16_t>(~p & 0x7FFF);
    }
}

// The picture with colour 0 see-through, then the children.
void DrawControl(Gump* gump, const Rect& clip) {
  // An inactive gump hides its children too, since this leaves before drawChildren.
  if (!gump->active) return;
  Bitmap16* b = gump->layers.empty() ? nullptr : gump->layers[0].bitmap.get();
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(gump, ax, ay);
  const Rect screen{ax, ay, ax + gump->width, ay + gump->height};
  if (b && g_gumpLayerTarget.base && RectsIntersect(screen, clip)) {
    Rect overlap;
    IntersectRects(screen, clip, overlap);
    BlitRect(CopySpanTransparent, b->pixels.data(), overlap, b->width, b->height, ax, ay, g_gumpLayerTarget);
  }
  // Runs even when the gump has no picture or lies outside the clip.
  gump->drawChildren(clip);
}

// Mouse positions are relative to the gump that receives them, so adding the gump's own origin
// turns them into its parent's coordinates.
void PassToParent(Gump* gump, int& x, int& y) {
  x += gump->x;
  y += gump->y;
}

// Font and style are global drawing state; both are put back before returning, so text drawn
// afterwards by others is not affected.
void DrawHeading(Bitmap16& b, const char16_t* text, int x, int y, uint16_t colour, uint32_t style, const Rect& clip) {
  const int savedFont = GetUnicodeFont();
  SetUnicodeFont(0);
  PushUnicodeTextStyle(style);
  DrawUnicodeText(b.pixels.data(), b.width, text, x, y, colour, clip);
  PopUnicodeTextStyle();
  SetUnicodeFont(savedFont);
}

// Fills the word up with blanks to exactly 66 characters; the clip rectangle given to DrawHeading
// cuts what runs past the list's right edge.
std::u16string Padded(const char16_t* word) {
  std::u16string text = word;
  text.resize(66, u' ');
  return text;
}

// Widening character by character is enough here because the digits are plain ASCII.
std::u16string Decimal(size_t n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// The vector is emptied along with the gumps so that no pointer to a destroyed row stays behind.
void DestroyRows(std::vector<Gump*>& rows) {
  for (Gump* row : rows) DestroyGump(row);
  rows.clear();
}

// Scroll position from a dragged thumb, or a step of one line; answers whether it changed.
bool ScrollMoved(int& position, int extent, int offset, int trackLength) {
  // Also keeps the division below from a zero track length.
  if (extent <= 0 || trackLength <= 0) return false;
  // Scales the thumb offset to the extent, then rounds down to a whole line: offset 55 on a track
  // of 100 with extent 180 gives 99, which becomes 90.
  position = offset * extent / trackLength / kLine * kLine;
  return true;
}
// Command 0 steps up, any other steps down. With an extent of 1, the value for a list that fits, a
// step down is clamped to 1 and rounded back to 0, so the list stays where it is.
bool ScrollStepped(int& position, int extent, int command) {
  int next = position + (command != 0 ? kLine : -kLine);
  next = std::clamp(next, 0, std::max(extent, 0));
  if (next == position) return false;
  position = next / kLine * kLine;
  return true;
}

// Every list of a kind in the gump tree.
template <typename List>
void ForEachList(Gump* first, void (List::*operation)()) {
  // Walks siblings and, by recursion, their children; an invalid gump ends the walk of its sibling
  // chain. The operation runs before the descent, so rows that a redraw replaces are reached
  // through the fresh firstChild and not through a stale pointer.
  for (Gump* g = first; g; g = g->next) {
    if (!KZ_IS_VALID(g)) break;
    if (auto* list = dynamic_cast<List*>(g)) (list->*operation)();
    ForEachList<List>(g->firstChild, operation);
  }
}

}  // namespace

// ---- rows ---------------------------------------------------------------------------------------

MessengerListRow::MessengerListRow(Gump* list, Kind kind_, int index_, const std::vector<std::u16string>& texts,
                                   bool italic)
    : PanelGump(list), kind(kind_), index(index_) {
  // One read-only, single-line text control is made per text, in the order given; place relies on
  // that order for the columns. The controls are one pixel wide until place gives them their real
  // bounds.
  const uint32_t flags = kHtmlReadOnly | kHtmlNoScrollBar | kHtmlNoFrame | kHtmlPlainText | kHtmlSingleLine |
                         (italic ? kHtmlAllItalic : 0u);
  int id = 0;
  for (const std::u16string& text : texts) {
    auto* control = new HtmlTextControl(this, id++, flags, 0, 1);
    control->setBounds(0, 0, 1, kLine);
    SetHtmlText(control, text, 0);
    controls.push_back(control);
  }
}

// subjectX and dateX count from the row's left edge, not the list's. For a message row with w 400,
// subjectX 150 and dateX 320, the sender gets 118 pixels from 30, the subject 168 from 150 and the
// date 78 from 320, leaving a gap of 2 after each.
void MessengerListRow::place(int x_, int y_, int w, int subjectX, int dateX) {
  x = x_;
  y = y_;
  Bitmap16& b = resizeBitmap(w, kLine);
  int invertFrom = 0;
  if (kind == kMessage && controls.size() == 3) {
    const int a = 30;
    controls[0]->setBounds(a, 0, subjectX - a - 2, kLine);
    controls[1]->setBounds(subjectX, 0, dateX - subjectX - 2, kLine);
    controls[2]->setBounds(dateX, 0, w - dateX - 2, kLine);
    // The indent to the left of the sender stays uninverted, so a selected message still looks
    // nested under its header.
    invertFrom = a;
  } else if (kind == kHeader && !controls.empty()) {
    controls[0]->setBounds(15, 0, w - 17, kLine);
  } else if (!controls.empty()) {
    controls[0]->setBounds(2, 0, w - 2, kLine);
  }
  for (HtmlTextControl* control : controls) {
    // Set ahead of redraw so that the text is painted in the state matching the inverted row.
    control->highlighted = selected ? 1 : 0;
    control->redraw();
  }
  if (selected) Invert(b, invertFrom);
}

void MessengerListRow::draw(const Rect& clip) { DrawControl(this, clip); }

void MessengerListRow::onMouseDown(int px, int py) {
  // The list is held in a local because the press handed up through it may destroy this row, after
  // which the parent field could not be read.
  Gump* list = parent;
  if (KZ_IS_VALID(list)) {
    int lx = px, ly = py;
    PassToParent(this, lx, ly);
    list->onMouseDown(lx, ly);
  }
  // Both are checked again: the window's handling of the press may have removed either.
  if (!KZ_IS_VALID(this) || !KZ_IS_VALID(list)) return;
  if (kind == kAddress) {
    auto* book = dynamic_cast<AddressBookGump*>(list);
    if (!book) return;
    book->selected = index;
    {
      std::lock_guard<std::mutex> lock(g_messengerLock);
      // The address is remembered beside the index, so rebuildRows can find the entry again after
      // the book has changed. The braces end the lock before redraw, which takes it too.
      book->hasSelection = index >= 0 && index < static_cast<int>(g_addressBook.size());
      book->selectedAddress = book->hasSelection ? g_addressBook[static_cast<size_t>(index)].address : u"";
    }
    // Rebuilding the rows destroys this very row, so nothing of it may be used after the call; the
    // other redraw calls below return at once for the same reason.
    book->redraw();
    return;
  }
  auto* messages = dynamic_cast<MessagesGump*>(list);
  if (!messages) return;
  // A group is open exactly while the selection starts inside it. Clearing the selection therefore
  // closes it, and selecting its first message, which is the header's index, opens it.
  if (kind == kHeader) {
    if (expanded) {
      messages->select(-1, -1);
    } else {
      messages->select(index, index);
    }
    messages->redraw();
    return;
  }
  const platform::KeyModifiers keys = platform::GetKeyModifiers();
  // Shift alone extends the selection from its start and does nothing without one. With 3 to 5
  // selected, a press on 8 gives 3 to 8 and a press on 1 gives 1 to 3.
  if (keys.shift && !keys.ctrl && !keys.alt) {
    if (messages->selectionStart < 0) return;
    if (index < messages->selectionStart) {
      messages->select(index, messages->selectionStart);
    } else {
      messages->select(messages->selectionStart, index);
    }
    messages->redraw();
    return;
  }
  // A press on the one message already selected acts as opening it: the window gets command 49,
  // the same number as the pending action for which MessageBodyArrived opens a read window.
  if (messages->selectionStart == index && messages->selectionEnd == index) {
    if (auto* window = dynamic_cast<PanelGump*>(messages->parent); window && KZ_IS_VALID(window)) window->onCommand(49);
    return;
  }
  messages->select(index, index);
  messages->redraw();
}

// Unlike a press, the release is only handed on; the row itself does nothing with it.
void MessengerListRow::onMouseUp(int px, int py) {
  if (!KZ_IS_VALID(parent)) return;
  PassToParent(this, px, py);
  parent->onMouseUp(px, py);
}

void MessengerListRow::onMouseDrag(int px, int py) {
  if (!KZ_IS_VALID(parent)) return;
  PassToParent(this, px, py);
  parent->onMouseDrag(px, py);
}

void MessengerListRow::onRightMouseUp(int px, int py) {
  if (!KZ_IS_VALID(parent)) return;
  PassToParent(this, px, py);
  parent->onRightMouseUp(px, py);
}

// ---- what both lists share -------------------------------------------------------------------------

MessengerList::MessengerList(Gump* window) : PanelGump(window) { bar = new ScrollBarControl(this); }

void MessengerList::draw(const Rect& clip) { DrawControl(this, clip); }

// The list has no press action of its own; what arrives, directly or from a row, goes to the
// window in the window's coordinates.
void MessengerList::onMouseDown(int px, int py) {
  if (auto* window = dynamic_cast<PanelGump*>(parent); window && KZ_IS_VALID(window)) window->onMouseDown(px + x, py + y);
}
void MessengerList::onMouseUp(int px, int py) {
  if (auto* window = dynamic_cast<PanelGump*>(parent); window && KZ_IS_VALID(window)) window->onMouseUp(px + x, py + y);
}
void MessengerList::onMouseDrag(int px, int py) {
  if (auto* window = dynamic_cast<PanelGump*>(parent); window && KZ_IS_VALID(window)) window->onMouseDrag(px + x, py + y);
}
// A right click on the list is one on its window (which closes), as on the window's frame; kept
// here, the release would also leave the list holding the mouse, and the next press anywhere would
// come to the list.
void MessengerList::onRightMouseUp(int px, int py) {
  if (auto* window = dynamic_cast<PanelGump*>(parent); window && KZ_IS_VALID(window)) {
    window->onRightMouseUp(px + x, py + y);
  } else {
    SetCapturedGump(nullptr);
  }
}
// Key 27 is Escape; other keys are ignored.
void MessengerList::onKey(int key) {
  if (key == 27) ReleaseKeyboardFocus();
}

// Sets the inner area the rows may use: the frame's edges come off each side and the scroll bar's
// width off the right. With a width of 300, a bar of 15 and edges of 10, rows run from 10 to 275.
// This must run before drawBackground, which draws into the bitmap sized here.
void MessengerList::placeList(int x_, int y_, int w, int h) {
  x = x_;
  y = y_;
  resizeBitmap(w, h);
  const int edgeH = GumpArtHeight(3501), edgeW = GumpArtWidth(3503), s = GumpArtWidth(252);
  left = edgeW;
  top = edgeH;
  right = width - s - edgeW;
  bottom = height - edgeH;
  // The bar is placed only when some height is left between the top and bottom edges.
  if (edgeH < height - edgeH) bar->setGeometry(width - s, 0, height);
}

Bitmap16& MessengerList::drawBackground() {
  Bitmap16& b = *layers[0].bitmap;
  // Wiped to the see-through colour first, so rows or headings from the last drawing do not show
  // through.
  std::fill(b.pixels.begin(), b.pixels.end(), 0);
  DrawNinePieceBackground(0, 0, width - (KZ_IS_VALID(bar) ? GumpArtWidth(252) : 0), height, 3500, b, true);
  return b;
}

void MessengerList::onScrollBarMoved(int offset, int trackLength, ScrollBarControl*) {
  if (ScrollMoved(scrollPosition, scrollExtent, offset, trackLength)) redraw();
}

void MessengerList::onScrollBarStep(int command, ScrollBarControl*) {
  if (ScrollStepped(scrollPosition, scrollExtent, command)) redraw();
}

// ---- the message list ---------------------------------------------------------------------------

MessagesGump::MessagesGump(Gump* window) : MessengerList(window) {}

// A negative column position asks for the default: senders at the left edge, the date against the
// right edge, the subject halfway between. With left 10, right 275 and a date width of 65, the
// date starts at 210 and the subject at 110.
void MessagesGump::setBounds(int x_, int y_, int w, int h, int from, int subject, int date) {
  placeList(x_, y_, w, h);
  const int savedFont = GetUnicodeFont();
  SetUnicodeFont(2);
  PushUnicodeTextStyle(2);
  // The date column is as wide as a sample date with trailing blanks, measured in font 2.
  const int d = MeasureUnicodeText(u"12/30/99    ");
  PopUnicodeTextStyle();
  SetUnicodeFont(savedFont);
  fromX = from < 0 ? left : from;
  subjectX = subject < 0 ? (left + right - d) / 2 : subject;
  dateX = date < 0 ? right - d : date;
  // In a very narrow list the defaults can fall below zero; small positive positions replace them.
  if (subjectX < 0) subjectX = 1;
  if (dateX < 0) dateX = 2;
  redraw();
}

// Keeps message ids beside the indices, since an index goes stale when the mailbox changes; id 0
// stands for no message. An end that is out of range falls back to the start, and a start out of
// range clears the selection. The caller must not hold g_messengerLock and has to redraw
// afterwards.
void MessagesGump::select(int startIndex, int endIndex) {
  std::lock_guard<std::mutex> lock(g_messengerLock);
  const int count = static_cast<int>(g_mailbox.size());
  auto idAt = [&](int index) { return index >= 0 && index < count ? g_mailbox[static_cast<size_t>(index)].id : 0; };
  selectionStartId = idAt(startIndex);
  selectionEndId = idAt(endIndex);
  selectionStart = selectionStartId != 0 ? startIndex : -1;
  selectionEnd = selectionStartId != 0 ? (selectionEndId != 0 ? endIndex : startIndex) : -1;
}

void MessagesGump::redraw() {
  {
    // The kept messages where the mailbox holds them now.
    std::lock_guard<std::mutex> lock(g_messengerLock);
    selectionStart = selectionStartId != 0 ? FindMessageIndex(selectionStartId) : -1;
    selectionEnd = selectionEndId != 0 ? FindMessageIndex(selectionEndId) : -1;
    // When the start message is gone the whole selection goes; when only the end is gone it
    // shrinks to the start; when the two have changed order they are swapped, as the row loop
    // needs start at or before end.
    if (selectionStart < 0) {
      selectionStart = selectionEnd = -1;
      selectionStartId = selectionEndId = 0;
    } else if (selectionEnd < 0) {
      selectionEnd = selectionStart;
      selectionEndId = selectionStartId;
    } else if (selectionEnd < selectionStart) {
      std::swap(selectionStart, selectionEnd);
      std::swap(selectionStartId, selectionEndId);
    }
  }
  Bitmap16& b = drawBackground();
  // Drawing also updates the shared state: without an open socket it drops to 0, whatever it was.
  if (g_vurSocket == nullptr || !g_vurSocket->isOpen()) g_messengerState = 0;
  const Rect heading{left, top, right, top + kLine};
  switch (g_messengerState) {
    case 0:
      DrawHeading(b, u"Virelune Messenger not available", fromX + 2, top, 0x3C00, 4, heading);
      break;
    case 1:
      DrawHeading(b, u"Waiting for messages...", fromX + 2, top, 0x3DEF, 4, heading);
      break;
    case 3:
      DrawHeading(b, u"Processing...", fromX + 2, top, 0x3DEF, 4, heading);
      break;
    default: {
      bool empty = false;
      {
        std::lock_guard<std::mutex> lock(g_messengerLock);
        empty = g_mailbox.empty();
      }
      if (!empty) {
        DrawHeading(b, Padded(u"From").c_str(), fromX + 2, top, 0x3DEF, 0x24, heading);
        DrawHeading(b, Padded(u"Subject").c_str(), subjectX + 2, top, 0x3DEF, 0x24, heading);
        DrawHeading(b, Padded(u"Date").c_str(), dateX + 2, top, 0x3DEF, 0x24, heading);
      } else {
        DrawHeading(b, u"You have no messages.", fromX + 2, top, 0x0001, 4, heading);
      }
      rebuildRows();
      break;
    }
  }
  // Comes after the rows are rebuilt, because that is where scrollExtent is worked out.
  if (KZ_IS_VALID(bar)) bar->setThumbPosition(scrollPosition, scrollExtent);
}

// Groups neighbouring messages under one header line: same recipient name or, when that is empty,
// same sender. Three messages without recipient names from A, A and B give two headers; with the
// first selected, the lines are header A, its two messages, header B. Only adjacent messages are
// joined, so the grouping depends on the mailbox's order.
void MessagesGump::rebuildRows() {
  DestroyRows(rows);
  struct Line {
    int number;
    MessengerListRow::Kind kind;
    int index;
    std::vector<std::u16string> texts;
    bool italic;
    bool selected;
    bool expanded;
  };
  // Only the lines in view get their texts; the others are counted, so a full mailbox costs a walk
  // over its names and nothing more.
  std::vector<Line> visible;
  int lineCount = 0;
  auto inView = [&](int n) {
    const int lineTop = top - scrollPosition + kLine + kLine * n;
    return lineTop >= top + kLine && lineTop + kLine <= bottom && visible.size() < 3 * kMaxRows;
  };
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    const int count = static_cast<int>(g_mailbox.size());
    for (int first = 0; first < count;) {
      const MailMessage& head = g_mailbox[static_cast<size_t>(first)];
      int end = first + 1;
      while (end < count) {
        const MailMessage& m = g_mailbox[static_cast<size_t>(end)];
        if (m.recipientName != head.recipientName) break;
        if (head.recipientName.empty() && m.senderName != head.senderName) break;
        ++end;
      }
      const bool expanded = selectionStart >= first && selectionStart < end;
      if (inView(lineCount)) {
        const size_t n = static_cast<size_t>(end - first);
        std::u16string text = Decimal(n);
        if (!head.recipientName.empty()) {
          text += (n == 1 ? u" Message for " : u" Messages for ") + head.recipientName;
        } else {
          text += (n == 1 ? u" Message from " : u" Messages from ") + head.senderName;
        }
        bool unread = false;
        // One unread message is enough to set the whole header in italics.
        for (int i = first; i < end; ++i) unread |= g_mailbox[static_cast<size_t>(i)].read == 0;
        visible.push_back({lineCount, MessengerListRow::kHeader, first, {text}, unread, false, expanded});
      }
      ++lineCount;
      if (expanded) {
        // The line number advances even for messages out of view, so later headers keep their true
        // place and the scroll extent covers the whole list.
        for (int i = first; i < end; ++i, ++lineCount) {
          if (!inView(lineCount)) continue;
          const MailMessage& m = g_mailbox[static_cast<size_t>(i)];
          const bool selected = i >= selectionStart && i <= selectionEnd;
          visible.push_back({lineCount, MessengerListRow::kMessage, i, {m.senderName, m.subject, m.date}, m.read == 0, selected, false});
        }
      }
      first = end;
    }
  }
  // The rows are made from copied texts once the lock is released, so building gumps does not hold
  // up others waiting for the mailbox.
  for (const Line& line : visible) {
    auto* row = new MessengerListRow(this, line.kind, line.index, line.texts, line.italic);
    row->selected = line.selected;
    row->expanded = line.expanded;
    row->place(left, top - scrollPosition + kLine + kLine * line.number, right - left, subjectX - left, dateX - left);
    rows.push_back(row);
  }
  // Height of all lines plus the heading, less the view, rounded up to whole lines. With 20 lines
  // and a view of 200, 178 becomes 180, enough to bring the last line fully into view. 1 means
  // nothing to scroll.
  const int f = lineCount * kLine + kLine - (bottom - top);
  scrollExtent = f > 0 ? (f + kLine - 1) / kLine * kLine : 1;
}

// ---- the address list ---------------------------------------------------------------------------

AddressBookGump::AddressBookGump(Gump* window) : MessengerList(window) {}

void AddressBookGump::setBounds(int x_, int y_, int w, int h) {
  placeList(x_, y_, w, h);
  redraw();
}

void AddressBookGump::redraw() {
  drawBackground();
  rebuildRows();
  if (KZ_IS_VALID(bar)) bar->setThumbPosition(scrollPosition, scrollExtent);
}

void AddressBookGump::rebuildRows() {
  DestroyRows(rows);
  std::vector<std::pair<int, std::u16string>> visible;
  int count = 0;
  {
    std::lock_guard<std::mutex> lock(g_messengerLock);
    if (hasSelection) {
      // Looks the entry up by address, as its index may have moved; if it is gone, selected
      // becomes -1 and no row is marked.
      selected = FindAddressIndex(selectedAddress);
      hasSelection = selected >= 0;
    }
    count = static_cast<int>(g_addressBook.size());
    for (int j = 0; j < count && visible.size() < kMaxRows; ++j) {
      const int lineTop = top - scrollPosition + kLine * j;
      // Entries cut by the top or bottom edge are skipped whole; there is no heading line here, so
      // the first may start right at the top.
      if (lineTop < top || lineTop + kLine > bottom) continue;
      const AddressEntry& e = g_addressBook[static_cast<size_t>(j)];
      std::u16string text = e.name;
      // The note is added in brackets only for entries that are not marked.
      if (!e.note.empty() && !e.marked) text += u" (" + e.note + u")";
      visible.emplace_back(j, text);
    }
  }
  for (const auto& [j, text] : visible) {
    auto* row = new MessengerListRow(this, MessengerListRow::kAddress, j, {text}, false);
    row->selected = j == selected;
    // The two column positions are unused by address rows, which hold a single text.
    row->place(left, top - scrollPosition + kLine * j, right - left, 0, 0);
    rows.push_back(row);
  }
  // As for messages but without a heading line: 20 entries in a view of 200 leave 160, rounded up
  // to 162.
  const int f = count * kLine - (bottom - top);
  scrollExtent = f > 0 ? (f + kLine - 1) / kLine * kLine : 1;
}

// ---- what the connection asks of the windows ------------------------------------------------------

void RedrawMailboxList() { ForEachList<MessagesGump>(g_gumpListHead, &MessagesGump::redraw); }
void RedrawAddressLists() { ForEachList<AddressBookGump>(g_gumpListHead, &AddressBookGump::redraw); }

bool MessengerWindowOpen() { return g_messengerWindow != nullptr && IsValidObject(g_messengerWindow, __FILE__, __LINE__); }

// Continues what the user asked for before the text was there: 49 reads the message, 7 replies to
// it, 10 forwards it.
void MessageBodyArrived(int index) {
  // The pending read stays set: a second body for it opens the window again.
  if (g_pendingReadAction == 49 && g_pendingReadFromMailbox && MessengerWindowOpen()) {
    new ReadMessageWindow(g_messengerWindow, 0, 0, g_messengerWindow->width, g_messengerWindow->height, index);
  }
  if ((g_pendingReadAction == 7 || g_pendingReadAction == 10) && MessengerWindowOpen()) {
    // At most one of the two carries the message's index; the other is -1.
    const int reply = g_pendingReadAction == 7 ? index : -1, forward = g_pendingReadAction == 10 ? index : -1;
    // The compose window opens over the window the request came from, and takes its size; if that
    // window has closed meanwhile, nothing opens.
    if (g_pendingReadFromMailbox) {
      new ComposeMessageWindow(g_messengerWindow, 0, 0, g_messengerWindow->width, g_messengerWindow->height, -1,
                               reply, forward);
    } else if (g_pendingReadFromReadWindow && g_readMessageWindow != nullptr &&
               IsValidObject(g_readMessageWindow, __FILE__, __LINE__)) {
      new ComposeMessageWindow(g_readMessageWindow, 0, 0, g_readMessageWindow->width, g_readMessageWindow->height,
                               -1, reply, forward);
    }
  }
}

void OpenGreetingCardCompose(bool pickRecipient, const std::u16string& recipientAddress,
                             const std::u16string& recipientName, bool useAccountName, bool subjectEditable,
                             const std::u16string& subject, bool bodyEditable, const std::u16string& body,
                             const std::u16string& title) {
  // Without an open messenger window the card still opens, with no parent and a size of 0.
  const bool over = MessengerWindowOpen();
  new GreetingCardComposeWindow(over ? g_messengerWindow : nullptr, 0, 0, over ? g_messengerWindow->width : 0,
                                over ? g_messengerWindow->height : 0, pickRecipient, recipientAddress, recipientName,
                                useAccountName, subjectEditable, subject, bodyEditable, body, title);
}

void RelayoutMessengerWindows() {
  // Resizing to the present size makes the window lay itself out again.
  if (MessengerWindowOpen()) g_messengerWindow->resize(g_messengerWindow->width, g_messengerWindow->height, 0);
  // A read window whose message went closes.
  if (g_readMessageWindow != nullptr && IsValidObject(g_readMessageWindow, __FILE__, __LINE__)) {
    bool present = false;
    {
      // The lock covers the lookup only and is gone before the window is destroyed or resized.
      std::lock_guard<std::mutex> lock(g_messengerLock);
      present = FindMessageIndex(g_readMessageWindow->messageId) >= 0;
    }
    if (!present) {
      g_readMessageWindow->destroy();
    } else {
      g_readMessageWindow->resize(g_readMessageWindow->width, g_readMessageWindow->height, 0);
    }
  }
}
