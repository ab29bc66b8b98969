// The four bars that frame the game area when the window may be larger than it: each shows its strip
// art tiled along one side of the area, and dragging any of them moves the game area inside the back
// buffer (never past its edges).
#pragma once

#include "gump/gump.h"

class GameAreaEdgeGump : public Gump {
 public:
  enum Side { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3 };

  explicit GameAreaEdgeGump(int side);
  // Places and sizes the bar along its side of the game window and draws its picture again.
  void layout(int side);
  int side() const { return m_side; }

  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  bool isRelativeToGameArea() const override { return true; }
  bool isGameAreaEdgeGump() const override { return true; }
  bool standsAtItsPoint() const override { return true; }  // the game area's edges
  // Colour 0 of the strip art is drawn, not skipped: the bars are solid.
  bool drawsTransparent() const override { return false; }
  bool isDisposable() const override { return false; }

 protected:
  void onDestroy() override;

 private:
  int m_side;
  int m_grabX = 0, m_grabY = 0;
  bool m_moving = false;
};

// Top, bottom, left and right; null where none exists.
extern GameAreaEdgeGump* g_edgeGumps[4];

// Makes the four bars (top, bottom, left, right) as top-level gumps, laid out for the game window.
void CreateGameAreaEdges();
// Lays the bars that exist out again (after the game window's size changed, on entering the world).
void LayoutGameAreaEdges();
