// The base of small draggable gumps (desktop shortcuts, the mahjong pieces, the item-properties
// icon): one picture drawn with colour 0 see-through, hit everywhere in its rectangle; a press held
// past the double-click time or moved drags it, a double click activates it, a right-button release
// closes it. Mass closing leaves icons open.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class IconGump : public Gump {
 public:
  IconGump(int x, int y, int width, int height);

  void draw(const Rect& clip) override;
  bool hitTest(int localX, int localY) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  bool isDisposable() const override { return false; }
  // What a double click does; nothing in the base.
  virtual void activate(int, int) {}

  // Taken up by the pointer while the button is held (an icon just dragged out of a book): it follows
  // the pointer from its centre until the button is let go.
  void followPointerFromCentre();

  // Sizes the picture: the width rounded up to a multiple of 8 becomes the gump's width.
  Bitmap16& resizePicture(int w, int h);

  int32_t pressed = 0;
  int32_t dragging = 0;
  int clickState = 0;  // 0 idle, 1 one press seen, 2 second press seen
  uint32_t pressTime = 0;
};
