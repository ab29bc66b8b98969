// The radar map window, as the gump framework opens, swaps and updates it.
#pragma once

#include "gump/gump.h"

class RadarGump : public Gump {
 public:
  // Art 5010 the large map, 5011 the small one.
  RadarGump(int x, int y, int art);
  bool isRadarGump() const override { return true; }
  void refreshIfDue() {}
  void blinkPlayerDot() {}
  int mapWidth;

 protected:
  void onDestroy() override;
};

// The open radar, or null.
extern RadarGump* g_radarGump;
