#include "windows/item_prop_gump.h"

std::unique_ptr<ItemPropGump> g_itemPropGump;

void ShowItemProperties(uint32_t, bool, bool) {}
void HideItemProperties() {}
void UpdateItemPropertiesHover() {}
