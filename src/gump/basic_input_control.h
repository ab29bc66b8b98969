// What the 8-bit and the UTF-16 text fields share: the caret, horizontal scrolling, the number,
// drop-down and password modes, word wrap, the press, double click and drag handling, the focus keys
// and the drawing of text and caret into the field's own bitmap. The character type picks the fonts:
// the ASCII fonts for char, Unicode font 1 for char16_t.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

enum InputMode : uint8_t { kInputText = 0, kInputNumber = 1, kInputDropDown = 2 };

template <class Char>
class BasicInputControl : public Gump {
 public:
  using String = std::basic_string<Char>;

  // Sized by the background art (height plus 1); a bar width replaces the width with a three-piece
  // bar of the art. `textColour` is the field's colour (8-bit) or its hue entry (UTF-16).
  BasicInputControl(int x, int y, int backgroundArt, int disabledArt, int mode, int maximum, int font, int textColour,
                    int editable, int centred, int barWidth);
  // No art: the text over a transparent bitmap.
  struct Sized {};
  BasicInputControl(Sized, int x, int y, int width, int height, int mode, int maximum, int font, int textColour,
                    int editable, int centred, int barWidth);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseTick() override;
  void onKey(int key) override;
  // Losing the focus hides the caret.
  void commitOnFocusLoss() override { redraw(); }
  virtual void redraw();

  const String& text() const { return m_text; }
  // Replaces the text, cut at the field's capacity; the caller redraws.
  void setText(const String& text);
  // The most characters accepted (text modes, at most the capacity) or the largest value (number mode).
  int maxLength() const { return m_maxLength; }
  void setMaxLength(int maximum);
  // The shown text: the decimal number in number mode.
  String shownText() const;

  int dragging = 0;
  int pressed = 0;
  uint32_t firstPressTime = 0;
  int clickCount = 0;
  int editable = 0;
  int password = 0;
  int disabled = 0;
  int centred = 0;
  int alphanumericOnly = 0;
  int barBackground = 0;
  int noBackground = 0;
  int multiLine = 0;
  int fixedWidth = 0;
  int hover = 0;
  int highlighted = 0;
  uint16_t emptyArt = 0;
  uint16_t hoverArt = 0;
  uint16_t highlightArt = 0;
  uint8_t marginLeft = 3;
  uint8_t marginTop = 2;
  uint8_t mode = kInputText;
  int32_t number = 0;
  int disabledArt = 0;
  int caret = 0;
  int scroll = 0;
  uint16_t font = 0;    // UTF-16 fields: only for the shortened drop-down text
  uint16_t colour = 0;  // in the back buffer's layout

 protected:
  // A second press within the double-click time, before the parent hears of it.
  virtual void onDoubleClicked() {}
  // Whether a character the font can draw may be typed into this field.
  virtual bool accepts(int) const { return true; }
  // The background art of the current look.
  int chosenArt() const;
  void drawBackground(Bitmap16& bitmap, int art);
  void drawText(Bitmap16& bitmap, uint16_t textColour);
  // Redraw, then the parent's onChildChanged; false when the call closed the control or its parent.
  bool changed();

  // The hue entry (UTF-16) or colour (8-bit) the field was made with.
  int m_textColour = 0;

 private:
  void init(int maximum, int mode, int font, int textColour, int editable, int centred);
  void scrollToCaret();
  void backspace();
  void insert(int c);
  void numberKey(int key);
  void handleKey(int key);

  String m_text;
  int m_maxLength = 0;
};

extern template class BasicInputControl<char>;
extern template class BasicInputControl<char16_t>;
