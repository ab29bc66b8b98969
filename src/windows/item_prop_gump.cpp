#include "windows/item_prop_gump.h"

std::unique_ptr<ItemPropGump> g_itemPropGump;

void HideItemProperties() {}
void UpdateItemPropertiesHover() {}
