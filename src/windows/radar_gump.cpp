#include "windows/radar_gump.h"

RadarGump* g_radarGump = nullptr;

RadarGump::RadarGump(int x, int y, int art) : Gump(x, y, 0, nullptr, 1, 0, 0), mapWidth(art == 5010 ? 256 : 100) {
  m_typeName = "radar gump";
  artId = art;
  GetGumpSize(art, width, height);
  g_radarGump = this;
}

void RadarGump::onDestroy() {
  if (g_radarGump == this) g_radarGump = nullptr;
}
