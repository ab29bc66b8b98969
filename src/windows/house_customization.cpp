#include "windows/house_customization.h"

HouseCustomizationGump* g_houseCustomizationGump = nullptr;

HouseCustomizationGump::HouseCustomizationGump(int x, int y, int width, int height) : Gump(x, y, width, height) {
  g_houseCustomizationGump = this;
}

void HouseCustomizationGump::onDestroy() {
  if (g_houseCustomizationGump == this) g_houseCustomizationGump = nullptr;
}
