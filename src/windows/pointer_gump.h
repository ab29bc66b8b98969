// The quest pointer: an arrow at the screen's edge towards a map point the server names. Its drawing
// comes with the game windows; this holds its target and whether it shows.
#pragma once

#include "gump/gump.h"

class PointerGump : public Gump {
 public:
  PointerGump(int targetX, int targetY, bool shown);
  bool isPointerGump() const override { return true; }
  bool isDisposable() const override { return false; }
  void setTarget(int x, int y) {
    targetX = x;
    targetY = y;
  }
  int targetX, targetY;
  bool shown;

 protected:
  void onDestroy() override;
};

// The quest pointer, or null.
extern PointerGump* g_questPointerGump;
