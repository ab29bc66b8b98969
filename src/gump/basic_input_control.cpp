/*
 * Runs an editable field that keeps its text, caret and scroll position and paints itself into its
 * own bitmap; draw merely copies that bitmap to the layer. Keys enter through onKey and handleKey,
 * edits end in changed, which repaints first and then tells the parent. Overloaded helpers on the
 * character type let one template serve both kinds of text. Caret and scroll are character
 * indexes, not pixels. Calls to the parent can close the field, so code that goes on after them
 * checks KZ_IS_VALID before touching a member.
 */
#include "gump/basic_input_control.h"

#include <algorithm>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/spans.h"
#include "graphics/system_text.h"
#include "graphics/unicode_text.h"
#include "gump/gump_art_composition.h"
#include "gump/input_control.h"
#include "gump/unicode_input_control.h"
#include "view/cursor.h"

namespace {

// The measures and draws of the two kinds of field, overloaded on the character type. The 8-bit
// field uses its own ASCII font; the UTF-16 field uses Unicode font 1 (selected around its work by
// FieldFont) and its ASCII font only for a drop-down text too wide for the box.

template <class Char>
class FieldFont {};

// Every measure and draw of a UTF-16 field is made in Unicode font 1; the font in use before is put back.
template <>
class FieldFont<char16_t> {
 public:
  // These scopes nest: onKey holds one while redraw opens another in drawText. The inner one puts
  // back font 1 and the outer one the caller's font.
  FieldFont() : m_saved(GetUnicodeFont()) { SetUnicodeFont(1); }
  ~FieldFont() { SetUnicodeFont(m_saved); }
  FieldFont(const FieldFont&) = delete;
  FieldFont& operator=(const FieldFont&) = delete;

 private:
  int m_saved;
};

int LineWidth(int font, const std::string& text) { return AsciiTextWidth(font, text.c_str()); }

int LineWidth(int, const std::u16string& text) {
  int w = 0, h = 0, e = 0;
  MeasureUnicodeTextLine(text.c_str(), &w, &h, &e);
  return w;
}

int Baseline(int font, char) { return AsciiFontBaseline(font); }

int Baseline(int, char16_t) {
  int w = 0, h = 0, e = 0;
  // Measured on a fixed sample, so the baseline does not move with the content and an empty field
  // has one too.
  MeasureUnicodeTextLine(u"Aq", &w, &h, &e);
  return e;
}

bool HasGlyph(int font, int c, char) { return c >= 0 && c <= 255 && FontHasGlyph(font, c); }
// The range is tested before the cast, which would otherwise cut a larger code down to some other
// character. Zero is refused because it ends the strings passed on with c_str.
bool HasGlyph(int, int c, char16_t) { return c > 0 && c <= 0xFFFF && HasUnicodeGlyph(static_cast<char16_t>(c)); }

int Capacity(char) { return kInputTextCapacity; }
int Capacity(char16_t) { return kUnicodeInputCapacity; }

const char* TypeName(char) { return "InputControl gump"; }
const char* TypeName(char16_t) { return "UnicodeInputControl gump"; }

// The colour the field was made with: the 8-bit field takes it as it is, the UTF-16 one as a hue entry.
uint16_t TextColourOf(int given, char) { return static_cast<uint16_t>(given); }
uint16_t TextColourOf(int hueEntry, char16_t) { return HueTextColour(hueEntry); }

// The caret of the 8-bit field has its own colour; the UTF-16 one is drawn in the text's colour,
// in number mode in hue 902's.
uint16_t CaretColour(uint8_t, uint16_t, char) { return kCaretColour; }
uint16_t CaretColour(uint8_t mode, uint16_t textColour, char16_t) {
  return mode == kInputNumber ? HueTextColour(902) : textColour;
}

std::string Digits(int32_t number, char) { return std::to_string(number); }
std::u16string Digits(int32_t number, char16_t) {
  // Decimal digits and the minus sign have the same codes in ASCII and UTF-16, so widening each
  // character is enough.
  const std::string ascii = std::to_string(number);
  return std::u16string(ascii.begin(), ascii.end());
}

int FitInBox(int font, const std::string& text, int boxWidth, int x, int y) {
  return FitAsciiTextInBox(font, text.c_str(), boxWidth, x, y);
}
int FitInBox(int, const std::u16string& text, int boxWidth, int x, int y) {
  return FitUnicodeTextInBox(text.c_str(), boxWidth, x, y);
}

int CountFitting(int font, const char* text, int limit) { return CountAsciiCharsFitting(font, text, limit); }
int CountFitting(int, const char16_t* text, int limit) { return CountUnicodeCharsFitting(text, limit); }

int PrefixWidth(int font, int count, const char* text) { return MeasureAsciiPrefix(font, count, text); }
int PrefixWidth(int, int count, const char16_t* text) { return MeasureUnicodePrefix(count, text); }

// A plain char may be signed; without the cast, code 200 could reach the width lookup as -56.
int Advance(int font, char c) { return AsciiGlyphWidth(font, static_cast<unsigned char>(c)); }
int Advance(int, char16_t c) { return UnicodeCharAdvance(c); }

int WrappedHeight(int font, const std::string& text, int wrap) {
  int w = 0, h = 0, b = 0;
  MeasureAsciiTextWrapped(font, text.c_str(), wrap, &w, &h, &b, 0);
  return h;
}
int WrappedHeight(int, const std::u16string& text, int wrap) {
  int w = 0, h = 0, e = 0;
  MeasureUnicodeTextWrapped(text.c_str(), wrap, &w, &h, &e);
  return h;
}

void PrefixWrapped(int font, int count, const std::string& text, int wrap, int* cx, int* cy) {
  MeasureAsciiTextLines(font, count, text.c_str(), wrap, cx, cy);
}
void PrefixWrapped(int, int count, const std::u16string& text, int wrap, int* cx, int* cy) {
  MeasureUnicodePrefixWrapped(count, text.c_str(), wrap, cx, cy);
}

// Where the field's text is drawn: its bitmap, the box the draws are clipped to, the font.
struct FieldCanvas {
  uint16_t* dest;
  int pitch;
  Rect box;
  int font;
};

// One line with its baseline at y.
void DrawLine(const FieldCanvas& c, int x, int y, uint16_t colour, const std::string& text) {
  DrawAsciiText(x, y, c.font, colour, text.c_str(), c.dest, c.pitch, c.box);
}
void DrawLine(const FieldCanvas& c, int x, int y, uint16_t colour, const std::u16string& text) {
  DrawUnicodeText(c.dest, c.pitch, text.c_str(), x, y, colour, c.box);
}

// The field's one-line text on its baseline, and the caret below a point of it. Kept a type of this
// file rather than lambdas in the draw: a closure inside a member of the exported template would be
// a type with linkage holding this file's canvas.
template <class Char>
struct FieldPen {
  const FieldCanvas& canvas;
  int left;      // the text's left margin
  int baseline;  // the first line's baseline
  uint16_t textColour, caretColour;

  void line(int x, const std::basic_string<Char>& text) const { DrawLine(canvas, x, baseline, textColour, text); }
  // The caret after cx pixels of line cy's height below the first.
  void caretAt(int cx, int cy) const {
    // The caret is an ordinary underscore, set two pixels under the baseline of its line, so it
    // passes through the same clipping as the text.
    DrawLine(canvas, left + cx, baseline + cy + 2, caretColour, std::basic_string<Char>(1, Char{'_'}));
  }
};

// Wrapped lines from the top at (x, y).
void DrawWrapped(const FieldCanvas& c, int x, int y, int wrap, uint16_t colour, const std::string& text) {
  DrawAsciiTextWrapped(x, y, c.font, colour, text.c_str(), wrap, c.dest, c.pitch, c.box, 0, 0, 0);
}
void DrawWrapped(const FieldCanvas& c, int x, int y, int wrap, uint16_t colour, const std::u16string& text) {
  DrawUnicodeTextWrapped(c.dest, wrap, c.pitch, text.c_str(), x, y, colour, c.box, 0);
}

// A centred text too wide for the box: the ASCII font's form, cut with dots.
void DrawTooWide(const FieldCanvas& c, int x, int top, uint16_t colour, int, const std::string& text) {
  DrawAsciiTextEllipsis(x, top + AsciiFontBaseline(c.font), c.font, colour, text.c_str(), c.dest, c.pitch, c.box);
}
// This draw is given the hue entry itself and not the colour converted from it, which is why the
// overloads take both and each ignores one.
void DrawTooWide(const FieldCanvas& c, int x, int top, uint16_t, int hueEntry, const std::u16string& text) {
  DrawAsciiTextFromWide(x, top + AsciiFontBaseline(c.font), c.font, hueEntry, text.c_str(), c.dest, c.pitch, c.box);
}

bool IsAlphanumeric(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

template <class Char>
BasicInputControl<Char>::BasicInputControl(int x_, int y_, int backgroundArt, int disabledArt_, int mode_,
                                           int maximum, int font_, int textColour, int editable_, int centred_,
                                           int barWidth)
    : Gump(x_, y_, 0, nullptr, 1, 0, 0) {
  // Both stay 0 without art. Art of 200 by 20 gives a field of 200 by 21, or 120 by 21 with a bar
  // width of 120.
  int w = 0, h = 0;
  if (backgroundArt > 0) GetGumpSize(backgroundArt, w, h);
  width = barWidth != 0 ? barWidth : w;
  height = h + 1;
  barBackground = barWidth != 0;
  artId = backgroundArt;
  disabledArt = disabledArt_;
  init(maximum, mode_, font_, textColour, editable_, centred_);
}

template <class Char>
BasicInputControl<Char>::BasicInputControl(Sized, int x_, int y_, int width_, int height_, int mode_, int maximum,
                                           int font_, int textColour, int editable_, int centred_, int barWidth)
    : Gump(x_, y_, 0, nullptr, 1, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_)) {
  if (barWidth != 0) {
    width = barWidth;
    barBackground = 1;
  }
  // Has to be set before init, which ends in a redraw that reads it to choose the background.
  noBackground = 1;
  init(maximum, mode_, font_, textColour, editable_, centred_);
}

template <class Char>
void BasicInputControl<Char>::init(int maximum, int mode_, int font_, int textColour, int editable_, int centred_) {
  font = static_cast<uint16_t>(font_);
  m_textColour = textColour;
  editable = editable_;
  centred = centred_;
  m_typeName = TypeName(Char{});
  // The mode comes before setMaxLength and the caret, as both depend on it: the maximum is a value
  // in number mode and a character count in the others.
  mode = static_cast<uint8_t>(mode_);
  colour = TextColourOf(m_textColour, Char{});
  setMaxLength(maximum);
  // Number mode starts behind the single digit of the initial 0.
  caret = mode == kInputNumber ? 1 : 0;
  // The bitmap takes the size the constructor has settled by now. Negative sizes become 0, since
  // the cast to 16 bits would turn them into large ones.
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(width, 0)),
                                                static_cast<uint16_t>(std::max(height, 0)));
  // Inside a constructor a virtual call stays in this class, so an override in a derived field
  // does not run here; its look appears with the next redraw after construction.
  redraw();
}

template <class Char>
void BasicInputControl<Char>::setMaxLength(int maximum) {
  // The text never holds more than its capacity, whatever the creator asks for.
  m_maxLength = mode == kInputNumber ? maximum : std::clamp(maximum, 0, Capacity(Char{}));
}

template <class Char>
void BasicInputControl<Char>::setText(const String& text) {
  // The text ends at its first zero character, or at the capacity if it has none, because find
  // then returns the largest size_t. The limit from setMaxLength is not applied here; it holds for
  // typing.
  m_text = text.substr(0, std::min<size_t>(text.find(Char{}), static_cast<size_t>(Capacity(Char{}))));
  // The caret is pulled back to the end of a shorter text but not moved forward for a longer one.
  // The scroll follows second, since it is held to the corrected caret.
  caret = std::min(caret, static_cast<int>(m_text.size()));
  scroll = std::min(scroll, caret);
}

template <class Char>
typename BasicInputControl<Char>::String BasicInputControl<Char>::shownText() const {
  return mode == kInputNumber ? Digits(number, Char{}) : m_text;
}

template <class Char>
void BasicInputControl<Char>::draw(const Rect& clip) {
  const Bitmap16* bitmap = currentBitmap();
  if (!active || !bitmap || !g_gumpLayerTarget.base) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  // The bitmap's own size is tested here, not the width and height members, which can be changed
  // after it was made.
  if (!RectsIntersect(Rect{ax, ay, ax + bitmap->width, ay + bitmap->height}, clip)) return;
  BlitRect(CopySpanTransparent, bitmap->pixels.data(), clip, bitmap->width, bitmap->height, ax, ay, g_gumpLayerTarget);
}

template <class Char>
bool BasicInputControl<Char>::hitTest(int x_, int y_) {
  // The whole rectangle counts, transparent pixels included, so a field without background can be
  // clicked between its letters.
  const Bitmap16* bitmap = currentBitmap();
  return bitmap && x_ >= 0 && y_ >= 0 && x_ < bitmap->width && y_ < bitmap->height;
}

template <class Char>
void BasicInputControl<Char>::onMouseDown(int x_, int y_) {
  if (Gump* owner = KZ_IS_VALID(parent) ? parent : nullptr) {
    // Raising the window and reporting the press both run the parent's code. The owner is held in
    // a local so that its validity can be asked without reading a member of a field that may be
    // gone.
    owner->bringToFront(0);
    if (!KZ_IS_VALID(this) || !KZ_IS_VALID(owner)) return;
    owner->onChildPressed(this);
    if (!KZ_IS_VALID(this)) return;
  }
  if (editable && !disabled) {
    ReleaseKeyboardFocus();
    // The focus is taken before the redraw below, because drawText shows the caret just in the
    // gump that holds it.
    SetKeyboardFocus(this);
    if (mode == kInputNumber) {
      // Digits are added and removed at the end of a number, so the click position does not
      // matter.
      caret = static_cast<int>(shownText().size());
    } else {
      [[maybe_unused]] FieldFont<Char> selected;
      // The click is measured against what is on show: the text from the scroll position on, as
      // asterisks in a password field because their widths differ from the real letters. With
      // scroll 4 and a fit of 3 the caret goes to 7. A negative fit counts as 0.
      const int from = std::min(scroll, static_cast<int>(m_text.size()));
      const String rest = password ? String(m_text.size() - from, Char{'*'}) : m_text.substr(from);
      const int fit = multiLine && !password ? FitInBox(font, rest, width - 6, x_ - 1, y_)
                                             : CountFitting(font, rest.c_str(), x_ - 1);
      caret = std::min(from + std::max(fit, 0), static_cast<int>(m_text.size()));
    }
    redraw();
  } else if (mode == kInputDropDown && !disabled && KZ_IS_VALID(parent)) {
    // Reached when the field is not editable; an editable drop-down takes the focus instead and
    // does not report here.
    parent->onDropDown(this);
    if (!KZ_IS_VALID(this)) return;
  }
  pressed = 1;
  CountPress(clickCount, firstPressTime);
  pressX = x_;
  pressY = y_;
}

template <class Char>
void BasicInputControl<Char>::onMouseTick() {
  LapsePress(clickCount, firstPressTime, pressed, dragging);
}

template <class Char>
void BasicInputControl<Char>::onMouseUp(int, int) {
  if (EndPress(pressed, dragging, clickCount)) {
    SetCapturedGump(nullptr);
    return;
  }
  // The count is cleared before the hooks run, so a third press starts a new count. The field's
  // own hook comes first, while the parent has not yet had the chance to close it.
  if (clickCount == 2) {
    clickCount = 0;
    onDoubleClicked();
    if (KZ_IS_VALID(parent)) {
      parent->onChildDoubleClicked(this);
      if (!KZ_IS_VALID(this)) return;
    }
  }
  SetCapturedGump(nullptr);
}

template <class Char>
void BasicInputControl<Char>::onRightMouseUp(int x_, int y_) {
  if (KZ_IS_VALID(parent)) parent->onRightMouseUp(x_, y_);
}

template <class Char>
void BasicInputControl<Char>::onMouseOver(int, int) {
  ResetCursor(0);
  // The flag limits the repaint to the first call after the pointer enters; later calls leave the
  // bitmap alone.
  if (!hover) {
    hover = 1;
    if (hoverArt) redraw();
  }
}

template <class Char>
void BasicInputControl<Char>::onMouseLeave() {
  hover = 0;
  if (hoverArt) redraw();
  // Presses before and after leaving the field must not add up to a double click.
  clickCount = 0;
}

template <class Char>
bool BasicInputControl<Char>::changed() {
  redraw();
  if (!KZ_IS_VALID(parent)) return true;
  // The parent is copied because the call may delete this field, after which its parent member can
  // no longer be read. The repaint has already happened, so the handler finds the bitmap up to
  // date.
  Gump* owner = parent;
  owner->onChildChanged(this);
  return KZ_IS_VALID(this) && KZ_IS_VALID(owner);
}

template <class Char>
void BasicInputControl<Char>::scrollToCaret() {
  // A fixed-width field needs no scrolling, as insert takes back what does not fit.
  if (fixedWidth) return;
  const String shown = shownText();
  const int length = static_cast<int>(shown.size());
  scroll = std::clamp(scroll, 0, length);
  // This is the index of the first character past the visible part. If the caret lies beyond it,
  // the width of the characters between the two is the excess, and characters are dropped on the
  // left until that much is gone. Where ten characters of 10 pixels fit, a caret at 12 of 12
  // leaves an excess of 20, so scroll goes from 0 to 2.
  const int fits = scroll + CountFitting(font, shown.c_str() + scroll, width - 12);
  if (caret < fits) return;
  const int from = std::min(fits, length), to = std::clamp(caret, from, length);
  int excess = PrefixWidth(font, to - from, shown.c_str() + from);
  // The second condition keeps at least the last character on show.
  while (excess > 0 && scroll < length - 1) {
    excess -= Advance(font, shown[static_cast<size_t>(scroll)]);
    ++scroll;
  }
}

template <class Char>
void BasicInputControl<Char>::backspace() {
  if (m_text.empty()) return;
  const int length = static_cast<int>(m_text.size());
  // A caret at or past the end removes the last character, and the caret is set from the length,
  // which also corrects one that had run too far.
  if (caret >= length) {
    m_text.pop_back();
    caret = length - 1;
  } else if (caret > 0) {
    m_text.erase(static_cast<size_t>(caret - 1), 1);
    --caret;
  }
  // Jumping back 8 characters at once leaves some text visible before the caret: with scroll 10
  // and the caret at 9, scroll becomes 2.
  if (caret < scroll) scroll = std::max(0, scroll - 8);
  changed();
}

template <class Char>
void BasicInputControl<Char>::insert(int c) {
  // The font is asked first, so accepts sees codes the font can draw and the cast to the character
  // type below loses nothing.
  if (!HasGlyph(font, c, Char{})) return;
  if (!accepts(c)) return;
  if (alphanumericOnly && !IsAlphanumeric(c)) return;
  if (static_cast<int>(m_text.size()) >= m_maxLength) return;
  caret = std::clamp(caret, 0, static_cast<int>(m_text.size()));
  m_text.insert(static_cast<size_t>(caret), 1, static_cast<Char>(c));
  ++caret;
  scrollToCaret();
  // The underscore is measured along with the text, because the caret needs room as well.
  const String withCaret = m_text + Char{'_'};
  // A character that does not fit the box is taken back.
  if (multiLine ? WrappedHeight(font, withCaret, width - 6) >= height
                : fixedWidth && LineWidth(font, withCaret) >= width - 6) {
    // The caret stands right behind the new character, so a backspace removes exactly that one. It
    // also ends in changed, so the parent hears of a change even though the text is as before.
    handleKey(8);
    return;
  }
  changed();
}

template <class Char>
void BasicInputControl<Char>::numberKey(int key) {
  // Either key drops the last digit, 1234 becoming 123. The caret stays at 1 or more because a
  // number of 0 still shows one digit.
  if (key == 8 || key == 0xE02E) {
    if (number <= 0) return;
    number = static_cast<int32_t>(static_cast<uint32_t>(number) / 10);
    if (caret > 1) --caret;
    if (caret < scroll) scroll = std::max(0, scroll - 8);
    changed();
    return;
  }
  if (key < '0' || key > '9') return;
  // In 64 bits: a large maximum must not let the product wrap past it.
  const int64_t wanted = int64_t{number} * 10 + (key - '0');
  // A digit that would pass the maximum is ignored and the value kept: with a maximum of 500,
  // typing 1 after 50 would give 501 and is refused.
  if (wanted > m_maxLength) return;
  number = static_cast<int32_t>(wanted);
  ++caret;
  changed();
}

template <class Char>
void BasicInputControl<Char>::onKey(int key) {
  if (disabled) return;
  // Held for the whole key, so the measures in insert and scrollToCaret use the field's font, and
  // the parent's handlers run with it selected too. It lives on the stack, so putting the font
  // back does not touch the field, which may be closed by then.
  [[maybe_unused]] FieldFont<Char> selected;
  handleKey(key);
}

template <class Char>
void BasicInputControl<Char>::handleKey(int key) {
  Gump* owner = KZ_IS_VALID(parent) ? parent : nullptr;
  // These keys act alike in the text, number and drop-down modes. After a call to the parent the
  // method returns at once, as the field may no longer exist.
  switch (key) {
    case 9:
      if (owner) owner->onTab();
      return;
    case 13:
      if (owner) owner->onEnter();
      return;
    case 27:
      if (owner) owner->onEscape();
      return;
    // Swallowed here, since they would otherwise go on to insert, where a UTF-16 field considers
    // codes up to 0xFFFF as characters.
    case 0xE026:
    case 0xE028:
      return;
    case 0xE023: {
      const int length = static_cast<int>(shownText().size());
      if (caret < length) {
        caret = length;
        scrollToCaret();
        redraw();
      }
      return;
    }
    default:
      break;
  }
  // Number mode leaves here, so the caret keys below have no effect on it.
  if (mode == kInputNumber) {
    numberKey(key);
    return;
  }
  const int length = static_cast<int>(m_text.size());
  switch (key) {
    // The three caret keys below are consumed in drop-down mode as well but move nothing there;
    // falling through to insert would treat them as text.
    case 0xE024:
      if (mode == kInputText && caret > 0) {
        caret = scroll = 0;
        redraw();
      }
      return;
    case 0xE025:
      if (mode == kInputText && caret > 0) {
        --caret;
        if (caret < scroll) scroll = std::max(0, scroll - 8);
        redraw();
      }
      return;
    case 0xE027:
      if (mode == kInputText && caret < length) {
        ++caret;
        scrollToCaret();
        redraw();
      }
      return;
    case 0xE02E:
      if (caret < length) {
        // Deleting forward is a step to the right followed by a backspace: in abcd with the caret
        // at 1, it moves to 2, b is removed and the caret is back at 1.
        ++caret;
        backspace();
      }
      return;
    case 8:
      backspace();
      return;
    default:
      insert(key);
      return;
  }
}

template <class Char>
int BasicInputControl<Char>::chosenArt() const {
  // The order is the priority, and an art of 0 passes the choice on to the next test. Hover comes
  // before disabled, so a disabled field with hover art still shows it under the pointer.
  if (highlighted && highlightArt) return highlightArt;
  if (hoverArt && hover) return hoverArt;
  if (m_text.empty() && emptyArt) return emptyArt;
  if (disabled) return disabledArt;
  return artId;
}

template <class Char>
void BasicInputControl<Char>::drawBackground(Bitmap16& bitmap, int art) {
  if (noBackground) {
    // With no art to cover the previous text, the bitmap is cleared before each repaint.
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), uint16_t{0});
  } else if (barBackground) {
    DrawThreePieceBar(art, bitmap);
  } else if (art > 0) {
    DrawGump(CopySpanTransparent, art, 0, 0, bitmap.pixels.data(), bitmap.width, bitmap.height);
  }
}

template <class Char>
void BasicInputControl<Char>::drawText(Bitmap16& bitmap, uint16_t textColour) {
  // Chosen here as well as in onKey, because a redraw also comes from the mouse, a focus loss or
  // the owner.
  [[maybe_unused]] FieldFont<Char> selected;
  // The draws trust their clip to lie inside the bitmap.
  const FieldCanvas canvas{bitmap.pixels.data(), bitmap.width,
                      Rect{std::clamp<int>(marginLeft, 0, bitmap.width), std::clamp<int>(marginTop, 0, bitmap.height),
                           std::clamp(width - marginLeft, 0, static_cast<int>(bitmap.width)),
                           std::clamp(height - marginTop, 0, static_cast<int>(bitmap.height))},
                      font};
  // With width 100, height 21 and the default margins of 3 and 2 the box is 3, 2, 97, 19.
  const Rect& box = canvas.box;
  const int b = Baseline(font, Char{});
  const bool focused = g_keyboardFocusGump == this;
  const String all = shownText();
  // The number is a public member that can shrink without the scroll being adjusted, so the start
  // is held within the text.
  const int from = std::clamp(scroll, 0, static_cast<int>(all.size()));
  const FieldPen<Char> pen{canvas, marginLeft, marginTop + b, textColour, CaretColour(mode, textColour, Char{})};
  if (mode == kInputNumber) {
    const String shown = all.substr(static_cast<size_t>(from));
    if (focused) {
      pen.line(marginLeft, shown);
      // Caret positions are counted from the first visible character; one left of it is drawn at
      // the margin.
      pen.caretAt(PrefixWidth(font, std::max(caret - from, 0), shown.c_str()), 0);
    } else {
      pen.line(centred ? (width - LineWidth(font, shown)) / 2 : marginLeft, shown);
    }
    return;
  }
  const String shown = password ? String(m_text.size() - static_cast<size_t>(from), Char{'*'})
                                : m_text.substr(static_cast<size_t>(from));
  // With the default left margin of 3 this is width - 6, the wrap insert and onMouseDown measure
  // with.
  const int wrap = width - 2 * marginLeft;
  if (focused) {
    int cx = 0, cy = 0;
    if (multiLine && !password) {
      DrawWrapped(canvas, marginLeft, marginTop, wrap, textColour, shown);
      PrefixWrapped(font, std::max(caret - from, 0), shown, wrap, &cx, &cy);
    } else {
      pen.line(marginLeft, shown);
      cx = PrefixWidth(font, std::max(caret - from, 0), shown.c_str());
    }
    pen.caretAt(cx, cy);
    return;
  }
  if (password) {
    pen.line(marginLeft, shown);
  } else if (centred) {
    const int w = LineWidth(font, shown);
    // Both tests ask for less than the width without its two margins, 94 pixels for width 100 and
    // margin 3; they differ when the box had to be clamped to the bitmap.
    const bool fits = disabled ? w < box.right - box.left : w + 2 * marginLeft < width;
    if (fits) {
      pen.line((width - w) / 2, shown);
    } else {
      DrawTooWide(canvas, marginLeft, marginTop, textColour, m_textColour, shown);
    }
    if (!disabled) {
      uint16_t* dest = bitmap.pixels.data();
      // An enabled centred field without the focus gets one more gump at its right end, drawn last
      // so that it lies over the text. The background art decides which gump and how far in: art
      // 2445 at width 100 and margin 3 puts it at x 86.
      if (artId == 2445) {
        DrawGump(CopySpanTransparent, 2437, width - marginLeft - 11, marginTop + 2, dest, bitmap.width, bitmap.height);
      } else if (artId == 2446) {
        DrawGump(CopySpanTransparent, 2437, width - marginLeft - 15, marginTop + 2, dest, bitmap.width, bitmap.height);
      } else {
        DrawGump(CopySpanTransparent, 5009, width - marginLeft - 9, 1, dest, bitmap.width, bitmap.height);
      }
    }
  } else if (multiLine) {
    DrawWrapped(canvas, marginLeft, marginTop, wrap, textColour, shown);
  } else {
    pen.line(marginLeft, shown);
  }
}

template <class Char>
void BasicInputControl<Char>::redraw() {
  Bitmap16* bitmap = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!bitmap) return;
  // The background goes first, as the text is drawn into the same bitmap.
  drawBackground(*bitmap, chosenArt());
  drawText(*bitmap, colour);
}

// The member bodies exist in this file alone and the header declares these two instances extern. A
// further character type needs a line in both places and its own set of the helpers above.
template class BasicInputControl<char>;
template class BasicInputControl<char16_t>;
