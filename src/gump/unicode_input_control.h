// The UTF-16 text field: the twin of InputControl (caret, horizontal scrolling, number, drop-down and
// password modes, word wrap) holding UTF-16 text drawn in the Unicode fonts. Bulletin messages,
// books, macro commands, server-list captions and the lines of the word list use it.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"
#include "gump/input_control.h"

// The most UTF-16 units the text holds.
constexpr int kUnicodeInputCapacity = 181;

struct UnicodeEditLine;

class UnicodeInputControl : public Gump {
 public:
  // Sized by the background art (height plus 1); a bar width replaces the width with a three-piece
  // bar of the art. The text colour is colour 1 of the hue entry.
  UnicodeInputControl(int x, int y, int spare, int backgroundArt, int disabledArt, int mode, int maximum, int font,
                      int hue, int editable, int centred, int barWidth);
  // No art: the text over a transparent bitmap.
  struct Sized {};
  UnicodeInputControl(Sized, int x, int y, int spare, int width, int height, int mode, int maximum, int font, int hue,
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
  bool isUnicodeInputControl() const override { return true; }
  // Losing the focus hides the caret.
  void commitOnFocusLoss() override { redraw(); }
  void redraw();

  const std::u16string& text() const { return m_text; }
  // Replaces the text, cut at the field's capacity; the caller redraws.
  void setText(const std::u16string& text);
  int maxLength() const { return m_maxLength; }
  // Text modes: at most the capacity; number mode: the largest value.
  void setMaxLength(int maximum);
  // The shown text: the decimal number in number mode.
  std::u16string shownText() const;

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
  uint16_t font = 0;    // ASCII: only for the shortened drop-down text
  uint16_t colour = 0;  // in the back buffer's layout
  UnicodeEditLine* row = nullptr;

 private:
  void init(int maximum, int mode, int hue);
  int chosenArt() const;
  void render();
  // Redraw, then the parent's onChildChanged; false when the call closed the control or its parent.
  bool changed();
  void scrollToCaret();
  void backspace();
  void insert(int c);
  void numberKey(int key);
  void handleKey(int key);

  std::u16string m_text;
  int m_maxLength = 0;
  int m_hue = 0;
};

// Colour 1 of a hue entry in the back buffer's layout (white without the entry).
uint16_t HueTextColour(int hueEntry);
