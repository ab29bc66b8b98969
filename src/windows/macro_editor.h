// The macro editor of the options window: the list of one macro's steps (at most ten, with an empty
// step after the last while there is room) and one step: an action chosen from a drop-down list and,
// by the action, a text or a second choice (direction, window, skill, spell, hand, virtue).
#pragma once

#include <string>
#include <vector>

#include "gump/gump.h"

class ButtonGump;
class InputControl;
class UnicodeInputControl;

class MacroCmdGump : public Gump {
 public:
  MacroCmdGump(int x, int y, int width, int height, int action, int subAction, const std::u16string& text);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onChildChanged(Gump* child) override;
  void onDropDown(Gump* field) override;
  bool isMacroCmdGump() const override { return true; }

  int action() const;
  int subAction() const;
  std::u16string text() const;
  // Picks an action as the drop-down list would (99 "(NONE)" removes the step).
  void chooseAction(int action);

  InputControl* actionField = nullptr;
  InputControl* choiceField = nullptr;
  UnicodeInputControl* textField = nullptr;
  bool pressed = false;

 private:
  void buildParameter(int subAction, const std::u16string& text);
};

class MacroListGump : public Gump {
 public:
  static constexpr int kMaxSteps = 10;
  static constexpr int kStepHeight = 26;

  MacroListGump(int x, int y, int width, int height, int art, int maxSteps);

  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onChildChanged(Gump* child) override;
  void onTab() override {}

  MacroCmdGump* addRow(int action, int subAction, const std::u16string& text);
  // Removes the step; an empty step is appended when the removed one was the lowest, or when the
  // list was full and its last step has an action.
  void removeRow(MacroCmdGump* step);
  void clearRows();
  void scrollUp();
  void scrollDown();

  const std::vector<MacroCmdGump*>& steps() const { return m_steps; }

  ButtonGump* upButton = nullptr;
  ButtonGump* downButton = nullptr;
  int maxSteps = kMaxSteps;

 private:
  void placeSteps();
  std::vector<MacroCmdGump*> m_steps;
  int m_scroll = 0;  // steps above the view
  bool m_held = false;
  int m_pressX = 0, m_pressY = 0;
};

// The names a step's second choice offers for an action, with their numbers; empty when the action
// takes no choice.
std::vector<std::pair<int, std::string>> MacroChoices(int action);
// True when the action takes a text.
bool MacroActionTakesText(int action);
