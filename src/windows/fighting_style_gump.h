// The fighting style window, as the saved layout opens and records it. Its contents come with the game
// windows.
#pragma once

#include "gump/gump.h"

class FightingStyleGump : public Gump {
 public:
  FightingStyleGump(int x, int y);
  bool isFightingStyleGump() const override { return true; }

 protected:
  void onDestroy() override;
};

// The one fighting style window, or null.
extern FightingStyleGump* g_fightingStyleGump;
