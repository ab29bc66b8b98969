#include "windows/pointer_gump.h"

PointerGump* g_questPointerGump = nullptr;

PointerGump::PointerGump(int targetX, int targetY, bool shown)
    : Gump(0, 0, 0, nullptr, 1, 32, 32), targetX(targetX), targetY(targetY), shown(shown) {
  m_typeName = "pointer gump";
  g_questPointerGump = this;
}

void PointerGump::onDestroy() {
  if (g_questPointerGump == this) g_questPointerGump = nullptr;
}
