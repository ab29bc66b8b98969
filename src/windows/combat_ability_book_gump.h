// The book of combat abilities, as the gump framework opens and raises it.
#pragma once

#include "gump/gump.h"

class CombatAbilityBookGump : public Gump {
 public:
  // Links itself at the front of the top-level list.
  CombatAbilityBookGump(int x, int y) : Gump(x, y, 0, nullptr, 1, 300, 200) {
    m_typeName = "combat ability book";
    AddGump(this, nullptr);
  }
  bool isBookGump() const override { return true; }
  bool isCombatAbilityBookGump() const override { return true; }
};
