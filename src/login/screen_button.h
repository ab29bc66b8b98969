// The push button of the front-end screens: three pictures (normal, pressed, hover), an action called
// on the host screen when a press is released over it, and an optional blink between the normal
// picture and a second one. It stands where the controls' full button does not reach yet.
#pragma once

#include "gump/button_gump.h"

using ScreenButtonAction = void (*)(Gump* host);

class ScreenButton : public ButtonGump {
 public:
  // Added to the host as its front child; sized by the normal picture.
  ScreenButton(Gump* host, int x, int y, int normalArt, int pressedArt, int hoverArt, ScreenButtonAction action,
               int tooltip);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void update() override;

  // The blink picture and ticks are the base's blinkArt, blinkOffTicks and blinkOnTicks.
  int normalArt;
  ScreenButtonAction action;
  // The art drawn now (tests).
  int shownArt() const;

 private:
  bool m_pressed = false;
  int m_blinkTick = 0;
  bool m_blinkLit = false;
};
