// Popup help keeps its own copies of its settings, updated whenever the options change them.
#pragma once

#include <cstdint>

struct PopupHelpSettings {
  uint8_t enabled = 1;
  uint8_t sticky = 0;
  uint8_t persistent = 1;
  int32_t textColor = 0x7FFF;
  int32_t preDelay = 1000;
  int32_t textFont = 1;
};
extern PopupHelpSettings g_popupHelp;
// While set, text logs draw in the popup-help font (the popup help window's log).
extern bool g_usePopupHelpFont;
