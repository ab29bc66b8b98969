// A text shown over a world object. The object owns its texts (newest first); the texts of a deleted
// object are kept by the object manager for a few seconds in case the object comes back.
#pragma once

#include <cstdint>
#include <string>

struct OverheadText {
  std::string text;
  std::u16string wideText;  // a Unicode text when unicode is set
  bool unicode = false;
  uint32_t style = 0;     // the Unicode text style
  char language[4] = {};  // the language of a Unicode text
  uint16_t hue = 0;
  uint16_t font = 0;
  uint32_t startTime = 0;
  uint32_t duration = 0;
  // Shown inside a window rather than over the object: trimming leaves it.
  bool inWindow = false;
  OverheadText* next = nullptr;
};
