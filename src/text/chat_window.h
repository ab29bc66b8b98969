// The chat window, as the controls it holds see it: it drops its link to a child that goes. The
// window itself comes with the chat.
#pragma once

#include "gump/panel_gump.h"

class ChatWindow : public PanelGump {
 public:
  using PanelGump::PanelGump;
  bool isChatWindow() const override { return true; }
};
