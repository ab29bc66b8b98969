// The fighting style window: a mode radio pair (mode 1, or the other mode) and two sliders of 0 to
// 100 usable in mode 1. Apply stores the three values (g_warModeBytes, which every war-mode request
// carries) and sends them with the player's current war-mode flag (client message 0x72).
#pragma once

#include <cstdint>

#include "gump/gump.h"

class ButtonGump;
class ThumbGump;

class FightingStyleGump : public Gump {
 public:
  FightingStyleGump(int x, int y);

  void draw(const Rect& clip) override;
  bool hitTest(int x, int y) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onChildChanged(Gump* child) override;
  bool isFightingStyleGump() const override { return true; }

  void apply();
  void applyAndClose();
  // The slider's value, 0..100.
  static int sliderValue(const ThumbGump* slider);
  // Moves a slider's knob one pixel (-1 left, +1 right) within its track, while it is active.
  void nudge(ThumbGump* slider, int step);
  // Sets a radio as if it had been clicked.
  void chooseRadio(ButtonGump* radio);

  ThumbGump* firstSlider = nullptr;
  ThumbGump* secondSlider = nullptr;
  ButtonGump* modeOneRadio = nullptr;
  ButtonGump* otherModeRadio = nullptr;

 protected:
  void onDestroy() override;

 private:
  void updateSliders();
  bool m_held = false;
  bool m_dragging = false;
  int m_pressX = 0, m_pressY = 0;
  uint32_t m_pressTime = 0;
  int m_clicks = 0;
};

// The one fighting style window, or null.
extern LiveRef<FightingStyleGump> g_fightingStyleGump;

// Sends the player's current war-mode flag with the given fighting style (client message 0x72).
void SendFightingStyle(int mode, int first, int second);
