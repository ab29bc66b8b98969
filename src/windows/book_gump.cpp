/*
 * Shows a book as spreads of two pages and, when it holds all its pages and is editable, lets the
 * user type into it. Mouse and key handlers change the spread in `current`, the caret and the page
 * store, and redrawPages then paints the picture from that state. Edits ripple from line to line
 * and page to page through the wrap and pull helpers, which mark the pages they touch.
 * commitChanges sends the marked pages and a changed header on each turn and on closing. A book
 * that does not hold all its pages keeps just the visible spread and asks for its pages after each
 * turn.
 */
#include "windows/book_gump.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/strings.h"
#include "base/tick.h"
#include "graphics/fonts.h"
#include "graphics/gump_art.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump_manager.h"
#include "gump/input_control.h"
#include "gump/unicode_input_control.h"
#include "media/sound_effects.h"
#include "platform/keys.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "net/message_codec.h"
#include "world/object_manager.h"
#include "world/world_object.h"

namespace {

constexpr Rect kLeftPage{38, 32, 195, 211};  // (38,32)-(194,210) inclusive
constexpr Rect kRightPage{224, 32, 381, 211};
// Limits in UTF-8 bytes for sending, beside the limits in UTF-16 units for holding. A title of 40
// two-byte characters passes the 59 units but takes 80 bytes, so it is sent as its first 29
// characters, 58 bytes.
constexpr int kTitleBytes = 59, kAuthorBytes = 29;
constexpr int kBookTitleUnits = 59, kAuthorUnits = 29;
constexpr uint16_t kBookTextColour = 0xC8C6, kLabelColour = 0xA106, kBookCaretColour = 0x9821;

bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Every measure and draw of the pages is made in Unicode font 1; the font in use before is put back.
class PageFont {
 public:
  // Guards may nest: onKey holds one while redrawPages makes another. The inner one saves and
  // restores font 1, the outer one restores the font from before the key.
  PageFont() : m_saved(GetUnicodeFont()) { SetUnicodeFont(1); }
  ~PageFont() { SetUnicodeFont(m_saved); }
  // A copy would put the saved font back a second time, at the end of its own lifetime.
  PageFont(const PageFont&) = delete;
  PageFont& operator=(const PageFont&) = delete;

 private:
  int m_saved;
};

std::u16string Decode(const std::string& utf8, size_t units) {
  // Zero-filled with a spare unit, so the text is terminated even when the input is cut; the
  // result stops at the first zero unit.
  std::vector<char16_t> buffer(units + 2, 0);
  DecodeUtf8(buffer.data(), utf8.c_str(), static_cast<int>(units + 1));
  buffer[units] = 0;
  return std::u16string(buffer.data());
}

// UTF-8 of a text, cut at a character boundary to at most max bytes.
std::string EncodeCut(const std::u16string& text, size_t max) {
  // The first call has no buffer and asks for the size; the second fills a buffer of that size
  // with a little slack, and the string is then trimmed to its terminator.
  const int need = EncodeUtf8(nullptr, text.c_str(), 0);
  std::string out(static_cast<size_t>(std::max(need, 1)) + 4, '\0');
  EncodeUtf8(out.data(), text.c_str(), static_cast<int>(out.size()));
  out.resize(std::char_traits<char>::length(out.c_str()));
  if (out.size() <= max) return out;
  // out[n] is the first byte to be dropped. While it is a continuation byte (10xxxxxx), the cut
  // would split a character and moves back. With max 29 and a two-byte character in bytes 28 and
  // 29, n goes from 29 to 28 and the whole character goes.
  size_t n = max;
  while (n > 0 && (static_cast<uint8_t>(out[n]) & 0xC0) == 0x80) --n;
  out.resize(n);
  return out;
}

// Measures in the Unicode font set at the moment, so a PageFont must be alive in the caller.
int UnicodeWidth(const std::u16string& text) {
  int w = 0, h = 0, e = 0;
  MeasureUnicodeTextLine(text.c_str(), &w, &h, &e);
  return w;
}

// Where a line is broken: the head keeps [0, cut), the rest starts at resume (one space dropped).
// False when the line fits whole in the wrap width and the line limit.
bool FindBreakPoint(const std::u16string& text, int& cut, int& resume) {
  const int n = static_cast<int>(text.size());
  // Here -2 means that the text fits the wrap width; other results are the index of the last unit
  // to stay on the line.
  const int b = FindUnicodeLineBreak(text.c_str(), kBookWrapWidth);
  if (b == -2) {
    if (n <= kBookMaxColumns) return false;
    // Narrow glyphs: the pixels fit but the line limit does not.
    const size_t space = text.find_last_of(u' ', kBookMaxColumns);
    // A space at 0 is not used, since it would leave an empty head. With the last space at 70, cut
    // is 70 and resume 71; without a usable space the line is cut hard at 79.
    cut = space != std::u16string::npos && space > 0 ? static_cast<int>(space) : kBookMaxColumns;
  } else {
    // At least one unit stays on the line, even if its glyph is wider than the page, so repeated
    // wrapping always uses up text and ends.
    cut = std::max(b + 1, 1);
  }
  cut = std::min(cut, kBookMaxColumns);
  // The space at the break belongs to neither line: with cut 11 and a space at index 11, the rest
  // starts at 12.
  resume = cut < n && text[static_cast<size_t>(cut)] == u' ' ? cut + 1 : cut;
  return true;
}

}  // namespace

std::u16string DecodeBookLine(const char* utf8) { return Decode(utf8 ? utf8 : "", kBookMaxColumns); }

BookGump* FindBookGumpOf(const WorldObject* owner) {
  if (owner == nullptr) return nullptr;
  // The spellbook and ability book inherit a true isBookGump, so they have to be excluded by their
  // own tests. The walk stops at an invalid gump because its next pointer can't be followed.
  for (Gump* g = g_gumpListHead; g != nullptr; g = g->next) {
    if (!KZ_IS_VALID(g)) break;
    if (g->isBookGump() && !g->isSpellbookGump() && !g->isCombatAbilityBookGump() && g->owner == owner) {
      return static_cast<BookGump*>(g);
    }
  }
  return nullptr;
}

BookGump::BookGump(int x_, int y_, int art, WorldObject* owner_, const std::string& titleUtf8,
                   const std::string& authorUtf8, int pageCount, bool holdsAllPages, bool editable_, int headerVersion)
    : Gump(x_, y_, 0, owner_, 1, 0, 0) {
  m_typeName = "book gump";
  // The serial is kept beside the pointer so that later sends can look the object up again instead
  // of relying on the pointer.
  if (owner_ != nullptr) ownerSerial = owner_->serial;
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  // Art that measures 0 still gives a bitmap of one pixel by one, so drawing has a picture to work
  // on.
  width = std::max(w, 1);
  height = std::max(h, 1);
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  m_title = Decode(titleUtf8, kBookTitleUnits);
  m_author = Decode(authorUtf8, kAuthorUnits);
  // Page numbers are cast to 16 bits in the messages, so a larger count could not be addressed.
  m_pageCount = std::clamp(pageCount, 0, 0xFFFF);
  m_holdsAll = holdsAllPages;
  m_editable = editable_;
  m_headerVersion = headerVersion;
  int aw = 0, ah = 0, baseline = 0;
  MeasureAsciiText(4, "Aq", &aw, &ah, &baseline);
  // A missing font measures 0; every fit and caret division needs a line of at least one pixel.
  m_lineHeight = std::max(ah, 1);
  // Title and author can be edited under the same condition as the pages: commitChanges sends
  // nothing for a book that does not hold all its pages.
  const int canEdit = m_holdsAll && m_editable ? 1 : 0;
  titleInput = new UnicodeInputControl(UnicodeInputControl::Sized{}, 38, 62, 0, 157, (m_lineHeight + 4) * 2, kInputText,
                                       kBookTitleUnits, 1, 0, canEdit, 0, 0);
  titleInput->multiLine = 1;
  titleInput->setText(m_title);
  titleInput->redraw();
  AddGump(titleInput, this);
  authorInput = new UnicodeInputControl(UnicodeInputControl::Sized{}, 38, 156, 0, 157, m_lineHeight + 4, kInputText,
                                        kAuthorUnits, 1, 0, canEdit, 0, 0);
  authorInput->multiLine = 1;
  authorInput->setText(m_author);
  authorInput->redraw();
  AddGump(authorInput, this);
  // Page 0 is the title side and has no lines of its own, so the caret starts on page 1, the right
  // half of the first spread.
  m_caret.page = 1;
  redrawPages();
  requestVisiblePages();
  playPageSound();
}

// Makes no inputs and requests no pages. m_holdsAll stays false here, so the commit in onDestroy
// sends nothing unless a derived class sets it. `current` starts at 1, not at the title spread.
BookGump::BookGump(Family, int x_, int y_, WorldObject* owner_, int layerCount, int w, int h)
    : Gump(x_, y_, 0, owner_, layerCount, std::max(w, 1), std::max(h, 1)) {
  if (owner_ != nullptr) ownerSerial = owner_->serial;
  int aw = 0, ah = 0, baseline = 0;
  MeasureAsciiText(4, "Aq", &aw, &ah, &baseline);
  m_lineHeight = std::max(ah, 1);
  current = 1;
}

void BookGump::playPageSound() const { PlaySoundSimple(kBookPageSound); }

void BookGump::onDestroy() {
  // The commit reads the store and must come before it is cleared.
  commitChanges();
  playPageSound();
  m_store.clear();
}

// Returns null for page 0, for a page past the end and, in a book not holding all its pages, for a
// page off the spread. Callers read null for number + 1 as "no page to spill into". Pages live in
// a std::map, so a pointer to one page stays valid when another is created.
BookPage* BookGump::pageFor(int pageNumber, bool create) {
  if (pageNumber < 1 || pageNumber > m_pageCount) return nullptr;
  if (!m_holdsAll && pageNumber != current && pageNumber != current + 1) return nullptr;
  auto it = m_store.find(pageNumber);
  if (it != m_store.end()) return &it->second;
  return create ? &m_store[pageNumber] : nullptr;
}

// Never creates a page and makes no range check; an unknown number simply isn't found.
const BookPage* BookGump::pageFor(int pageNumber) const {
  auto it = m_store.find(pageNumber);
  return it != m_store.end() ? &it->second : nullptr;
}

std::vector<std::u16string> BookGump::pageLines(int pageNumber) const {
  const BookPage* page = pageFor(pageNumber);
  return page ? page->lines : std::vector<std::u16string>{};
}

// Gives a shared empty string for a missing page or line, so the caret may stand on the line after
// the last one. Otherwise the reference points into the store and ends with that line: copy it
// before editing lines, as joinLines does.
const std::u16string& BookGump::lineText(int pageNumber, int line) const {
  static const std::u16string kEmpty;
  const BookPage* page = pageFor(pageNumber);
  if (!page || line < 0 || line >= static_cast<int>(page->lines.size())) return kEmpty;
  return page->lines[static_cast<size_t>(line)];
}

void BookGump::setHeader(const std::string& titleUtf8, const std::string& authorUtf8) {
  m_title = Decode(titleUtf8, kBookTitleUnits);
  m_author = Decode(authorUtf8, kAuthorUnits);
  // The inputs are gumps of their own and absent in the derived books, so they are checked before
  // use.
  if (KZ_IS_VALID(titleInput)) {
    titleInput->setText(m_title);
    titleInput->redraw();
  }
  if (KZ_IS_VALID(authorInput)) {
    authorInput->setText(m_author);
    authorInput->redraw();
  }
  redrawPages();
}

bool BookGump::setPage(int pageNumber, const std::vector<std::u16string>& lines) {
  if (lines.size() > static_cast<size_t>(kBookMaxLines)) return false;
  BookPage* page = pageFor(pageNumber, true);
  if (page == nullptr) return false;
  page->lines.clear();
  // Each line ends at its first zero unit or at 79 units, whichever comes first. Without a zero,
  // find gives npos and the minimum is 79.
  for (const std::u16string& line : lines) page->lines.push_back(line.substr(0, std::min(line.find(u'\0'), size_t(kBookMaxColumns))));
  // pageFor has already limited a book not holding all its pages to the visible spread, so there
  // an accepted page is always on show.
  if (!m_holdsAll || shown(pageNumber)) redrawPages();
  return true;
}

void BookGump::requestVisiblePages() {
  if (m_holdsAll || ownerSerial == 0) return;
  std::array<uint8_t, 16> message{};
  for (int page : {current, current + 1}) {
    // The title side is not requested, nor is the right half of a last spread that has just one
    // page.
    if (page == 0 || page > m_pageCount) continue;
    BuildBookPageRequest(message, ownerSerial, static_cast<uint16_t>(page));
    SendGameMessage(message.data());
  }
}

void BookGump::commitChanges() {
  // Nothing is sent once the owner can't be found by its serial; the changed marks then stay set.
  if (!m_holdsAll || ownerSerial == 0 || FindObjectBySerial(ownerSerial) == nullptr) return;
  if (headerChanged) {
    // The inputs hold the edited text, so it is taken over here before encoding; until then
    // m_title and m_author keep the earlier header.
    if (KZ_IS_VALID(titleInput)) m_title = titleInput->text().substr(0, kBookTitleUnits);
    if (KZ_IS_VALID(authorInput)) m_author = authorInput->text().substr(0, kAuthorUnits);
    const std::string title = EncodeCut(m_title, kTitleBytes), author = EncodeCut(m_author, kAuthorBytes);
    std::vector<uint8_t> message(kMaxMessageSize, 0);
    if (m_headerVersion == 1) {
      BuildBookHeader(message, ownerSerial, title.c_str(), author.c_str());
    } else {
      BuildBookHeaderEx(message, ownerSerial, title, author);
    }
    SendGameMessage(message.data());
    headerChanged = false;
  }
  for (auto& [number, page] : m_store) {
    if (!page.changed) continue;
    std::vector<std::string> lines;
    // 79 units take at most 79 × 3 = 237 bytes in UTF-8, so a full line passes the limit of 239
    // uncut.
    for (const std::u16string& line : page.lines) lines.push_back(EncodeCut(line, 239));
    std::vector<uint8_t> message(kMaxMessageSize, 0);
    BuildBookPage(message, ownerSerial, static_cast<uint16_t>(number), lines);
    SendGameMessage(message.data());
    page.changed = false;
  }
}

void BookGump::showInputs(bool show) {
  if (KZ_IS_VALID(titleInput)) titleInput->active = show;
  if (KZ_IS_VALID(authorInput)) authorInput->active = show;
}

// Commits, shows the spread whose left page is `left`, and asks for its pages when not held.
void BookGump::turnTo(int left) {
  // Edits are sent before the spread changes. `current` has to be set before the request below,
  // which reads it, and before replies arrive, since pageFor accepts only pages of the current
  // spread.
  commitChanges();
  current = left;
  showInputs(current == 0);
  if (!m_holdsAll) {
    // The old spread is dropped, so the new pages are drawn blank until setPage fills them.
    m_store.clear();
    requestVisiblePages();
  }
  redrawPages();
}

void BookGump::nextPages() {
  bringToFront(1);
  // bringToFront may leave this gump invalid, so it is checked before members are read. In a book
  // of 5 pages the spreads start at 0, 2 and 4; at 4 the right page is 5 and turning stops.
  if (!KZ_IS_VALID(this) || current + 1 >= m_pageCount) return;
  turnTo(current + 2);
  playPageSound();
}

void BookGump::previousPages() {
  bringToFront(1);
  if (!KZ_IS_VALID(this) || current <= 0) return;
  turnTo(current - 2);
  playPageSound();
}

bool BookGump::inCorner(int art, bool right, int x_, int y_) const {
  int w = 0, h = 0;
  GetGumpSize(art, w, h);
  // The left corner starts at x 0; the right one ends at the gump's right edge.
  const int left = right ? width - w : 0;
  return x_ >= left && x_ < left + w && y_ >= 0 && y_ < h;
}

void BookGump::onCornerClick(int x_, int y_) {
  if (inCorner(511, false, x_, y_)) {
    previousPages();
  } else if (inCorner(512, true, x_, y_)) {
    nextPages();
  }
}

void BookGump::onCornerDoubleClick(int x_, int y_) {
  if (inCorner(511, false, x_, y_) && current > 0) {
    turnTo(0);
  } else if (inCorner(512, true, x_, y_)) {
    // Clearing the low bit gives the even left page of the last spread: both 4 and 5 pages lead to
    // spread 4, the same one nextPages ends on.
    turnTo(m_pageCount & ~1);
  } else {
    return;
  }
  playPageSound();
}

void BookGump::redrawPages() {
  if (layers.empty() || !layers[0].bitmap) return;
  PageFont font;
  Bitmap16& picture = *layers[0].bitmap;
  // Cleared first because the art is copied with transparency and would leave the previous text
  // showing through its gaps.
  std::fill(picture.pixels.begin(), picture.pixels.end(), uint16_t{0});
  uint16_t* pixels = picture.pixels.data();
  const int pw = picture.width, ph = picture.height;
  DrawGump(CopySpanTransparent, kBookArt, 0, 0, pixels, pw, ph);
  // Each corner is drawn under the same condition that lets previousPages or nextPages turn, so a
  // visible corner means there is a page to turn to.
  if (current != 0) DrawGump(CopySpanTransparent, 511, 0, 0, pixels, pw, ph);
  if (current + 1 < m_pageCount) {
    int w = 0, h = 0;
    GetGumpSize(512, w, h);
    DrawGump(CopySpanTransparent, 512, pw - w, 0, pixels, pw, ph);
  }
  const Rect all{0, 0, pw, ph};
  auto clipTo = [&](const Rect& r) {
    Rect out;
    IntersectRects(r, all, out);
    return out;
  };
  if (current == 0) DrawUnicodeText(pixels, pw, u"by", 41, 132, kLabelColour, clipTo(kLeftPage));
  const bool focused = g_keyboardFocusGump == this;
  for (int side = 0; side < 2; ++side) {
    const int number = current + side;
    if (number == 0 || number > m_pageCount) continue;
    const Rect& r = side == 0 ? kLeftPage : kRightPage;
    const Rect clip = clipTo(r);
    const BookPage* page = pageFor(number);
    const int lines = page ? static_cast<int>(page->lines.size()) : 0;
    for (int i = 0; i < lines; ++i) {
      const int top = r.top + i * kUnicodeLineHeight;
      // A page may be sent with more lines than the paper has room for; they stay in the store but
      // are not drawn.
      if (top + kUnicodeLineHeight > r.bottom) break;
      DrawUnicodeText(pixels, pw, page->lines[static_cast<size_t>(i)].c_str(), r.left, top, kBookTextColour, clip);
    }
    if (focused && m_caret.page == number) {
      const std::u16string& text = lineText(number, m_caret.line);
      // On the empty line after the last there is no text to measure, so the caret stands at the
      // page's left edge.
      const int cx = r.left + (m_caret.line < lines ? MeasureUnicodePrefix(m_caret.column, text.c_str()) : 0);
      DrawUnicodeText(pixels, pw, u"_", cx, r.top + m_caret.line * kUnicodeLineHeight + 4, kBookCaretColour, clip);
    }
    char16_t digits[12];
    FormatWideInt(number, digits, 10);
    // The middles of the two pages: (38 + 195) / 2 = 116 and (224 + 381) / 2 = 302, rounded down.
    const int centre = side == 0 ? 116 : 302;
    // Clipped to the whole picture instead of the page, so digits reaching below the page's bottom
    // at 211 are still drawn.
    DrawUnicodeText(pixels, pw, digits, centre - UnicodeWidth(digits) / 2, 202, kLabelColour, all);
  }
}

void BookGump::trackPress(int x_, int y_) {
  bringToFront(1);
  pressed = true;
  CountPress(clickState, pressTime);
  pressX = x_;
  pressY = y_;
}

void BookGump::onMouseDown(int x_, int y_) {
  // Read before the focus is released and the gump raised, as both can change who holds it.
  const bool heldFocus = g_keyboardFocusGump == this;
  // The null test matters: in a book without inputs both pointers are null and would match an
  // empty focus.
  if (g_keyboardFocusGump != nullptr && (g_keyboardFocusGump == titleInput || g_keyboardFocusGump == authorInput)) {
    ReleaseKeyboardFocus();
  }
  if (!KZ_IS_VALID(this)) return;
  trackPress(x_, y_);
  if (!KZ_IS_VALID(this)) return;
  if (m_holdsAll && m_editable) {
    for (int side = 0; side < 2; ++side) {
      const int number = current + side;
      const Rect& r = side == 0 ? kLeftPage : kRightPage;
      if (number == 0 || number > m_pageCount || !Inside(r, x_, y_)) continue;
      SetKeyboardFocus(this);
      placeCaret(number, x_ - r.left, y_ - r.top);
      redrawPages();
      return;
    }
  }
  // A press outside the editable pages gives the keyboard back to the book if it had it and nobody
  // else has taken it.
  if (heldFocus && g_keyboardFocusGump == nullptr) {
    SetKeyboardFocus(this);
    redrawPages();
  }
}

void BookGump::placeCaret(int number, int dx, int dy) {
  const BookPage* page = pageFor(number);
  const int lines = page ? static_cast<int>(page->lines.size()) : 0;
  int line = std::min(std::max(dy, 0) / m_lineHeight, lines);
  // A page with a single empty line counts as empty, so its caret belongs on that line.
  if (lines == 1 && page->lines[0].empty()) line = 0;
  if ((line + 1) * m_lineHeight > kBookPageHeight || line >= kBookMaxLines) line = std::max(line - 1, 0);
  PageFont font;
  const std::u16string& text = lineText(number, line);
  m_caret = {number, line, std::min(CountUnicodeCharsFitting(text.c_str(), std::max(dx, 0)), static_cast<int>(text.size()))};
}

void BookGump::onMouseTick() {
  // A first press waits until the double-click time is over. If the button is still down it
  // becomes a drag; if not, it counts as a single click at the point of the press.
  if (clickState != 1 || g_getTickCount() - pressTime <= GetDoubleClickTime()) return;
  clickState = 0;
  if (pressed) {
    dragging = true;
  } else {
    onCornerClick(pressX, pressY);
  }
}

void BookGump::onMouseDrag(int x_, int y_) {
  if (pressed) MoveGumpBy(this, x_ - pressX, y_ - pressY, parent == nullptr ? 1 : 0, 1);
}

bool BookGump::endPress(int x_, int y_) {
  pressed = false;
  if (dragging) {
    dragging = false;
    // Clearing the click state keeps onMouseTick from turning a finished drag into a corner click.
    clickState = 0;
    return false;
  }
  if (clickState == 2) {
    clickState = 0;
    onCornerDoubleClick(x_, y_);
    return false;
  }
  // While the state is still 1 the answer is false: onMouseTick makes the click later, so a second
  // press can still turn it into a double click.
  return clickState == 0;
}

void BookGump::onMouseUp(int x_, int y_) {
  if (endPress(x_, y_)) onCornerClick(x_, y_);
  ReleaseCapturedGump(this);
}

void BookGump::onRightMouseUp(int, int) {
  closing = true;
  ReleaseCapturedGump(this);
  // Comes last, as nothing may touch the gump once it is destroyed.
  destroy();
}

// ---- the editor ----

BookGump::Wrap BookGump::wrapLine(int number, int line) {
  BookPage* page = pageFor(number, false);
  if (page == nullptr || line < 0 || line >= static_cast<int>(page->lines.size())) return {};
  page->changed = true;
  std::u16string& text = page->lines[static_cast<size_t>(line)];
  int cut = 0, resume = 0;
  if (!FindBreakPoint(text, cut, resume)) return {};
  const std::u16string rest = text.substr(static_cast<size_t>(resume));
  // A caret exactly at the cut stays at the end of the head. With cut 11 and resume 12, a caret at
  // 13 goes to column 1 of the rest.
  const bool caretMoves = m_caret.page == number && m_caret.line == line && m_caret.column > cut;
  const int lines = static_cast<int>(page->lines.size());
  if (line == lines - 1 && !fits(lines + 1)) {
    BookPage* next = pageFor(number + 1, true);
    text.resize(static_cast<size_t>(cut));
    if (next == nullptr) {
      // The last page: what does not fit is dropped.
      if (caretMoves) m_caret.column = cut;
      return {};
    }
    if (next->lines.empty()) next->lines.emplace_back();
    next->lines[0] = rest + next->lines[0];
    next->changed = true;
    if (caretMoves) m_caret = {number + 1, 0, std::max(m_caret.column - resume, 0)};
    return {true, true};
  }
  if (line == lines - 1) page->lines.emplace_back();
  std::u16string& below = page->lines[static_cast<size_t>(line + 1)];
  below = rest + below;
  // Indexed again because adding a line above may have moved the vector's storage and left `text`
  // dangling.
  page->lines[static_cast<size_t>(line)].resize(static_cast<size_t>(cut));
  if (caretMoves) m_caret = {number, line + 1, std::max(m_caret.column - resume, 0)};
  return {true, false};
}

// Follows the overflow downwards, since text put in front of a line can make that line too long in
// turn. It ends at a line that fits or at the last page.
void BookGump::wrapFrom(int number, int line) {
  for (;;) {
    const Wrap r = wrapLine(number, line);
    if (!r.changed) return;
    if (r.nextPage) {
      ++number;
      line = 0;
    } else {
      ++line;
    }
  }
}

// True only when the next page has received a line, which tells enter to check that page as well.
bool BookGump::pushLastLineDown(int number) {
  BookPage* page = pageFor(number, false);
  if (page == nullptr) return false;
  page->changed = true;
  if (fits(static_cast<int>(page->lines.size()))) return false;
  std::u16string last = std::move(page->lines.back());
  page->lines.pop_back();
  BookPage* next = pageFor(number + 1, true);
  if (next == nullptr) return false;
  next->lines.insert(next->lines.begin(), std::move(last));
  next->changed = true;
  return true;
}

bool BookGump::pullLineUp(int number, int line) {
  BookPage* page = pageFor(number, false);
  if (page == nullptr || line < 0 || line >= static_cast<int>(page->lines.size())) return false;
  page->changed = true;
  // Taken before the erase: only a page that had no room for another line draws one up from the
  // next page.
  const bool wasFull = !fits(static_cast<int>(page->lines.size()) + 1);
  page->lines.erase(page->lines.begin() + line);
  BookPage* next = pageFor(number + 1, false);
  if (wasFull && next != nullptr && !next->lines.empty()) {
    page->lines.push_back(next->lines[0]);
    next->lines[0].clear();
    next->changed = true;
    return true;
  }
  return false;
}

// Appends the first line of `lowerPage`'s line (upperLine + 1 on the same page, or line 0 of the
// next page) to the upper line and re-breaks it; the caret ends at the join point.
void BookGump::joinLines(int upperPage, int upperLine, int lowerPage) {
  BookPage* upper = pageFor(upperPage, true);
  BookPage* lower = pageFor(lowerPage, true);
  if (upper == nullptr || lower == nullptr) return;
  if (upper->lines.empty()) upper->lines.emplace_back();
  upperLine = std::min(upperLine, static_cast<int>(upper->lines.size()) - 1);
  const int lowerLine = upperPage == lowerPage ? upperLine + 1 : 0;
  // A copy, because the line it comes from is erased or overwritten below.
  const std::u16string tail = lineText(lowerPage, lowerLine);
  std::u16string& head = upper->lines[static_cast<size_t>(upperLine)];
  m_caret = {upperPage, upperLine, static_cast<int>(head.size())};
  const std::u16string joined = head + tail;
  upper->changed = lower->changed = true;
  int cut = 0, resume = 0;
  if (!FindBreakPoint(joined, cut, resume)) {
    head = joined;
    int page = lowerPage, line = lowerLine;
    // The lower line is now empty of use and is removed; each full page in the chain then takes
    // the first line of its successor.
    while (pullLineUp(page, line)) {
      ++page;
      line = 0;
    }
    BookPage* emptied = pageFor(lowerPage, false);
    if (emptied && emptied->lines.size() == 1 && emptied->lines[0].empty()) emptied->lines.clear();
    return;
  }
  head = joined.substr(0, static_cast<size_t>(cut));
  if (lowerLine < static_cast<int>(lower->lines.size())) {
    lower->lines[static_cast<size_t>(lowerLine)] = joined.substr(static_cast<size_t>(resume));
  } else {
    lower->lines.push_back(joined.substr(static_cast<size_t>(resume)));
  }
  // The caret was set to the join point; if the break fell before it, it moves with the rest to
  // the lower line.
  if (m_caret.column > cut) m_caret = {lowerPage, lowerLine, std::max(m_caret.column - resume, 0)};
  // The rest may still be too long for its line: it wraps on.
  wrapFrom(lowerPage, lowerLine);
}

void BookGump::backspace() {
  BookPage* page = pageFor(m_caret.page, true);
  if (page == nullptr) return;
  if (m_caret.column > 0) {
    if (m_caret.line < static_cast<int>(page->lines.size())) {
      std::u16string& text = page->lines[static_cast<size_t>(m_caret.line)];
      const int at = std::min(m_caret.column, static_cast<int>(text.size()));
      if (at > 0) text.erase(static_cast<size_t>(at - 1), 1);
      // An empty line gives -1 here; clampColumn in onKey brings it back to 0.
      m_caret.column = at - 1;
    }
    if (page->lines.size() == 1 && page->lines[0].empty()) page->lines.clear();
    page->changed = true;
    return;
  }
  if (m_caret.line > 0) {
    if (m_caret.line >= static_cast<int>(page->lines.size())) {
      // The empty line after the last: nothing to join, the caret goes up.
      m_caret.line = static_cast<int>(page->lines.size()) - 1;
      m_caret.column = static_cast<int>(lineText(m_caret.page, m_caret.line).size());
      if (m_caret.line < 0) m_caret = {m_caret.page, 0, 0};
      return;
    }
    joinLines(m_caret.page, m_caret.line - 1, m_caret.page);
    return;
  }
  if (m_caret.page > 1) {
    const BookPage* previous = pageFor(m_caret.page - 1, true);
    const int last = previous ? std::max(static_cast<int>(previous->lines.size()) - 1, 0) : 0;
    // An empty page has nothing to join, so only the caret goes back to the end of the previous
    // page.
    if (page->lines.empty()) {
      m_caret = {m_caret.page - 1, last, static_cast<int>(lineText(m_caret.page - 1, last).size())};
      return;
    }
    joinLines(m_caret.page - 1, last, m_caret.page);
  }
}

void BookGump::enter() {
  BookPage* page = pageFor(m_caret.page, true);
  if (page == nullptr) return;
  while (static_cast<int>(page->lines.size()) <= m_caret.line) page->lines.emplace_back();
  std::u16string& text = page->lines[static_cast<size_t>(m_caret.line)];
  const size_t at = std::min(static_cast<size_t>(m_caret.column), text.size());
  std::u16string after = text.substr(at);
  text.resize(at);
  page->lines.insert(page->lines.begin() + m_caret.line + 1, std::move(after));
  page->changed = true;
  // Each page that received a line may now be too full itself, so the push goes on until a page
  // has room.
  for (int number = m_caret.page; pushLastLineDown(number); ++number) {
  }
  // The new line has index line + 1 and needs line + 2 lines to fit. If it does not, it was pushed
  // to the top of the next page, and the caret follows.
  if (fits(m_caret.line + 2)) {
    m_caret = {m_caret.page, m_caret.line + 1, 0};
  } else if (m_caret.page + 1 <= m_pageCount) {
    m_caret = {m_caret.page + 1, 0, 0};
  } else {
    m_caret.column = 0;
  }
}

void BookGump::insert(char16_t unit) {
  BookPage* page = pageFor(m_caret.page, true);
  if (page == nullptr) return;
  if (m_caret.line >= static_cast<int>(page->lines.size())) {
    if (!fits(m_caret.line + 1)) return;
    while (static_cast<int>(page->lines.size()) <= m_caret.line) page->lines.emplace_back();
  }
  std::u16string& text = page->lines[static_cast<size_t>(m_caret.line)];
  const size_t at = std::min(static_cast<size_t>(m_caret.column), text.size());
  text.insert(at, 1, unit);
  const int lines = static_cast<int>(page->lines.size());
  int cut = 0, resume = 0;
  // Tested after the insertion because only the real text shows whether the line still fits; on
  // refusal the unit is taken out and the caret stays.
  if (m_caret.page == m_pageCount && m_caret.line == lines - 1 && !fits(lines + 1) && FindBreakPoint(text, cut, resume)) {
    // The last line of the book is full: the key is refused rather than pushing a word off the end.
    text.erase(at, 1);
    return;
  }
  // Set before wrapping, which carries the caret along. If the 80th unit of narrow text is typed
  // at the end and the last space is at 70, the caret goes from 80 to 80 - 71 = 9 on the next
  // line.
  m_caret.column = static_cast<int>(at) + 1;
  page->changed = true;
  wrapFrom(m_caret.page, m_caret.line);
}

void BookGump::clampColumn() {
  m_caret.column = std::clamp(m_caret.column, 0, static_cast<int>(lineText(m_caret.page, m_caret.line).size()));
}

// Steps to the next column or line, including the empty line after the last if it has room, but
// never to another page. False means that it did not move.
bool BookGump::moveRight() {
  const BookPage* page = pageFor(m_caret.page);
  const int lines = page ? static_cast<int>(page->lines.size()) : 0;
  if (m_caret.column < static_cast<int>(lineText(m_caret.page, m_caret.line).size())) {
    ++m_caret.column;
    return true;
  }
  if (m_caret.line + 1 <= lines && fits(m_caret.line + 2)) {
    m_caret = {m_caret.page, m_caret.line + 1, 0};
    return true;
  }
  return false;
}

void BookGump::moveKey(int vk) {
  const int lines = static_cast<int>(pageLines(m_caret.page).size());
  const bool onLeft = m_caret.page == current;
  const int lastLine = std::max(lines - 1, 0);
  switch (vk) {
    case platform::kVkHome: m_caret.column = 0; break;
    case platform::kVkEnd: m_caret.column = static_cast<int>(lineText(m_caret.page, m_caret.line).size()); break;
    case platform::kVkLeft:
      if (m_caret.column > 0) {
        --m_caret.column;
      } else if (m_caret.line > 0) {
        --m_caret.line;
        m_caret.column = static_cast<int>(lineText(m_caret.page, m_caret.line).size());
      }
      break;
    case platform::kVkRight: moveRight(); break;
    case platform::kVkUp:
      if (m_caret.line > 0) {
        --m_caret.line;
      } else if (!onLeft && current > 0) {
        const int left = static_cast<int>(pageLines(current).size());
        m_caret = {current, fits(left + 1) ? left : std::max(left - 1, 0), m_caret.column};
      }
      clampColumn();
      break;
    case platform::kVkDown:
      if (m_caret.line + 1 <= lines && fits(m_caret.line + 2)) {
        ++m_caret.line;
      } else if (onLeft && current + 1 <= m_pageCount) {
        m_caret = {current + 1, 0, m_caret.column};
      }
      clampColumn();
      break;
    case platform::kVkPrior:
      if (m_caret.line > 0) {
        m_caret.line = 0;
      } else if (!onLeft && current != 0) {
        m_caret.page = current;
      } else if (onLeft && m_caret.page > 1) {
        // This leaves the visible spread; followCaret turns the book afterwards.
        m_caret.page -= 1;
      }
      clampColumn();
      break;
    case platform::kVkNext:
      if (m_caret.line < lastLine) {
        m_caret.line = lastLine;
      } else if (m_caret.page + 1 <= m_pageCount) {
        m_caret.page += 1;
      }
      // The new page may have fewer lines than the one the caret came from.
      m_caret.line = std::min(m_caret.line, std::max(static_cast<int>(pageLines(m_caret.page).size()) - 1, 0));
      clampColumn();
      break;
    case platform::kVkDelete:
      // Delete removes the character after the caret; at the very end there is none to remove.
      if (moveRight()) backspace();
      break;
    default: break;
  }
}

// The spread turns to follow a caret that moved off it.
void BookGump::followCaret() {
  while (KZ_IS_VALID(this) && m_caret.page > current + 1 && current + 1 < m_pageCount) nextPages();
  while (KZ_IS_VALID(this) && m_caret.page < current && current > 0) previousPages();
}

void BookGump::onKey(int key) {
  if (!m_holdsAll || !m_editable || m_caret.page < 1 || m_caret.page > m_pageCount) return;
  // Held for the whole key, since glyph lookup, line breaking and caret steps must agree with the
  // font the pages are drawn in.
  PageFont font;
  // Navigation keys arrive shifted by a base and are tested first, so they can't be taken for
  // text.
  if (key >= kNavigationKeyBase) {
    moveKey(key - kNavigationKeyBase);
  } else if (key == 8) {
    backspace();
  } else if (key == 13) {
    enter();
  } else if (key >= 0x20 && key < 0xFFFF && HasUnicodeGlyph(static_cast<char16_t>(key))) {
    insert(static_cast<char16_t>(key));
  } else {
    return;
  }
  // The editing steps may leave the caret out of range. It is put right before followCaret, whose
  // turns already redraw the pages with it.
  m_caret.line = std::clamp(m_caret.line, 0, kBookMaxLines - 1);
  clampColumn();
  followCaret();
  if (KZ_IS_VALID(this)) redrawPages();
}
