#include "windows/options_gump.h"

OptionsGump* g_optionsGump = nullptr;

void OptionsGump::onDestroy() {
  if (g_optionsGump == this) g_optionsGump = nullptr;
}

OptionsGump* OpenOptionsGump() {
  auto* gump = new OptionsGump(0, 0, 0, nullptr, 1, 500, 400);
  gump->artId = 5000;
  g_optionsGump = gump;
  return gump;
}
