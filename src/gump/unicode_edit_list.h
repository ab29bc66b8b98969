// The word list editor (the profanity list of the options window): a scrolling column of UTF-16
// text fields, one per word, with an empty entry line at the end. Typing into the entry line grows a
// new one; emptying a line removes it and moves the focus up; Tab moves the focus down. In pick mode
// the lines are read-only and Delete removes the focused one.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class ButtonGump;
class UnicodeInputControl;

// One line: its field and its neighbours.
struct UnicodeEditLine {
  UnicodeInputControl* control = nullptr;
  UnicodeEditLine* next = nullptr;
  UnicodeEditLine* prev = nullptr;
};

// Distance between two lines, and where the first one stands.
constexpr int kEditLinePitch = 29;
constexpr int kEditLineTop = 7;

class UnicodeEditListGump : public Gump {
 public:
  UnicodeEditListGump(int x, int y, int spare, int spare2, int backgroundArt, int maxLines, int lineMaxLength);
  ~UnicodeEditListGump() override;

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onKey(int key) override;
  void onChildChanged(Gump* child) override;
  void onTab() override;
  void onChildPressed(Gump* child) override;
  bool isUnicodeEditListGump() const override { return true; }
  void commitOnFocusLoss() override { releaseFocus(); }

  void addLine(const std::u16string& text, int id);
  // Bytes 0x80-0xFF become 0xFF80-0xFFFF, as signed bytes widen.
  void addLineAscii(const std::string& text, int id);
  void removeLine(UnicodeEditLine* line);
  void releaseFocus();
  void scrollUp();
  void scrollDown();

  // Index of a line of this list, -1 for anything else.
  int indexOf(const UnicodeEditLine* line) const;
  // The line a control of this list stands for, or null.
  UnicodeEditLine* lineOf(const Gump* control) const;

  ButtonGump* upButton = nullptr;
  ButtonGump* downButton = nullptr;
  int dragging = 0;
  int pressed = 0;
  uint32_t firstPressTime = 0;
  int clickCount = 0;
  int pickMode = 0;
  UnicodeEditLine* firstLine = nullptr;
  UnicodeEditLine* lastLine = nullptr;
  UnicodeEditLine* topLine = nullptr;
  UnicodeEditLine* focusedLine = nullptr;
  int16_t lineX = 10;
  int lineCount = 0;
  int maxLines = 0;
  int scrollIndex = 0;
  int lineMaxLength = 0;

 protected:
  void onDestroy() override;

 private:
  int lineY(int index) const { return (index - scrollIndex) * kEditLinePitch + kEditLineTop; }
  bool inBand(int y) const { return y >= kEditLineTop && y + kEditLinePitch <= height; }
  // Every line at its place for the scroll, active only inside the visible band.
  void placeLines();
  void redrawBackground();
  void renderLine(UnicodeEditLine* line);
  void freeLines();
};
