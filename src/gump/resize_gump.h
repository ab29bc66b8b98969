// Resizing windows by their grips: the rubber-band outline that follows the pointer from the press on
// a window's resize grip to its release, held within the limits its opener gives, and on release tells
// the window its new size (Gump::resize). One opener per family of windows sets those limits.
#pragma once

#include "gump/button_gump.h"

class ResizeGump : public Gump {
 public:
  // The start size is clamped into the limits (widths made even); the outline is set once from the
  // target's press point and takes the mouse capture, so it gets the drag and release of that press.
  ResizeGump(int x, int y, int width, int height, int minWidth, int minHeight, int maxWidth, int maxHeight,
             Gump* target, int argument);
  // A pointer position relative to the outline: the new size, clamped, an odd width raised by 1.
  void setSize(int x, int y);
  bool hitTest(int, int) override { return false; }
  void onMouseUp(int x, int y) override;
  void onMouseOver(int, int) override {}
  void onMouseDrag(int x, int y) override { setSize(x, y); }
  bool isDisposable() const override { return false; }

  int argument = 0;
  int previousWidth = 0, previousHeight = 0;

 private:
  void placeEdges();
  Gump* m_target = nullptr;  // checked with IsValidObject when used
  Gump* m_edges[4] = {};  // top, right, bottom, left
};

// The resize grip of a window: its press (not its release) opens the window's outline, which then takes
// the drag and release of the same press. The press point is kept in the window's pressX/pressY.
class ResizeGripButton : public ButtonGump {
 public:
  ResizeGripButton(int x, int y, ButtonCallback opener, int art, int hoverArt);
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
};

// The openers, called with the window that owns the pressed grip.
// Width fixed, height from 220 to the screen's bottom less 20 (journal, profile, tips, skills...).
void OpenResizeGump(Gump& window);
// The same from 260 (a bulletin message).
void OpenResizeGumpTall(Gump& window);
// 93 x 98 up to the screen's right and bottom edges (framed windows, chat windows).
void OpenResizeGumpFree(Gump& window);
// A chat window's pane: from the pane's reported size plus 5 x 4, 39 x 80 up to the window less 60 x 8;
// the pane is told with argument 1.
void OpenResizeGumpChatPane(Gump& window, int paneWidth, int paneHeight);

// The outline in front, if one is being dragged (tests and the frame).
ResizeGump* ActiveResizeGump();
