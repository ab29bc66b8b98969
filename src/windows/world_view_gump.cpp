#include "windows/world_view_gump.h"

WorldViewGump* g_worldViewGump = nullptr;

void WorldViewGump::onDestroy() {
  if (g_worldViewGump == this) g_worldViewGump = nullptr;
}
