// The options window, as the key routing and the gump framework see it: it may name one field that
// captures the next key.
#pragma once

#include "gump/gump.h"

class OptionsGump : public Gump {
 public:
  using Gump::Gump;
  bool isOptionsGump() const override { return true; }
  // The field that takes the next key press, or null.
  Gump* keyCaptureField = nullptr;
  // The scroll pane's arrows (0 up, 1 down) and thumb; the pages scroll with the options pages.

 protected:
  void onDestroy() override;
};

// The open options window, or null.
extern OptionsGump* g_optionsGump;
// Creates the options window (not linked) and makes it the open one.
OptionsGump* OpenOptionsGump();

// The hue picker opened for a colour setting closed: stores the picked hue (-1 when cancelled) in
// the option control that opened it and redraws the options page.
void ApplyPickedOptionColor(int hue);
