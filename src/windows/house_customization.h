// The house customization gump, as the key routing sees it.
#pragma once

#include "gump/gump.h"

class HouseCustomizationGump : public Gump {
 public:
  HouseCustomizationGump(int x, int y, int width, int height);
  bool isHouseCustomizationGump() const override { return true; }
  // Drops the tool in hand; the gump stays open.
  virtual void cancelTool() {}
  // Rebuilds the page shown after the design changed (nothing to rebuild until its pages exist).
  virtual void rebuildPage() {}

 protected:
  void onDestroy() override;
};

// The open customization gump, or null.
extern HouseCustomizationGump* g_houseCustomizationGump;
