// The quest pointer: an arrow the server points at a map place (0xBA). It sits over the place on the
// screen, kept inside the game area when the place is off screen, turned from the player towards
// it, flashing once every 11 updates; a click tells the server which button was used (0xBF 7).
#pragma once

#include <cstdint>

#include "gump/gump.h"

class PointerGump : public Gump {
 public:
  PointerGump(int targetX, int targetY, int artSet);
  void draw(const Rect& clip) override;
  // Shown only in the world.
  uint64_t lookOutside() const override;
  bool hitTest(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void update() override;
  // It follows the view and flashes at every step.
  uint32_t msUntilUpdateDue(uint32_t) const override { return 0; }
  bool isPointerGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // over its goal or at the game area's edge
  bool isDisposable() const override { return false; }
  void setTarget(int x, int y) {
    targetX = x;
    targetY = y;
  }

  int targetX, targetY;
  int artSet;
  int flashCounter = 0;
  // The arrow art drawn last (base .. base + 7).
  int shownArt = 0;

 protected:
  void onDestroy() override;
};

// The quest pointer, or null.
extern LiveRef<PointerGump> g_questPointerGump;
