// The push button, as the framework sees it: the form (normal or minimized) of its window in which it
// is shown and found by the mouse.
#pragma once

#include "gump/gump.h"

class ButtonGump : public Gump {
 public:
  using Gump::Gump;
  bool isButtonGump() const override { return true; }
  // The window's `minimized` value under which the button is shown.
  int minimizedView = 0;
};
