// The options window, as the key routing sees it: it may name one field that captures the next key.
#pragma once

#include "gump/gump.h"

class OptionsGump : public Gump {
 public:
  using Gump::Gump;
  bool isOptionsGump() const override { return true; }
  // The field that takes the next key press, or null.
  Gump* keyCaptureField = nullptr;
};
