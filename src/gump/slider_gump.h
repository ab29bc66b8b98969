// A listener interface through which controls report to an object that need not be their parent,
// and three controls around it: the simple button, the horizontal slider with its thumb, and the
// stack window in which the player chooses how many items of a stack to lift.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

class ButtonGump;
class ThumbGump;

class GumpListener {
 public:
  virtual ~GumpListener() = default;
  virtual void notify(int32_t) {}
};

class SimpleButton : public Gump {
 public:
  SimpleButton();
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseOver(int, int) override { hover = 1; }
  void onMouseLeave() override { hover = 0; }
  bool isDisposable() const override { return false; }
  void redraw();

  // Set with the listener's own liveness check when it is a gump: a listener that went is never told.
  GumpListener* listener = nullptr;
  Gump* listenerGump = nullptr;
  int32_t eventCode = 0;
  uint8_t pressed = 0;
  uint8_t hover = 0;
  int pressedArt = 0;
  int hoverArt = 0;
  int normalArt = 0;

 private:
  int currentArt() const;
};

class SliderThumb;

class SliderGump : public Gump, public GumpListener {
 public:
  SliderGump();
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int, int) override { SetCapturedGump(nullptr); }
  void onMouseUp(int, int) override { SetCapturedGump(nullptr); }
  bool isDisposable() const override { return false; }
  // The thumb's x: the value follows, then the listener is told.
  void notify(int32_t thumbX) override;

  SliderThumb* thumb = nullptr;
  int32_t eventCode = 0;
  GumpListener* listener = nullptr;
  Gump* listenerGump = nullptr;
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t value = 0;
  int32_t thumbWidth = 0;
};

class SliderThumb : public Gump {
 public:
  explicit SliderThumb(SliderGump* slider);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  bool isDisposable() const override { return false; }

  SliderGump* slider = nullptr;
  uint8_t dragging = 0;
};

class StackGump : public Gump {
 public:
  StackGump(int x, int y, WorldObject* item);
  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onThumbMove(int offset, int trackLength, Gump* thumb) override;
  void onKey(int key) override;
  bool isStackGump() const override { return true; }
  void render();

  int dragging = 0;
  int typed = 0;
  int amount = 0;
  int maxAmount = 1;
  std::string amountText;
  ThumbGump* thumb = nullptr;
  ButtonGump* okButton = nullptr;
  // The item by serial: the window may outlive the object it was opened for.
  uint32_t itemSerial = 0;

 protected:
  void onDestroy() override;
};

// The stack window's OK: closes the window, then lifts the chosen amount of the item when it is
// still there.
void ConfirmStackAmount(Gump* stack);
