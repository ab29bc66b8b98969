// The single-line (optionally word-wrapped) 8-bit text field: account and password entry, names,
// numbers, amounts and drop-down fields. It renders itself into its own bitmap when its content or
// look changes, takes the keyboard focus when clicked, edits its text from the focus keys, and
// reports to its parent through the parent's operations.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

enum InputMode : uint8_t { kInputText = 0, kInputNumber = 1, kInputDropDown = 2 };

// The most characters the text holds.
constexpr int kInputTextCapacity = 183;
// Colour of the caret "_".
constexpr uint16_t kCaretColour = 902;

class InputControl : public Gump {
 public:
  // Sized by the background art (height plus 1); a bar width replaces the width with a three-piece
  // bar of the art.
  InputControl(int x, int y, int spare, int backgroundArt, int disabledArt, int mode, int maximum, int font,
               int colour, int editable, int centred, int barWidth);
  // No art: the text over a transparent bitmap.
  struct Sized {};
  InputControl(Sized, int x, int y, int spare, int width, int height, int mode, int maximum, int font, int colour,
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
  bool isInputControl() const override { return true; }
  // Losing the focus hides the caret.
  void commitOnFocusLoss() override { redraw(); }
  virtual void redraw();

  const std::string& text() const { return m_text; }
  // Replaces the text, cut at the field's capacity; the caller redraws.
  void setText(const std::string& text);
  // The most characters accepted (text modes, at most the capacity) or the largest value (number mode).
  int maxLength() const { return m_maxLength; }
  void setMaxLength(int maximum);
  // The shown text: the decimal number in number mode.
  std::string shownText() const;

  int dragging = 0;
  int pressed = 0;
  uint32_t firstPressTime = 0;
  int clickCount = 0;
  int editable = 0;
  int password = 0;
  int disabled = 0;
  int centred = 0;
  int alphanumericOnly = 0;
  int nameCharsOnly = 0;
  int barBackground = 0;
  int noBackground = 0;
  int multiLine = 0;
  int fixedWidth = 0;
  int pickPlayer = 0;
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
  uint16_t font = 0;
  uint16_t colour = 0;

 protected:
  void onDestroy() override;
  // The background art of the current look.
  int chosenArt() const;
  void drawBackground(Bitmap16& bitmap, int art);
  void drawText(Bitmap16& bitmap, uint16_t textColour);
  // Redraw, then the parent's onChildChanged; false when the call closed the control or its parent.
  bool changed();
  void scrollToCaret();
  void backspace();
  void insert(int c);
  void numberKey(int key);

 private:
  void init(int maximum, int mode);
  std::string m_text;
  int m_maxLength = 0;
};

class NumberInputControl : public InputControl {
 public:
  NumberInputControl(int x, int y, int spare, int width, int height, int mode, int maximum, int font, int colour,
                     int editable, int centred, int barWidth);
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void redraw() override;

  int iconArt = -1;
  uint16_t hoverColour = 0;
  uint16_t highlightColour = 0;
};

// The control waiting for the mobile the player picks, or null.
extern LiveRef<InputControl> g_pickPlayerControl;
// The target cursor's answer for a control's player pick.
void FinishPlayerPick(WorldObject* picked);
