// The server's menus (message 0x7C), both answered with client message 0x7D: the item picker, a strip
// of item pictures that glides one entry per arrow press and takes a double click, and the text
// picker, a list of texts with one check box each and OK and cancel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "windows/window_press.h"

class InputControl;
class ToggleControl;

struct PickerEntry {
  uint16_t itemId = 0;
  uint16_t hue = 0;
  std::string text;
};

class ObjPickerGump : public Gump {
 public:
  ObjPickerGump(uint32_t serial, uint16_t menuId, const std::string& title, std::vector<PickerEntry> entries);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void update() override;
  uint32_t msUntilUpdateDue(uint32_t) const override { return scrolling ? 0 : kUpdateNotDue; }

  void scrollLeft();
  void scrollRight();
  void drawItems();
  // The entry (from 0) under a point of the strip, or -1.
  int entryAt(int x, int y) const;
  void pickAt(int x, int y);
  // The strip width an entry takes (44 without its art).
  int entryWidth(int index) const;

  uint32_t serial;
  uint16_t menuId;
  std::string title;
  std::vector<PickerEntry> entries;
  int firstVisible = 0;
  bool scrolling = false;
  int scrollOffset = 0, scrollStep = 0;
  int hovered = -1;
  int chosen = 0;  // 1-based, 0 none
  InputControl* label = nullptr;

 protected:
  void onDestroy() override;

 private:
  int m_clickState = 0;
  uint32_t m_pressTime = 0;
  WindowPress m_press;
};

class StringPickerGump : public Gump {
 public:
  StringPickerGump(uint32_t serial, uint16_t menuId, const std::string& title, const std::vector<PickerEntry>& entries);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int, int) override { cancel(); }
  void onChildChanged(Gump* child) override;

  void ok();
  void cancel();

  uint32_t serial;
  uint16_t menuId;
  std::vector<uint16_t> ids;
  std::vector<ToggleControl*> boxes;

 protected:
  void onDestroy() override;

 private:
  WindowPress m_press;
};

// What the 0x7C reader opens: a text picker when the first entry's item id is 0, else an item picker.
void OpenPickerFromMessage(uint32_t serial, uint16_t menuId, const std::string& title,
                           std::vector<PickerEntry> entries);
