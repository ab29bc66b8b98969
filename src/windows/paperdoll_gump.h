// The paperdoll of a mobile, as the gump framework opens it.
#pragma once

#include "windows/desktop.h"
#include "gump/gump.h"
#include "world/world_object.h"

class PaperdollGump : public Gump {
 public:
  PaperdollGump(int x, int y, WorldObject* owner, int width, int height) : Gump(x, y, 0, owner, 1, width, height) {
    m_typeName = "paperdoll gump";
    if (owner && owner->isPlayer()) ApplyDesktopPlaceToPaperdoll(this);
  }
  bool isPaperdollGump() const override { return true; }
};
