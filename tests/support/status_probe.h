// The player's compact status bar opened over served window pictures, so that a test sees which
// fill its health bar is drawn with (the plain fill, or the poisoned one).
#pragma once

#include <cstdint>

#include "support/gump_rects.h"

class StatusGump;

namespace testsupport {

class PlayerStatusBarProbe {
 public:
  static constexpr uint16_t kPlainFill = 0x001F, kPoisonFill = 0x03E0, kBarBack = 0x4210;
  PlayerStatusBarProbe();
  ~PlayerStatusBarProbe();
  // The colour in the middle of the health bar's filled part as the bar shows it now.
  uint16_t healthColour() const;

 private:
  GumpRectArt m_arts;
  StatusGump* m_bar = nullptr;
};

}  // namespace testsupport
