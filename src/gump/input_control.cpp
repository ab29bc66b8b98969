#include "gump/input_control.h"

#include "view/targeting.h"

#include <algorithm>
#include <array>

#include "base/tick.h"
#include "graphics/fonts.h"
#include "graphics/spans.h"
#include "graphics/system_text.h"
#include "gump/gump_art_composition.h"
#include "net/connection.h"
#include "net/message_builders.h"
#include "settings/client_core.h"
#include "settings/name_rules.h"
#include "view/cursor.h"
#include "world/world_object.h"

LiveRef<InputControl> g_pickPlayerControl;

namespace {

int TextWidth(int font, const std::string& text) {
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(font, text.c_str(), &w, &h, &b);
  return w;
}

int Baseline(int font) {
  int w = 0, h = 0, b = 0;
  MeasureAsciiText(font, "Aq", &w, &h, &b);
  return b;
}

bool IsAlphanumeric(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

InputControl::InputControl(int x_, int y_, int, int backgroundArt, int disabledArt_, int mode_, int maximum, int font_,
                           int colour_, int editable_, int centred_, int barWidth)
    : Gump(x_, y_, 0, nullptr, 1, 0, 0) {
  int w = 0, h = 0;
  if (backgroundArt > 0) GetGumpSize(backgroundArt, w, h);
  width = barWidth != 0 ? barWidth : w;
  height = h + 1;
  barBackground = barWidth != 0;
  artId = backgroundArt;
  disabledArt = disabledArt_;
  font = static_cast<uint16_t>(font_);
  colour = static_cast<uint16_t>(colour_);
  editable = editable_;
  centred = centred_;
  init(maximum, mode_);
}

InputControl::InputControl(Sized, int x_, int y_, int, int width_, int height_, int mode_, int maximum, int font_,
                           int colour_, int editable_, int centred_, int barWidth)
    : Gump(x_, y_, 0, nullptr, 1, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_)) {
  if (barWidth != 0) {
    width = barWidth;
    barBackground = 1;
  }
  noBackground = 1;
  font = static_cast<uint16_t>(font_);
  colour = static_cast<uint16_t>(colour_);
  editable = editable_;
  centred = centred_;
  init(maximum, mode_);
}

void InputControl::init(int maximum, int mode_) {
  m_typeName = "InputControl gump";
  mode = static_cast<uint8_t>(mode_);
  setMaxLength(maximum);
  caret = mode == kInputNumber ? 1 : 0;
  layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(std::max(width, 0)),
                                                static_cast<uint16_t>(std::max(height, 0)));
  redraw();
}

void InputControl::setMaxLength(int maximum) {
  // The text never holds more than its capacity, whatever the creator asks for.
  m_maxLength = mode == kInputNumber ? maximum : std::clamp(maximum, 0, kInputTextCapacity);
}

void InputControl::setText(const std::string& text) {
  m_text = text.substr(0, std::min<size_t>(text.find('\0'), kInputTextCapacity));
  caret = std::min(caret, static_cast<int>(m_text.size()));
  scroll = std::min(scroll, caret);
}

std::string InputControl::shownText() const { return mode == kInputNumber ? std::to_string(number) : m_text; }

void InputControl::onDestroy() {
  if (g_pickPlayerControl == this) g_pickPlayerControl = nullptr;
}

void InputControl::draw(const Rect& clip) {
  const Bitmap16* bitmap = currentBitmap();
  if (!active || !bitmap || !g_gumpLayerTarget.base) return;
  int ax = 0, ay = 0;
  GetGumpAbsolutePosition(this, ax, ay);
  if (!RectsIntersect(Rect{ax, ay, ax + bitmap->width, ay + bitmap->height}, clip)) return;
  BlitRect(CopySpanTransparent, bitmap->pixels.data(), clip, bitmap->width, bitmap->height, ax, ay, g_gumpLayerTarget);
}

bool InputControl::hitTest(int x_, int y_) {
  const Bitmap16* bitmap = currentBitmap();
  return bitmap && x_ >= 0 && y_ >= 0 && x_ < bitmap->width && y_ < bitmap->height;
}

void InputControl::onMouseDown(int x_, int y_) {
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
      const int from = std::min(scroll, static_cast<int>(m_text.size()));
      const std::string rest = password ? std::string(m_text.size() - from, '*') : m_text.substr(from);
      int fit = 0;
      if (multiLine && !password) {
        fit = FitAsciiTextInBox(font, rest.c_str(), width - 6, x_ - 1, y_);
      } else {
        fit = CountAsciiCharsFitting(font, rest.c_str(), x_ - 1);
      }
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

void InputControl::onMouseTick() {
  if (clickCount == 1 && g_getTickCount() - firstPressTime > GetDoubleClickTime()) {
    clickCount = 0;
    if (pressed) dragging = 1;
  }
}

void InputControl::onMouseUp(int, int) {
  pressed = 0;
  if (dragging) {
    dragging = 0;
    clickCount = 0;
    SetCapturedGump(nullptr);
    return;
  }
  if (clickCount == 2) {
    clickCount = 0;
    if (pickPlayer && !g_targeting) {
      ShowSystemMessage(0, 3, "Select a player.");
      g_pickPlayerControl = this;
      BeginTargeting();
      g_targetType = 2;
      g_targetResponse = FinishPlayerPick;
    }
    if (KZ_IS_VALID(parent)) {
      parent->onChildDoubleClicked(this);
      if (!KZ_IS_VALID(this)) return;
    }
  }
  SetCapturedGump(nullptr);
}

void InputControl::onRightMouseUp(int x_, int y_) {
  if (KZ_IS_VALID(parent)) parent->onRightMouseUp(x_, y_);
}

void InputControl::onMouseOver(int, int) {
  ResetCursor(0);
  if (!hover) {
    hover = 1;
    if (hoverArt) redraw();
  }
}

void InputControl::onMouseLeave() {
  hover = 0;
  if (hoverArt) redraw();
  clickCount = 0;
}

bool InputControl::changed() {
  redraw();
  if (!KZ_IS_VALID(parent)) return true;
  Gump* owner = parent;
  owner->onChildChanged(this);
  return KZ_IS_VALID(this) && KZ_IS_VALID(owner);
}

void InputControl::scrollToCaret() {
  if (fixedWidth) return;
  const std::string shown = shownText();
  const int length = static_cast<int>(shown.size());
  scroll = std::clamp(scroll, 0, length);
  const int fits = scroll + CountAsciiCharsFitting(font, shown.c_str() + scroll, width - 12);
  if (caret < fits) return;
  const int from = std::min(fits, length), to = std::clamp(caret, from, length);
  int excess = MeasureAsciiPrefix(font, to - from, shown.c_str() + from);
  while (excess > 0 && scroll < length - 1) {
    excess -= AsciiGlyphWidth(font, static_cast<unsigned char>(shown[static_cast<size_t>(scroll)]));
    ++scroll;
  }
}

void InputControl::backspace() {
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

void InputControl::insert(int c) {
  if (c < 0 || c > 255 || !FontHasGlyph(font, c)) return;
  const bool digit = c >= '0' && c <= '9';
  if (nameCharsOnly && IsInvalidNameChar(c) && !IsNamePunctuation(c) && !digit) return;
  if (alphanumericOnly && !IsAlphanumeric(c)) return;
  if (static_cast<int>(m_text.size()) >= m_maxLength) return;
  caret = std::clamp(caret, 0, static_cast<int>(m_text.size()));
  m_text.insert(static_cast<size_t>(caret), 1, static_cast<char>(c));
  ++caret;
  scrollToCaret();
  const std::string withCaret = m_text + "_";
  if (multiLine) {
    int w = 0, h = 0, b = 0;
    MeasureAsciiTextWrapped(font, withCaret.c_str(), width - 6, &w, &h, &b, 0);
    if (h >= height) {
      onKey(8);
      return;
    }
  } else if (fixedWidth && TextWidth(font, withCaret) >= width - 6) {
    onKey(8);
    return;
  }
  changed();
}

void InputControl::numberKey(int key) {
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

void InputControl::onKey(int key) {
  if (disabled) return;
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

int InputControl::chosenArt() const {
  if (highlighted && highlightArt) return highlightArt;
  if (hoverArt && hover) return hoverArt;
  if (m_text.empty() && emptyArt) return emptyArt;
  if (disabled) return disabledArt;
  return artId;
}

void InputControl::drawBackground(Bitmap16& bitmap, int art) {
  if (noBackground) {
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), uint16_t{0});
  } else if (barBackground) {
    DrawThreePieceBar(art, bitmap);
  } else if (art > 0) {
    DrawGump(CopySpanTransparent, art, 0, 0, bitmap.pixels.data(), bitmap.width, bitmap.height);
  }
}

void InputControl::drawText(Bitmap16& bitmap, uint16_t textColour) {
  uint16_t* dest = bitmap.pixels.data();
  const int pitchPx = bitmap.width;
  const Rect box{marginLeft, marginTop, width - marginLeft, height - marginTop};
  const int b = Baseline(font);
  const bool focused = g_keyboardFocusGump == this;
  const int from = std::clamp(scroll, 0, static_cast<int>(shownText().size()));
  const auto caretAt = [&](int cx, int cy) {
    DrawAsciiText(marginLeft + cx, marginTop + b + cy + 2, font, kCaretColour, "_", dest, pitchPx, box);
  };
  if (mode == kInputNumber) {
    const std::string shown = shownText().substr(static_cast<size_t>(from));
    if (focused) {
      DrawAsciiText(marginLeft, marginTop + b, font, textColour, shown.c_str(), dest, pitchPx, box);
      caretAt(MeasureAsciiPrefix(font, std::max(caret - from, 0), shown.c_str()), 0);
    } else if (centred) {
      DrawAsciiText((width - TextWidth(font, shown)) / 2, marginTop + b, font, textColour, shown.c_str(), dest, pitchPx,
                    box);
    } else {
      DrawAsciiText(marginLeft, marginTop + b, font, textColour, shown.c_str(), dest, pitchPx, box);
    }
    return;
  }
  const std::string shown = password ? std::string(m_text.size() - static_cast<size_t>(from), '*')
                                     : m_text.substr(static_cast<size_t>(from));
  const int wrap = width - 2 * marginLeft;
  if (focused) {
    int cx = 0, cy = 0;
    if (multiLine && !password) {
      DrawAsciiTextWrapped(marginLeft, marginTop, font, textColour, shown.c_str(), wrap, dest, pitchPx, box, 0, 0, 0);
      MeasureAsciiTextLines(font, std::max(caret - from, 0), shown.c_str(), wrap, &cx, &cy);
    } else {
      DrawAsciiText(marginLeft, marginTop + b, font, textColour, shown.c_str(), dest, pitchPx, box);
      cx = MeasureAsciiPrefix(font, std::max(caret - from, 0), shown.c_str());
    }
    caretAt(cx, cy);
    return;
  }
  if (password) {
    DrawAsciiText(marginLeft, marginTop + b, font, textColour, shown.c_str(), dest, pitchPx, box);
  } else if (centred) {
    const int w = TextWidth(font, shown);
    const bool fits = disabled ? w < box.right - box.left : w + 2 * marginLeft < width;
    if (fits) {
      DrawAsciiText((width - w) / 2, marginTop + b, font, textColour, shown.c_str(), dest, pitchPx, box);
    } else {
      DrawAsciiTextEllipsis(marginLeft, marginTop + b, font, textColour, shown.c_str(), dest, pitchPx, box);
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
    DrawAsciiTextWrapped(marginLeft, marginTop, font, textColour, shown.c_str(), wrap, dest, pitchPx, box, 0, 0, 0);
  } else {
    DrawAsciiText(marginLeft, marginTop + b, font, textColour, shown.c_str(), dest, pitchPx, box);
  }
}

void InputControl::redraw() {
  Bitmap16* bitmap = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!bitmap) return;
  drawBackground(*bitmap, chosenArt());
  drawText(*bitmap, colour);
}

NumberInputControl::NumberInputControl(int x_, int y_, int spare, int width_, int height_, int mode_, int maximum,
                                       int font_, int colour_, int editable_, int centred_, int barWidth)
    : InputControl(Sized{}, x_, y_, spare, width_, height_, mode_, maximum, font_, colour_, editable_, centred_,
                   barWidth) {
  redraw();
}

void NumberInputControl::onMouseOver(int x_, int y_) {
  ResetCursor(0);
  if (!hover) {
    hover = 1;
    if (hoverArt || hoverColour) redraw();
  }
  (void)x_;
  (void)y_;
}

void NumberInputControl::onMouseLeave() {
  hover = 0;
  if (hoverArt || hoverColour) redraw();
  clickCount = 0;
}

void NumberInputControl::redraw() {
  Bitmap16* bitmap = layers.empty() ? nullptr : layers[0].bitmap.get();
  if (!bitmap) return;
  std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), uint16_t{0});
  DrawPieceFrame(3000, *bitmap, true);
  uint16_t textColour = colour;
  if (hover && hoverColour) textColour = hoverColour;
  if (highlighted && highlightColour) textColour = highlightColour;
  drawText(*bitmap, textColour);
  if (iconArt >= 0) {
    int w = 0, h = 0;
    GetGumpSize(iconArt, w, h);
    DrawGump(CopySpanTransparent, iconArt, width - w - 3, 2, bitmap->pixels.data(), bitmap->width, bitmap->height);
  }
}

void FinishPlayerPick(WorldObject* picked) {
  InputControl* control = KZ_IS_VALID(g_pickPlayerControl) ? g_pickPlayerControl : nullptr;
  if (picked && IsValidObject(picked, __FILE__, __LINE__) && picked->isMobile() && control) {
    control->number = static_cast<int32_t>(picked->serial);
    control->setText("(mobile)");
    control->redraw();
    const uint32_t serial = picked->serial;
    if (KZ_IS_VALID(control->parent)) control->parent->onChildChanged(control);
    std::array<uint8_t, 16> message{};
    BuildNameRequest(message, serial);
    SendGameMessage(message.data());
  } else {
    ShowSystemMessage(0, 3, "Not a mobile.");
  }
  CancelTargeting();
  g_targetFlags = 0;
}
