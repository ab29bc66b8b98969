/*
 * Keeps a deque of text entries with cached pixel heights and paints them into the control's own
 * bitmap, newest at the bottom. Scrolling rests on scrollRange, which remeasure sets to the summed
 * heights minus the window height, and scrollPosition, which equals it when the view is at the
 * bottom. Drawing and hit testing both walk the cached heights, so a change of text or size must
 * be measured before it is drawn. Typing, setLastLineText and appendToLastLine edit only the
 * newest entry, and a caret of -1 means nothing is being edited.
 */
#include "gump/text_log.h"

#include <algorithm>

#include "graphics/back_buffer.h"
#include "graphics/spans.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text.h"
#include "graphics/unicode_text_style.h"
#include "settings/options.h"
#include "settings/popup_help.h"
#include "view/cursor.h"

namespace {

// The log's font for the length of a measure or a draw; the previous font, space width and shading
// come back afterwards.
class LogFont {
 public:
  // The old values are saved in the initializer list, before either branch changes them. Only the
  // chat branch sets the space width and shading, but the destructor restores all three and so
  // need not know which branch ran.
  explicit LogFont(const TextLogControl& log)
      : m_font(GetUnicodeFont()), m_space(GetUnicodeSpaceWidth()), m_shading(GetUnicodeShading()) {
    if (g_usePopupHelpFont) {
      SetUnicodeFont(g_optPopupHelpTextFont);
    } else {
      const TextLogControl::ChatFont chat = log.chatFont();
      SetUnicodeFont(chat.font);
      SetUnicodeSpaceWidth(chat.spaceWidth);
      SetUnicodeShading(chat.shading);
    }
  }
  ~LogFont() {
    SetUnicodeFont(m_font);
    SetUnicodeSpaceWidth(m_space);
    SetUnicodeShading(m_shading);
  }
  // A copy would put the saved font back a second time, at the end of its own life.
  LogFont(const LogFont&) = delete;
  LogFont& operator=(const LogFont&) = delete;

 private:
  int m_font;
  int m_space;
  uint8_t m_shading;
};

// Null gives an empty string, and a longer text is cut: "abcdef" is kept as "abc".
std::string Language(const char* language) { return language ? std::string(language).substr(0, 3) : std::string(); }

bool EndsWithDollar(const std::u16string& text) { return !text.empty() && text.back() == u'$'; }

}  // namespace

// Read again for each measure and draw, so new option values show at the next redraw, while the
// cached heights stay as they were until remeasure runs.
TextLogControl::ChatFont TextLogControl::chatFont() const {
  return ChatFont{g_optChatFontNumber, g_optChatSpaceWidth, static_cast<uint8_t>(g_optChatAntiAlias)};
}

// A capacity below 1 becomes 1, because addLine takes the front entry of a full log and a capacity
// of 0 would make an empty log count as full.
TextLogControl::TextLogControl(Gump* parent_, int wordWrap_, int pickMode_, int capacity_, int number_, int background_)
    : PanelGump(parent_),
      number(number_),
      wordWrap(wordWrap_),
      pickMode(pickMode_),
      capacity(std::max(capacity_, 1)),
      background(background_) {}

// The width less 4 matches the 2 pixel margin that redraw leaves on each side; if the two
// differed, lines would wrap at other places than they were measured for. The height is at least
// 18, so an empty line still takes up a row.
int TextLogControl::measure(const std::u16string& text) const {
  LogFont font(*this);
  int w = 0, h = 0, extra = 0;
  if (wordWrap) {
    MeasureUnicodeTextWrapped(text.c_str(), width - 4, &w, &h, &extra);
  } else {
    MeasureUnicodeTextLine(text.c_str(), &w, &h, &extra);
  }
  return std::max(h, 18);
}

void TextLogControl::tellWindow() {
  if (PanelGump* p = PanelParent(this)) p->onScrollExtent(scrollPosition, scrollRange, number);
}

// A negative caret means no editing and must stay negative, or the log would start taking keys. In
// an empty log an active caret goes to 0.
void TextLogControl::clampCaret() {
  if (caret < 0) return;
  caret = m_entries.empty() ? 0 : std::min(caret, static_cast<int>(m_entries.back().text.size()));
}

// The size must be set before remeasure, which wraps to the width and subtracts the height. The
// view ends up at the bottom, wherever it was scrolled before.
void TextLogControl::setGeometry(int x_, int y_, int w, int h) {
  x = x_;
  y = y_;
  resizeBitmap(std::max(w, 1), std::max(h, 1));
  remeasure();
  redraw();
}

void TextLogControl::addLine(const std::u16string& text, int colour, int highlightColour, int highlightStart,
                             int highlightEnd, const char* language) {
  // Taken before anything moves, because dropping the oldest entry and adding the new one both
  // change these values.
  const bool atBottom = scrollPosition == scrollRange;
  TextLogEntry entry;
  if (static_cast<int>(m_entries.size()) >= capacity) {
    const int dropped = m_entries.front().height;
    m_entries.pop_front();
    scrollRange -= dropped;
    scrollPosition = std::max(scrollPosition - dropped, 0);
  }
  entry.text = text;
  entry.colour = colour;
  entry.highlightColour = highlightColour;
  entry.highlightStart = highlightStart;
  entry.highlightEnd = highlightEnd;
  entry.language = Language(language);
  entry.height = measure(entry.text);
  const int h = entry.height;
  m_entries.push_back(std::move(entry));
  // The newest text changed: an editing caret must stay inside it.
  clampCaret();
  scrollRange += h;
  // A view at the bottom stays there. Moving it by the line's height instead would lose the bottom
  // when dropping the oldest line had to stop the position at 0: a full one-line log then drew its
  // newest line above itself.
  if (atBottom) scrollPosition = scrollRange;
  tellWindow();
  redraw();
}

// Finds the oldest entry with exactly this text and changes only its colours, highlight and
// language. Its height stays valid because the text is the same. Without a match the text is added
// as a new line.
void TextLogControl::updateLine(const std::u16string& text, int colour, int highlightColour, int highlightStart,
                                int highlightEnd, const char* language) {
  for (TextLogEntry& entry : m_entries) {
    if (entry.text != text) continue;
    entry.colour = colour;
    entry.highlightColour = highlightColour;
    entry.highlightStart = highlightStart;
    entry.highlightEnd = highlightEnd;
    entry.language = Language(language);
    redraw();
    return;
  }
  addLine(text, colour, highlightColour, highlightStart, highlightEnd, nullptr);
}

void TextLogControl::removeLine(const std::u16string& text) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->text != text) continue;
    const int h = it->height;
    // A view at the bottom moves up with the range and so stays at the bottom. The comparison has
    // to come before the range shrinks.
    if (scrollPosition == scrollRange) scrollPosition -= h;
    scrollRange -= h;
    m_entries.erase(it);
    clampCaret();
    tellWindow();
    redraw();
    return;
  }
}

void TextLogControl::clear() {
  if (m_entries.empty()) return;
  for (const TextLogEntry& entry : m_entries) scrollRange -= entry.height;
  m_entries.clear();
  scrollPosition = 0;
  clampCaret();
  if (PanelGump* p = PanelParent(this)) p->onScrollExtent(0, scrollRange, number);
  redraw();
}

void TextLogControl::scrollTo(int position) {
  scrollPosition = position;
  tellWindow();
  redraw();
}

// Maps a position on the caller's scale to pixels: value 50 of 200 with a scrollRange of 80 gives
// 20. The 64-bit product keeps large values from overflowing. Nothing happens when the text fits
// the window or the caller's range is zero. The window is not told.
void TextLogControl::scrollProportional(int value, int callerRange) {
  if (scrollRange <= 0 || callerRange <= 0) return;
  scrollPosition = static_cast<int>(int64_t{value} * scrollRange / callerRange);
  redraw();
}

// The range limit is applied last so that it wins when the text is shorter than the window and the
// range is negative. With a range of -64, a step either way gives 0 and then -64, so nothing moves
// and no redraw follows.
void TextLogControl::scrollByLine(int down) {
  const int old = scrollPosition;
  int position = scrollPosition + (down ? 18 : -18);
  position = std::max(position, 0);
  position = std::min(position, scrollRange);
  scrollPosition = position;
  if (scrollPosition != old) {
    tellWindow();
    redraw();
  }
}

// Rebuilds every height and the range from scratch, then goes to the bottom. The range is negative
// while the text is shorter than the window, which keeps a few lines resting on the bottom edge.
void TextLogControl::remeasure() {
  int total = 0;
  for (TextLogEntry& entry : m_entries) {
    entry.height = measure(entry.text);
    total += entry.height;
  }
  scrollRange = total - height;
  scrollPosition = scrollRange;
  tellWindow();
}

// Corrects the range by the change in the newest height alone, which avoids measuring the whole
// log on each key. It also brings the view to the bottom, where the edited line is. The caller
// redraws.
void TextLogControl::remeasureLast() {
  if (m_entries.empty()) return;
  TextLogEntry& newest = m_entries.back();
  const int old = newest.height;
  newest.height = measure(newest.text);
  scrollRange += newest.height - old;
  scrollPosition = scrollRange;
  tellWindow();
}

void TextLogControl::redraw() {
  Bitmap16* b = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!b || b->width == 0 || b->height == 0) return;
  const int W = b->width, H = b->height;
  // A negative background is the negated number of a gump tiled over the bitmap; zero or more is a
  // plain colour.
  if (background < 0) {
    int aw = 0, ah = 0;
    GetGumpSize(-background, aw, ah);
    if (aw > 0 && ah > 0) {
      for (int ty = 0; ty < H; ty += ah) {
        for (int tx = 0; tx < W; tx += aw) {
          DrawGumpInRect(CopySpan, -background, Rect{0, 0, W, H}, tx, ty, b->pixels.data(), W, H);
        }
      }
    } else {
      // Art without a size turns the background into colour 0 for good. The next test is a
      // separate if, not an else, so this case is filled in the same pass.
      background = 0;
    }
  }
  if (background >= 0) {
    uint16_t colour = static_cast<uint16_t>(background);
    if (g_use565) colour = Repack565(colour);
    std::fill(b->pixels.begin(), b->pixels.end(), colour);
  }
  const Rect clip{2, 0, W - 2, H};
  LogFont font(*this);
  // The bottom edge of the newest entry. At the bottom of the log it equals H; with a range of 80,
  // a position of 0 and H of 100 it is 180, so the newest lines lie below the window and are
  // skipped.
  int yy = scrollRange + H - scrollPosition;
  bool newestVisible = false;
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    yy -= it->height;
    if (yy < H) {
      if (it == m_entries.rbegin()) newestVisible = true;
      const uint16_t colour = static_cast<uint16_t>(it->colour);
      const uint16_t select = static_cast<uint16_t>(it->highlightColour);
      if (wordWrap) {
        DrawUnicodeTextWrappedSelected(b->pixels.data(), W - 4, W, it->text.c_str(), 2, yy, colour, clip, select,
                                       it->highlightStart, it->highlightEnd);
      } else {
        DrawUnicodeTextSelected(b->pixels.data(), W, it->text.c_str(), 2, yy, colour, clip, select, it->highlightStart,
                                it->highlightEnd);
      }
    }
    // This entry crossed the top edge and was drawn clipped; older ones lie wholly above it.
    if (yy < 0) break;
  }
  if (caret >= 0 && newestVisible && !m_entries.empty()) {
    const TextLogEntry& newest = m_entries.back();
    // Works out the newest entry's top again, since yy has moved on to older entries by now.
    const int top = scrollRange + H - scrollPosition - newest.height;
    int cx = 0, cy = 0;
    MeasureUnicodePrefixWrapped(std::min(caret, static_cast<int>(newest.text.size())), newest.text.c_str(), W - 4, &cx,
                                &cy);
    DrawUnicodeText(b->pixels.data(), W, u"_", cx + 2, top + cy, 0x7FFF, clip);
  }
  if (pickMode) {
    int top = 0;
    if (const TextLogEntry* entry = entryUnderCursor(&top)) {
      // Limits the rows to the clip, because an entry may reach past the bitmap and the pixels are
      // indexed directly.
      const int from = std::max(top, clip.top), to = std::min(top + entry->height, clip.bottom);
      for (int row = from; row < to; ++row) {
        for (int col = clip.left; col < clip.right; ++col) {
          uint16_t& p = b->pixels[static_cast<size_t>(row) * W + static_cast<size_t>(col)];
          // Inverts the picked entry in the bitmap itself. In 565 all 16 bits hold colour,
          // otherwise the top bit is kept clear, so 0x0000 becomes 0x7FFF.
          p = static_cast<uint16_t>(g_use565 ? ~p : (~p & 0x7FFF));
        }
      }
    }
  }
}

// Walks upwards with the same arithmetic as redraw, so the entry found is the one drawn there. The
// pointer leads into the deque and must not be used after the log changes.
const TextLogEntry* TextLogControl::entryUnderCursor(int* top) const {
  int cx = 0, cy = 0;
  GetCursorPosition(cx, cy);
  ToGumpLocalPosition(this, cx, cy);
  if (!const_cast<TextLogControl*>(this)->hitTest(cx, cy)) return nullptr;
  int bottom = scrollRange + height - scrollPosition;
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    const int entryTop = bottom - it->height;
    if (entryTop < height && cy >= entryTop && cy < bottom) {
      if (top) *top = entryTop;
      return &*it;
    }
    if (entryTop < 0) return nullptr;
    bottom = entryTop;
  }
  return nullptr;
}

// Puts the caret at the end of the newest text, which also takes the log out of the -1 state in
// which onKey ignores keys.
void TextLogControl::refreshLastLine() {
  caret = m_entries.empty() ? 0 : static_cast<int>(m_entries.back().text.size());
  redraw();
}

// The log must not be empty. The dollar sign goes before the caret is clamped and the line
// measured, so that Enter hands over the text without it.
void TextLogControl::applyLastLineChange(bool endsWithDollar) {
  TextLogEntry& newest = m_entries.back();
  if (endsWithDollar) newest.text.pop_back();
  clampCaret();
  remeasureLast();
  if (endsWithDollar) {
    // Must stay the last step: the window's answer to Enter may destroy the log.
    onKey(13);
  } else {
    redraw();
  }
}

void TextLogControl::setLastLineText(const std::u16string& text) {
  if (m_entries.empty()) return;
  m_entries.back().text = text;
  applyLastLineChange(EndsWithDollar(text));
}

void TextLogControl::appendToLastLine(const std::u16string& text) {
  if (m_entries.empty()) return;
  m_entries.back().text += text;
  applyLastLineChange(EndsWithDollar(text));
}

std::u16string TextLogControl::lastLineText() const { return m_entries.empty() ? std::u16string() : m_entries.back().text; }

int TextLogControl::lastLineHeight() const { return m_entries.empty() ? 0 : m_entries.back().height; }

// The added 4 covers the 2 pixel margins on both sides. An empty text gives 0, not 4.
int TextLogControl::lastLineWidth() const {
  if (m_entries.empty()) return 0;
  LogFont font(*this);
  const int w = MeasureUnicodeText(m_entries.back().text.c_str());
  return w == 0 ? 0 : w + 4;
}

// In pick mode a press does nothing and the release chooses. Otherwise the log passes the mouse to
// its parent in the parent's coordinates.
void TextLogControl::onMouseDown(int x_, int y_) {
  if (pickMode) return;
  if (!KZ_IS_VALID(parent)) return;
  GetGumpAbsolutePosition(this, x_, y_);
  ToGumpLocalPosition(parent, x_, y_);
  parent->onMouseDown(x_, y_);
}

void TextLogControl::onMouseUp(int x_, int y_) {
  if (!pickMode) {
    if (!KZ_IS_VALID(parent)) return;
    GetGumpAbsolutePosition(this, x_, y_);
    ToGumpLocalPosition(parent, x_, y_);
    parent->onMouseUp(x_, y_);
    return;
  }
  SetCapturedGump(nullptr);
  const TextLogEntry* entry = entryUnderCursor(nullptr);
  PanelGump* p = PanelParent(this);
  if (entry && p) {
    const std::u16string picked = entry->text;  // the window may clear the log
    p->onChildEvent(picked, this);
  }
}

// The inverted entry is part of the bitmap, so pick mode has to repaint as the mouse moves for it
// to follow the cursor.
void TextLogControl::onMouseOver(int, int) {
  if (pickMode) redraw();
}

void TextLogControl::onMouseLeave() {
  if (pickMode) redraw();
}

void TextLogControl::onMouseDrag(int x_, int y_) {
  if (pickMode) {
    redraw();
    return;
  }
  if (!KZ_IS_VALID(parent)) return;
  GetGumpAbsolutePosition(this, x_, y_);
  ToGumpLocalPosition(parent, x_, y_);
  parent->onMouseDrag(x_, y_);
}

void TextLogControl::onRightMouseUp(int x_, int y_) {
  SetCapturedGump(nullptr);
  if (!KZ_IS_VALID(parent)) return;
  GetGumpAbsolutePosition(this, x_, y_);
  ToGumpLocalPosition(parent, x_, y_);
  parent->onRightMouseUp(x_, y_);
}

// Edits the newest entry at the caret. Cases that return skip the final redraw, either because
// nothing changed or because another call has taken care of it.
void TextLogControl::onKey(int key) {
  if (caret < 0 || m_entries.empty()) return;
  // The erase and insert below need a caret within the text, and caret is a public field.
  clampCaret();
  std::u16string& text = m_entries.back().text;
  const int length = static_cast<int>(text.size());
  switch (key) {
    case 9:
      return;
    case 8:
      // Removes the character before the caret: with "abcd" and caret 3, the caret becomes 2 and
      // "abd" remains.
      if (caret == 0) return;
      --caret;
      text.erase(static_cast<size_t>(caret), 1);
      remeasureLast();
      break;
    case 13: {
      PanelGump* p = PanelParent(this);
      // Copied because text refers into the deque, which the window may change while it handles
      // the line.
      const std::u16string line = text;
      // Without a window the line counts as accepted. A refused line stays as it is for further
      // editing.
      const int accepted = p ? p->onTextEntered(line, this) : 1;
      // The window may have destroyed the log while handling the line, so no member may be touched
      // before this check.
      if (!KZ_IS_VALID(this)) return;
      if (accepted && !m_entries.empty()) {
        const TextLogEntry last = m_entries.back();
        // Set before addLine, which redraws and would otherwise use the old caret. The new empty
        // line takes over the colours of the one just entered.
        caret = 0;
        addLine(u"", last.colour, last.highlightColour, last.highlightStart, last.highlightEnd, nullptr);
        return;
      }
      break;
    }
    case 27:
      ReleaseKeyboardFocus();
      return;
    case 0xE023:
    case 0xE028:
      caret = length;
      break;
    case 0xE024:
    case 0xE026:
      caret = 0;
      break;
    case 0xE025:
    case 0xE027:
    case 0xE02E:
      // A mere caret step leaves the height alone, so only a deletion needs measuring.
      if (ApplyCaretKey(key, text, caret)) remeasureLast();
      break;
    default: {
      bool glyph = false;
      {
        LogFont font(*this);
        glyph = key > 0 && key <= 0xFFFF && HasUnicodeGlyph(static_cast<char16_t>(key));
      }
      // Characters the log's font cannot show are refused, as is typing into a line of 1023 or
      // more. setLastLineText and appendToLastLine do not apply this limit.
      if (!glyph || text.size() >= kTextLogLineLimit) return;
      text.insert(static_cast<size_t>(caret), 1, static_cast<char16_t>(key));
      ++caret;
      remeasureLast();
      break;
    }
  }
  redraw();
}

void TextLogControl::onFocusLost() {
  caret = -1;
  redraw();
}

// Works in UTF-16 units, so a character stored as a surrogate pair takes two steps. With "abc" and
// caret 3, Delete finds nothing after the caret and the answer is false.
bool ApplyCaretKey(int key, std::u16string& text, int& caret) {
  const int length = static_cast<int>(text.size());
  if (key == 0xE025 && caret > 0) --caret;
  if (key == 0xE027 && caret < length) ++caret;
  if (key != 0xE02E || caret < 0 || caret >= length) return false;
  text.erase(static_cast<size_t>(caret), 1);
  return true;
}

// Nothing is added when both name and text are empty. Without a name the text stands alone, with
// no colon. The -1 pair means no highlight.
void AddTranslatedChatLine(TextLogControl* log, int, const std::u16string& name, const std::u16string& text) {
  if (!log || !IsValidObject(log, __FILE__, __LINE__) || (name.empty() && text.empty())) return;
  std::u16string line = name.empty() ? text : name + u": " + text;
  log->addLine(line, g_optChatColorText, 0, -1, -1, nullptr);
}
