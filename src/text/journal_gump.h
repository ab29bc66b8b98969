// The journal window, as the gump framework opens and raises it.
#pragma once

#include "gump/gump.h"

class JournalGump : public Gump {
 public:
  JournalGump(int x, int y) : Gump(x, y, 0, nullptr, 1, 300, 300) { m_typeName = "journal gump"; }
  bool isJournalGump() const override { return true; }
};
