// What the framed windows and the chat windows share: a window of children that minimizes to its bar
// picture (layer 1), moves by a drag, and comes back from the bar on a double press.
#pragma once

#include <cstdint>

#include "gump/panel_gump.h"

class MinimizingWindow : public PanelGump {
 public:
  using PanelGump::PanelGump;

  Gump* childAt(int x, int y, const Gump* excluded) override;
  void saveUnder(const Rect& clip) override;
  // Minimized: the bar picture's drawn pixels; open: any child's.
  bool hitTest(int x, int y) override;
  // Minimized, only the bar shows.
  bool formShows(const Gump& child) const override { return minimized == 0 && Gump::formShows(child); }
  void onMouseDown(int x, int y) override;
  void onMouseTick() override;
  void onMouseDrag(int x, int y) override;

 protected:
  // The release of a press on the minimized bar: true when it ends a double press, the window then
  // restored (the caller redraws its bar). Releases the mouse.
  bool releaseOnBar();
  // A point on the minimized bar's drawn pixels; on an open window, on a child's.
  bool hitsBarOrChild(int x, int y) const;

 public:
  int pressed = 0;
  int clickState = 0;  // 0 none, 1 one press on the minimized bar, 2 a double press
  int held = 0;
  uint32_t firstPressTime = 0;
};
