// The scrolling list of coloured UTF-16 lines of the panel windows: the chat and popup help message
// areas, popup list entries and prompt entry lines. Entries are kept up to a capacity (the oldest
// dropped), drawn bottom-aligned like a chat, optionally wrapped, scrolled by pixels; the log tells
// its window its scroll state, can pick the entry under the mouse, and can edit its newest line.
#pragma once

#include <deque>
#include <string>

#include "gump/panel_gump.h"

struct TextLogEntry {
  std::u16string text;
  int32_t colour = 0;
  int32_t highlightColour = 0;
  int32_t highlightStart = -1;
  int32_t highlightEnd = -1;
  int32_t height = 18;
  std::string language;  // at most 3 characters
};

// The longest line the input line accepts typing into.
constexpr size_t kTextLogLineLimit = 1023;

class TextLogControl : public PanelGump {
 public:
  TextLogControl(Gump* parent, int wordWrap, int pickMode, int capacity, int number, int background);

  // The font the log measures and draws in while the popup-help font is off.
  struct ChatFont {
    int font;
    int spaceWidth;
    uint8_t shading;
  };
  virtual ChatFont chatFont() const;

  void setGeometry(int x, int y, int width, int height);
  void addLine(const std::u16string& text, int colour, int highlightColour, int highlightStart, int highlightEnd,
               const char* language);
  void updateLine(const std::u16string& text, int colour, int highlightColour, int highlightStart, int highlightEnd,
                  const char* language);
  void removeLine(const std::u16string& text);
  void clear();
  using Gump::scrollTo;
  void scrollTo(int position);
  void scrollProportional(int value, int callerRange);
  void scrollByLine(int down);
  void remeasure();
  void remeasureLast();
  void redraw();
  // The entry under the cursor and its top, or null.
  const TextLogEntry* entryUnderCursor(int* top) const;
  void refreshLastLine();
  void setLastLineText(const std::u16string& text);
  void appendToLastLine(const std::u16string& text);
  std::u16string lastLineText() const;
  int lastLineHeight() const;
  int lastLineWidth() const;

  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseDrag(int x, int y) override;
  // A right click on the log is one on its window.
  void onRightMouseUp(int x, int y) override;
  void onKey(int key) override;
  void onFocusLost() override;

  const std::deque<TextLogEntry>& entries() const { return m_entries; }

  int number = 0;
  int wordWrap = 0;
  int pickMode = 0;
  int capacity = 0;
  int scrollRange = 0;
  int scrollPosition = 0;
  int caret = -1;
  int background = 0;

 private:
  int measure(const std::u16string& text) const;
  void tellWindow();
  // Keeps the caret inside the newest text after that text changed.
  void clampCaret();
  // The "$" rule: a text ending in "$" loses it and acts as Enter.
  void applyLastLineChange(bool endsWithDollar);
  std::deque<TextLogEntry> m_entries;  // oldest first
};

// The translation service's answer for a chat log: "name: text" in the chat text colour.
void AddTranslatedChatLine(TextLogControl* log, int unused, const std::u16string& name, const std::u16string& text);

// What the line editors do with Left and Right (the caret one step, not past either end) and Delete
// (the character after the caret goes). Answers whether a character went.
bool ApplyCaretKey(int key, std::u16string& text, int& caret);
