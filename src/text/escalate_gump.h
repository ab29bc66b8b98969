// The escalation of a help-queue call: a parchment window with a prompt and a text of up to 255
// characters that goes to the help queue with the call, and send and cancel buttons.
#pragma once

#include <string>

#include "gump/gump.h"

class ButtonGump;
class ThumbGump;

class EscalateGump : public Gump {
 public:
  // At (170, 90), as wide as its background art and 300 high, with an empty text.
  EscalateGump(int category, Gump* owner);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;
  // The width and height the grip's outline gives: the lower and right children follow, the text
  // area grows or shrinks and the thumb's track is laid anew.
  void resize(int width, int height, int argument) override;
  void onKey(int key) override;
  void onCommand(int code) override;
  void commitOnFocusLoss() override;
  bool isEscalateGump() const override { return true; }
  void redraw();

  std::u16string prompt;
  std::u16string text;  // at most 255 characters; 13 is a line break
  int caret = 0;
  int category = 14;
  Gump* owner = nullptr;
  int scrollOffset = 0;
  int rememberedScroll = 0;  // where editing picks up again: the scroll that showed the caret last
  int contentOverflow = 0;   // pixels of prompt and text below the visible area at scroll 0
  bool editing = false;
  int pressState = 0;
  bool pressed = false;
  uint32_t firstPressTime = 0;
  ButtonGump* sendButton = nullptr;
  ButtonGump* cancelButton = nullptr;
  ThumbGump* thumb = nullptr;

 private:
  // Lays the thumb's track from the window's height, the thumb kept on it.
  void layThumbTrack();
  void thumbToTrackEnd();
  bool m_scrollToCaret = false;
};
