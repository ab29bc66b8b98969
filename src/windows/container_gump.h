// The content window of a container, as the mouse routing and the gump framework see it.
#pragma once

#include "gump/gump.h"

class ContainerGump : public Gump {
 public:
  using Gump::Gump;
  // (x, y, parent, owner, layer count, width, height, gump art).
  ContainerGump(int x, int y, Gump* parent, WorldObject* owner, int layerCount, int width, int height, int art);
  bool isContainerGump() const override { return true; }
  // The contained item under a local point, or null.
  virtual WorldObject* itemAt(int localX, int localY);

 protected:
  void onDestroy() override;
};
