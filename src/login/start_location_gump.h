// The last screen of character creation for the custom profession: the map of the nine start towns,
// the chosen one's description beside it; Next or a double click on the map commits the character.
// For a listed profession the same screen only holds the random town and is never shown.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class HtmlTextControl;
class ButtonGump;

class StartLocationGump : public Gump {
 public:
  StartLocationGump(Gump* ownerScreen, int mapArt);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override { return x >= 0 && x < width + 200 && y >= 0 && y < height + 150; }
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override {}
  void onMouseTick() override;

  void render();
  void updateDescription();
  // The town whose name holds the local point, or -1.
  static int locationAt(int x, int y);
  // Both selection fields at once.
  void select(int index);

  uint32_t firstPressTime = 0;
  int pressCount = 0;
  int tickParity = 0;
  int pressed = 0;
  int ignoreRelease = 0;
  int selected = 0;
  int committedSelection = 0;  // the second field, which the commit reads
  HtmlTextControl* description = nullptr;
  int hovered = -1;
  ButtonGump* nextButton = nullptr;
  ButtonGump* backButton = nullptr;
  int mapArt;

 protected:
  void onDestroy() override;
};
