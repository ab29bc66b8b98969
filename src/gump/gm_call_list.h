// The GM call list's hooks into HTML text controls: where its next window goes, and its right-button
// menu.
#pragma once

#include <cstdint>

class Gump;

// The help-queue call the list shows: an HTML text control answers a pending target with its player.
struct HelpCallRecord {
  uint32_t playerSerial = 0;
};
extern HelpCallRecord g_currentHelpCall;

struct CallListPoint {
  int x;
  int y;
};
// Written by HTML text controls that were moved (position) or Shift-resized (size).
extern CallListPoint g_callListPosition;  // starts (10, 10)
extern CallListPoint g_callListSize;      // starts (300, 170)

// The right-button menu of an HTML text control in call-list mode; nothing otherwise.
void ShowGMCallMenu(Gump* control, int x, int y);
