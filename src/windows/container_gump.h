// The content window of a container, as the mouse routing sees it.
#pragma once

#include "gump/gump.h"

class ContainerGump : public Gump {
 public:
  using Gump::Gump;
  bool isContainerGump() const override { return true; }
  // The contained item under a local point, or null.
  virtual WorldObject* itemAt(int localX, int localY);
};
