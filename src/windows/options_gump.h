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

 protected:
  void onDestroy() override;
};

// The open options window, or null.
extern OptionsGump* g_optionsGump;
// Creates the options window (not linked) and makes it the open one.
OptionsGump* OpenOptionsGump();
