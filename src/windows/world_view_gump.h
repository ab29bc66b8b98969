// The world view gump: the gump that covers the game area and turns mouse actions in it into
// world actions.
#pragma once

#include "gump/gump.h"

class WorldViewGump : public Gump {
 public:
  WorldViewGump() : Gump(0, 0, 640, 480) { m_typeName = "world view gump"; }
  bool isWorldViewGump() const override { return true; }
  bool isDisposable() const override { return false; }

 protected:
  void onDestroy() override;
};

// The single world view gump, null until the frame code creates it.
extern WorldViewGump* g_worldViewGump;
