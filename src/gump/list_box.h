// The drop-down list that opens under a text field: up to 150 short names, 14 pixels a row, in a
// vertical frame, the row under the cursor lightened; releasing over a row writes its id and name
// into the linked field and closes the list. The plain variant is sized by its creator, colours its
// rows and picks on the press.
#pragma once

#include <array>
#include <string>

#include "gump/gump.h"

class InputControl;

constexpr int kListBoxCapacity = 150;
constexpr size_t kListBoxNameLength = 40;
constexpr int kListBoxRowHeight = 14;

class ListBoxControl : public Gump {
 public:
  ListBoxControl(int x, int y, int art, int spareWidth, int spareHeight, int font, int colour, int visibleRows);

  void addItem(int id, const std::string& name);
  // -1 renders everything; an item index re-renders that row only.
  virtual void redraw(int item);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  bool isListBoxControl() const override { return true; }
  // Opened with the mouse, the list holds it until it picks or closes, whether or not a button is
  // still down (the style list of character creation waits for the press after the one that opened it).
  bool keepsMouseUnpressed() const override { return true; }

  InputControl* linkedInput = nullptr;
  int scrollable = 0;
  int itemCount = 0;
  int selected = -1;
  int visibleRows = 0;
  int firstItem = 0;
  std::array<int, kListBoxCapacity> itemIds{};
  std::array<std::string, kListBoxCapacity> itemNames;
  uint16_t font = 0;
  uint16_t colour = 0;

 protected:
  struct Sized {};
  ListBoxControl(Sized, int x, int y, int art, int width, int height, int font, int colour, int visibleRows);
  Bitmap16& bitmap();
  // Writes the item into the linked field and tells the field's parent; false when that closed the
  // list.
  bool pickInto(int item);
  bool scrollByCursor();
  void drawRow(int item, Bitmap16& b);

 private:
  int rowsLeft() const;
  int rowsTop() const;
  int rowsBottom() const;
  void drawMarkers(Bitmap16& b);
  void select(int item);
};

class PlainListBoxControl : public ListBoxControl {
 public:
  PlainListBoxControl(int x, int y, int art, int width, int height, int spare, int font, int colour, int visibleRows);
  void redraw(int item) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int, int) override {}
  void onMouseDrag(int x, int y) override;
};
