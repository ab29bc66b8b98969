#include "windows/fighting_style_gump.h"

FightingStyleGump* g_fightingStyleGump = nullptr;

FightingStyleGump::FightingStyleGump(int x, int y) : Gump(x, y, 0, nullptr, 1, 180, 120) {
  m_typeName = "fighting style gump";
}

void FightingStyleGump::onDestroy() {
  if (g_fightingStyleGump == this) g_fightingStyleGump = nullptr;
}
