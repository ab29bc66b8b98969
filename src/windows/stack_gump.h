// The amount picker for a stack of items, as the gump framework opens it.
#pragma once

#include "gump/gump.h"

class StackGump : public Gump {
 public:
  StackGump(int x, int y, WorldObject* item) : Gump(x, y, 0, item, 1, 100, 74) { m_typeName = "stack gump"; }
  bool isStackGump() const override { return true; }
};
