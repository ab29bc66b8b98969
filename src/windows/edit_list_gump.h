// The ignore-list editor of the options window: a scrolling column of one-line text rows, each
// with a 32-bit value (the ignored character's serial), that always ends in a "(new)" row. Typing
// into the "(new)" row appends a fresh one; emptying another row removes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class ButtonGump;
class InputControl;

class EditListGump : public Gump {
 public:
  static constexpr const char* kNewRowText = "(new)";
  static constexpr int kRowMaxLength = 29;

  EditListGump(int x, int y, int backgroundArt, int maxRows);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onKey(int key) override;
  void onChildChanged(Gump* child) override;
  void onTab() override;
  void onChildPressed(Gump* child) override;
  bool isEditListGump() const override { return true; }
  void commitOnFocusLoss() override;

  // Appends a row unless the list is full; false when it was.
  bool addRow(const std::string& text, uint32_t value);
  void removeRow(InputControl* row);
  void scrollUp();
  void scrollDown();

  // The rows from the top, the "(new)" row last.
  const std::vector<InputControl*>& rows() const { return m_rows; }
  // Rows holding data: every row but a last "(new)" one.
  std::vector<InputControl*> dataRows() const;

  ButtonGump* upButton = nullptr;
  ButtonGump* downButton = nullptr;
  int maxRows = 0;
  int scrollIndex = 0;
  bool newFlag = true;
  InputControl* selected = nullptr;
  uint16_t selectedHue = 0;

 private:
  int rowY(int index) const;
  void placeRows();
  void redrawBackground();
  bool isNewRow(const InputControl* row) const;
  int indexOf(const Gump* row) const;

  std::vector<InputControl*> m_rows;
  int m_backgroundArt = 0;
  bool m_held = false;
  bool m_dragging = false;
  int m_pressX = 0, m_pressY = 0;
};
