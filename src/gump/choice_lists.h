// Two list controls of the creation screens: the embedded scroll list whose pick hides it and tells
// a listener (the skill list), and the fixed panel whose presses and picks go to its owner (the
// colour panels that open the hue controls).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "gump/slider_gump.h"

class ButtonGump;
class InputControl;

constexpr int kChoiceListCapacity = 100;

class ScrollChoiceList : public Gump {
 public:
  // Built at (0, 0); the creator places it, sets the listener and adds it.
  ScrollChoiceList(Gump* owner, int art, int width, int height);
  // An entry beyond the capacity is ignored; the creator redraws afterwards.
  void addEntry(int id, const std::string& text);
  void redraw();
  void scrollUp();
  void scrollDown();

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseTick() override;
  bool isRelativeToGameArea() const override { return true; }

  // The entry index under a local point, or -1.
  int rowAt(int x, int y) const;
  int entryCount() const { return static_cast<int>(ids.size()); }

  std::vector<int> ids;
  std::vector<std::string> texts;
  int hoverRow = -1;
  int firstRow = 0;
  int pressed = 0;
  int pickCounter = 0;
  int rowFont = 9;
  Rect listRect{};
  uint8_t closable = 1;
  GumpListener* listener = nullptr;
  Gump* listenerGump = nullptr;  // the listener's gump, checked before it is told
  int32_t listenerCode = 0;
  int pickedIndex = -1;
  ButtonGump* upArrow = nullptr;
  ButtonGump* downArrow = nullptr;

 private:
  int rowHeight() const;
  void pick(int x, int y);
  int m_art;
};

class CPanelChoiceGump : public Gump {
 public:
  CPanelChoiceGump(int x, int y, int width, int height, Gump* owner, InputControl* linkedInput, int art);
  void addChoice(int id, const std::string& text, uint16_t colour);
  void redraw();

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  bool isRelativeToGameArea() const override { return true; }
  bool isDisposable() const override { return false; }

  std::vector<int> ids;
  std::vector<std::string> texts;
  std::vector<uint16_t> colours;
  Gump* ownerGump = nullptr;
  InputControl* linkedInput = nullptr;
  int panelHover = 0;
  int cancelled = 1;

 private:
  int m_art;
};
