#include "gump/unicode_input_control.h"

#include <algorithm>

#include "base/tick.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/spans.h"
#include "graphics/unicode_text.h"
#include "gump/gump_art_composition.h"
#include "view/cursor.h"

namespace {

// Every measure and draw of the field is made in Unicode font 1; the font in use before is put back.
class FieldFont {
 public:
  FieldFont() : m_saved(GetUnicodeFont()) { SetUnicodeFont(1); }
  ~FieldFont() { SetUnicodeFont(m_saved); }
  FieldFont(const FieldFont&) = delete;
  FieldFont& operator=(const FieldFont&) = delete;

 private:
  int m_saved;
};

int LineWidth(const std::u16string& text) {
  int w = 0, h = 0, e = 0;
  MeasureUnicodeTextLine(text.c_str(), &w, &h, &e);
  return w;
}

int Baseline() {
  int w = 0, h = 0, e = 0;
  MeasureUnicodeTextLine(u"Aq", &w, &h, &e);
  return e;
}

bool IsAlphanumeric(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

uint16_t HueTextColour(int hueEntry) {
  const HueEntry* hue = LookupHue(hueEntry);
  const uint16_t colour = hue ? hue->colors[1] : 0x7FFF;
  return g_use565 ? Repack565(colour) : colour;
}

UnicodeInputControl::UnicodeInputControl(int x_, int y_, int, int backgroundArt, int disabledArt_, int mode_,
                                         int maximum, int font_, int hue, int editable_, int centred_, int barWidth)
    : Gump(x_, y_, 0, nullptr, 1, 0, 0) {
  int w = 0, h = 0;
  if (backgroundArt > 0) GetGumpSize(backgroundArt, w, h);
  width = barWidth != 0 ? barWidth : w;
  height = h + 1;
  barBackground = barWidth != 0;
  artId = backgroundArt;
  disabledArt = disabledArt_;
  font = static_cast<uint16_t>(font_);
  editable = editable_;
  centred = centred_;
  init(maximum, mode_, hue);
}

UnicodeInputControl::UnicodeInputControl(Sized, int x_, int y_, int, int width_, int height_, int mode_, int maximum,
                                         int font_, int hue, int editable_, int centred_, int barWidth)
    : Gump(x_, y_, 0, nullptr, 1, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_)) {
  if (barWidth != 0) {
    width = barWidth;
    barBackground = 1;
  }
  noBackground = 1;
  font = static_cast<uint16_t>(font_);
  editable = editable_;
  centred = centred_;
  init(maximum, mode_, hue);
}

void UnicodeInputControl::init(int maximum, int mode_, int hue) {
  m_typeName = "UnicodeInputControl gump";
  mode = static_cast<uint8_t>(mode_);
  m_hue = hue;
  colour = HueTextColour(hue);
  setMaxLength(maximum);
  caret = mode == kInputNumber ? 1 : 0;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(width, 0)),
                                                static_cast<uint16_t>(std::max(height, 0)));
  redraw();
}

void UnicodeInputControl::setMaxLength(int maximum) {
  // The text never holds more than its capacity, whatever the creator asks for.
  m_maxLength = mode == kInputNumber ? maximum : std::clamp(maximum, 0, kUnicodeInputCapacity);
}

void UnicodeInputControl::setText(const std::u16string& text) {
  m_text = text.substr(0, std::min<size_t>(text.find(u'\0'), kUnicodeInputCapacity));
  caret = std::min(caret, static_cast<int>(m_text.size()));
  scroll = std::min(scroll, caret);
}

std::u16string UnicodeInputControl::shownText() const {
  return mode == kInputNumber ? Widen(std::to_string(number)) : m_text;
}

void UnicodeInputControl::draw(const Rect& clip) {
  const Bitmap16* bitmap = currentBitmap();
  if (!active || !bitmap || !g_gumpLayerTarget.base) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  if (!RectsIntersect(Rect{ax, ay, ax + bitmap->width, ay + bitmap->height}, clip)) return;
  BlitRect(CopySpanTransparent, bitmap->pixels.data(), clip, bitmap->width, bitmap->height, ax, ay, g_gumpLayerTarget);
}

bool UnicodeInputControl::hitTest(int x_, int y_) {
  const Bitmap16* bitmap = currentBitmap();
  return bitmap && x_ >= 0 && y_ >= 0 && x_ < bitmap->width && y_ < bitmap->height;
}

void UnicodeInputControl::onMouseDown(int x_, int y_) {
  if (Gump* owner = KZ_IS_VALID(parent) ? parent : nullptr) {
    owner->bringToFront(0);
    if (!KZ_IS_VALID(this) || !KZ_IS_VALID(owner)) return;
    owner->onChildPressed(this);
    if (!KZ_IS_VALID(this)) return;
  }
  if (editable && !disabled) {
    ReleaseKeyboardFocus();
    SetKeyboardFocus(this);
    if (mode == kInputNumber) {
      caret = static_cast<int>(shownText().size());
    } else {
      FieldFont selected;
      const int from = std::min(scroll, static_cast<int>(m_text.size()));
      const std::u16string rest = password ? std::u16string(m_text.size() - from, u'*') : m_text.substr(from);
      const int fit = multiLine && !password ? FitUnicodeTextInBox(rest.c_str(), width - 6, x_ - 1, y_)
                                             : CountUnicodeCharsFitting(rest.c_str(), x_ - 1);
      caret = std::min(from + std::max(fit, 0), static_cast<int>(m_text.size()));
    }
    redraw();
  } else if (mode == kInputDropDown && !disabled && KZ_IS_VALID(parent)) {
    parent->onDropDown(this);
    if (!KZ_IS_VALID(this)) return;
  }
  pressed = 1;
  if (clickCount == 1) {
    clickCount = 2;
  } else {
    clickCount = 1;
    firstPressTime = g_getTickCount();
  }
  pressX = x_;
  pressY = y_;
}

void UnicodeInputControl::onMouseTick() {
  if (clickCount == 1 && g_getTickCount() - firstPressTime > GetDoubleClickTime()) {
    clickCount = 0;
    if (pressed) dragging = 1;
  }
}

void UnicodeInputControl::onMouseUp(int, int) {
  pressed = 0;
  if (dragging) {
    dragging = 0;
    clickCount = 0;
    SetCapturedGump(nullptr);
    return;
  }
  if (clickCount == 2) {
    clickCount = 0;
    if (KZ_IS_VALID(parent)) {
      parent->onChildDoubleClicked(this);
      if (!KZ_IS_VALID(this)) return;
    }
  }
  SetCapturedGump(nullptr);
}

void UnicodeInputControl::onRightMouseUp(int x_, int y_) {
  if (KZ_IS_VALID(parent)) parent->onRightMouseUp(x_, y_);
}

void UnicodeInputControl::onMouseOver(int, int) {
  ResetCursor(0);
  if (!hover) {
    hover = 1;
    if (hoverArt) redraw();
  }
}

void UnicodeInputControl::onMouseLeave() {
  hover = 0;
  if (hoverArt) redraw();
  clickCount = 0;
}

bool UnicodeInputControl::changed() {
  redraw();
  if (!KZ_IS_VALID(parent)) return true;
  Gump* owner = parent;
  owner->onChildChanged(this);
  return KZ_IS_VALID(this) && KZ_IS_VALID(owner);
}

void UnicodeInputControl::scrollToCaret() {
  if (fixedWidth) return;
  const std::u16string shown = shownText();
  const int length = static_cast<int>(shown.size());
  scroll = std::clamp(scroll, 0, length);
  const int fits = scroll + CountUnicodeCharsFitting(shown.c_str() + scroll, width - 12);
  if (caret < fits) return;
  const int from = std::min(fits, length), to = std::clamp(caret, from, length);
  int excess = MeasureUnicodePrefix(to - from, shown.c_str() + from);
  while (excess > 0 && scroll < length - 1) {
    excess -= UnicodeCharAdvance(shown[static_cast<size_t>(scroll)]);
    ++scroll;
  }
}

void UnicodeInputControl::backspace() {
  if (m_text.empty()) return;
  const int length = static_cast<int>(m_text.size());
  if (caret >= length) {
    m_text.pop_back();
    caret = length - 1;
  } else if (caret > 0) {
    m_text.erase(static_cast<size_t>(caret - 1), 1);
    --caret;
  }
  if (caret < scroll) scroll = std::max(0, scroll - 8);
  changed();
}

void UnicodeInputControl::insert(int c) {
  if (c <= 0 || c > 0xFFFF || !HasUnicodeGlyph(static_cast<char16_t>(c))) return;
  if (alphanumericOnly && !IsAlphanumeric(c)) return;
  if (static_cast<int>(m_text.size()) >= m_maxLength) return;
  caret = std::clamp(caret, 0, static_cast<int>(m_text.size()));
  m_text.insert(static_cast<size_t>(caret), 1, static_cast<char16_t>(c));
  ++caret;
  scrollToCaret();
  const std::u16string withCaret = m_text + u"_";
  if (multiLine) {
    int w = 0, h = 0, e = 0;
    MeasureUnicodeTextWrapped(withCaret.c_str(), width - 6, &w, &h, &e);
    if (h >= height) {
      handleKey(8);
      return;
    }
  } else if (fixedWidth && LineWidth(withCaret) >= width - 6) {
    handleKey(8);
    return;
  }
  changed();
}

void UnicodeInputControl::numberKey(int key) {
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
  if (wanted > m_maxLength) return;
  number = static_cast<int32_t>(wanted);
  ++caret;
  changed();
}

void UnicodeInputControl::onKey(int key) {
  if (disabled) return;
  FieldFont selected;
  handleKey(key);
}

void UnicodeInputControl::handleKey(int key) {
  Gump* owner = KZ_IS_VALID(parent) ? parent : nullptr;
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
  if (mode == kInputNumber) {
    numberKey(key);
    return;
  }
  const int length = static_cast<int>(m_text.size());
  switch (key) {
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

int UnicodeInputControl::chosenArt() const {
  if (highlighted && highlightArt) return highlightArt;
  if (hoverArt && hover) return hoverArt;
  if (m_text.empty() && emptyArt) return emptyArt;
  if (disabled) return disabledArt;
  return artId;
}

void UnicodeInputControl::redraw() {
  Bitmap16* bitmap = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!bitmap) return;
  if (noBackground) {
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t{0});
  } else if (barBackground) {
    DrawThreePieceBar(chosenArt(), *bitmap);
  } else if (chosenArt() > 0) {
    DrawGump(CopySpanTransparent, chosenArt(), 0, 0, bitmap->pixels.data(), bitmap->width, bitmap->height);
  }
  FieldFont selected;
  render();
}

void UnicodeInputControl::render() {
  Bitmap16& bitmap = *layers[0].bitmap;
  uint16_t* dest = bitmap.pixels.data();
  const int pitchPx = bitmap.width;
  // The draws trust their clip to lie inside the bitmap.
  const Rect box{std::clamp<int>(marginLeft, 0, bitmap.width), std::clamp<int>(marginTop, 0, bitmap.height),
                 std::clamp(width - marginLeft, 0, static_cast<int>(bitmap.width)),
                 std::clamp(height - marginTop, 0, static_cast<int>(bitmap.height))};
  const int b = Baseline();
  const bool focused = g_keyboardFocusGump == this;
  const std::u16string all = shownText();
  const int from = std::clamp(scroll, 0, static_cast<int>(all.size()));
  const uint16_t caretColour = mode == kInputNumber ? HueTextColour(902) : colour;
  const auto caretAt = [&](int cx, int cy) {
    DrawUnicodeText(dest, pitchPx, u"_", marginLeft + cx, marginTop + b + cy + 2, caretColour, box);
  };
  const auto plain = [&](int x0, const std::u16string& text) {
    DrawUnicodeText(dest, pitchPx, text.c_str(), x0, marginTop + b, colour, box);
  };
  if (mode == kInputNumber) {
    const std::u16string shown = all.substr(static_cast<size_t>(from));
    if (focused) {
      plain(marginLeft, shown);
      caretAt(MeasureUnicodePrefix(std::max(caret - from, 0), shown.c_str()), 0);
    } else {
      plain(centred ? (width - LineWidth(shown)) / 2 : marginLeft, shown);
    }
    return;
  }
  const std::u16string shown = password ? std::u16string(m_text.size() - static_cast<size_t>(from), u'*')
                                        : m_text.substr(static_cast<size_t>(from));
  const int wrap = width - 2 * marginLeft;
  if (focused) {
    int cx = 0, cy = 0;
    if (multiLine && !password) {
      DrawUnicodeTextWrapped(dest, wrap, pitchPx, shown.c_str(), marginLeft, marginTop, colour, box, 0);
      MeasureUnicodePrefixWrapped(std::max(caret - from, 0), shown.c_str(), wrap, &cx, &cy);
    } else {
      plain(marginLeft, shown);
      cx = MeasureUnicodePrefix(std::max(caret - from, 0), shown.c_str());
    }
    caretAt(cx, cy);
    return;
  }
  if (password) {
    plain(marginLeft, shown);
  } else if (centred) {
    const int w = LineWidth(shown);
    const bool fits = disabled ? w < box.right - box.left : w + 2 * marginLeft < width;
    if (fits) {
      plain((width - w) / 2, shown);
    } else {
      // Too wide for the box: the ASCII font's form, cut with dots.
      int aw = 0, ah = 0, ab = 0;
      MeasureAsciiText(font, "Aq", &aw, &ah, &ab);
      DrawAsciiTextFromWide(marginLeft, marginTop + ab, font, m_hue, shown.c_str(), dest, pitchPx, box);
    }
    if (!disabled) {
      if (artId == 2445) {
        DrawGump(CopySpanTransparent, 2437, width - marginLeft - 11, marginTop + 2, dest, bitmap.width, bitmap.height);
      } else if (artId == 2446) {
        DrawGump(CopySpanTransparent, 2437, width - marginLeft - 15, marginTop + 2, dest, bitmap.width, bitmap.height);
      } else {
        DrawGump(CopySpanTransparent, 5009, width - marginLeft - 9, 1, dest, bitmap.width, bitmap.height);
      }
    }
  } else if (multiLine) {
    DrawUnicodeTextWrapped(dest, wrap, pitchPx, shown.c_str(), marginLeft, marginTop, colour, box, 0);
  } else {
    plain(marginLeft, shown);
  }
}
