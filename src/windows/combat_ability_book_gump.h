// The book of the 29 weapon abilities: index spreads listing them with the icons of the current
// weapon's primary and secondary ability, then one spread per ability with its icon, name and the
// weapons that have it. A double click on an index icon selects that ability.
#pragma once

#include "windows/book_spreads.h"

class CombatAbilityBookGump : public SpreadBookGump {
 public:
  // Links itself at the front of the top-level list; (-1, -1) centres it on the game window.
  CombatAbilityBookGump(int x, int y);

  void onMouseDown(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  bool isCombatAbilityBookGump() const override { return true; }
  void redrawPages() override;
  void onCornerClick(int x, int y) override;
  void onCornerDoubleClick(int x, int y) override;

  // The ability (1..29) of the index line under a local point, -1 for none.
  int abilityLineAt(int x, int y) const;

 private:
  // 1 on the primary icon of an index spread, 2 on the secondary, else 0.
  int slotAt(int x, int y) const;
  int m_pressedSlot = 0;
  uint8_t m_shownPage = 0;
};

