// Push buttons of every window: a child drawn from up to four gump arts (normal, pressed, hover,
// blink) or an invisible rectangle, that calls an operation of its parent when used. Three kinds:
// push (calls on release), toggle (flips and calls on release) and auto-repeat (calls on press and
// again while held). TextButtonGump renders its art and a centred caption into its own bitmap.
#pragma once

#include <functional>
#include <string>

#include "gump/gump.h"

// An operation of the parent, called with the parent; a creator with several buttons and one
// operation tells them apart by the parent's clickedButtonValue.
using ButtonCallback = std::function<void(Gump& parent)>;

enum ButtonKind { kPushButton = 0, kToggleButton = 1, kAutoRepeatButton = 2 };

// Hue the disabled arts are tinted with.
constexpr int kDisabledButtonHue = 960;
// A blink tick lasts as long as a step of the main loop: the blink counts time, not updates, so that
// the loop may sleep through the steps in which it does not change.
constexpr uint32_t kBlinkTickMs = 50;

class ButtonGump : public Gump {
 public:
  // Sized by the normal art (or the pressed art when the normal art is 0); state 0 up, 1 down.
  ButtonGump(int x, int y, int spare, int kind, int state, ButtonCallback callback, int normalArt, int pressedArt,
             int minimizedView);
  // An invisible hot spot over the parent's own picture; the width is made even.
  ButtonGump(int left, int top, int right, int bottom, int spare, int kind, int state, ButtonCallback callback,
             int minimizedView);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseOver(int x, int y) override;
  void onMouseLeave() override;
  void onMouseTick() override;
  void onCaptureLost() override;
  void update() override;
  // The next change of the blink, while there is a blink art.
  uint32_t msUntilUpdateDue(uint32_t now) const override;
  bool isButtonGump() const override { return true; }
  // The blink steps at every tick; only whether it lights the blink art shows.
  uint64_t lookOutside() const override { return blinkArt != 0 && blinkLit != 0; }
  int lookSkippedFields(SkippedLookField fields[kMostSkippedLookFields]) const override {
    fields[0] = {&blinkLit, sizeof blinkLit};
    fields[1] = {&blinkCounter, sizeof blinkCounter};
    fields[2] = {&m_blinkStart, sizeof m_blinkStart};
    fields[3] = {&m_blinkStarted, sizeof m_blinkStarted};
    return 4;
  }

  // The state: 0 up, 1 down.
  int state() const { return currentLayer; }
  void setState(int s) { currentLayer = s; }

  int kind = kPushButton;
  int repeatCountdown = 0;
  int value = 0;
  int pressedArt = 0;
  int hoverArt = 0;
  int blinkOffTicks = 10;
  int blinkOnTicks = 1;
  int blinkArt = 0;
  int reportsValue = 0;
  int disabled = 0;
  int minimizedView = 0;
  int ownBitmaps = 0;
  int hover = 0;
  int pixelHitTest = 1;
  ButtonCallback callback;
  int pressed = 0;
  int blinkLit = 0;
  int blinkCounter = 0;

 protected:
  // Writes the value when asked and calls the parent's operation. False when the button or its
  // parent went away during the call: the caller then stops.
  bool report();
  // The parent when it is still there.
  Gump* liveParent() const;
  // The rectangle form has no art: its hot spot is its whole rectangle.
  bool m_rectangleForm = false;

 private:
  // The blink's ticks count from the first update.
  uint32_t m_blinkStart = 0;
  bool m_blinkStarted = false;
};

// A push button of a normal and a pressed art added to the parent; the caller places it.
ButtonGump* AddPushButton(Gump* parent, int normalArt, int pressedArt, ButtonCallback callback);

class TextButtonGump : public ButtonGump {
 public:
  TextButtonGump(int x, int y, int spare, int kind, int state, ButtonCallback callback, int normalArt,
                 int pressedArt, int minimizedView);
  void setCaptionId(int number);
  void setCaption(const std::u16string& text);
  void draw(const Rect& clip) override;
  void update() override;
  // Its drawing steps its blink, when it has one: then every step.
  uint32_t msUntilUpdateDue(uint32_t) const override { return blinkArt == 0 ? kUpdateNotDue : 0; }
  // Its drawing steps its blink, when it has one.
  bool looksFromOwnState() const override { return blinkArt == 0; }
  uint64_t lookOutside() const override { return 0; }
  int lookSkippedFields(SkippedLookField[kMostSkippedLookFields]) const override { return 0; }

  int captionX = 0;
  int captionY = 0;
  int captionColour = 1;
  std::u16string caption;
  uint8_t renderedState = 0;

 private:
  void placeCaption();
};
