#include "windows/status_gump.h"

#include "world/world_object.h"

Gump* g_playerStatusHighlightGump = nullptr;
uint32_t g_playerStatusHighlightSerial = 0;

StatusGump::StatusGump(WorldObject* mobile, bool bar)
    : Gump(0, 0, 0, mobile, 3, bar ? 150 : 250, bar ? 60 : 180), barForm(bar) {
  m_typeName = "status gump";
  if (mobile && IsValidObject(mobile, __FILE__, __LINE__)) ownerSerial = mobile->serial;
}
