// The item-properties window: the properties of the object under the cursor.
#pragma once

#include <cstdint>
#include <memory>

class ItemPropGump {
 public:
  ItemPropGump(int x, int y) : x(x), y(y) {}
  int x, y;  // -1, -1: placed by its own rule
};
// The top-level item-properties window, or null.
extern std::unique_ptr<ItemPropGump> g_itemPropGump;

// Shows the property popup of an object (at the pointer, or where the mode puts it). A stand-in that
// shows nothing until the property popup window replaces it.
void ShowItemProperties(uint32_t serial, bool atPointer, bool fromClick);
// Hides the item-property popup.
void HideItemProperties();
// Per-step hover timing of that popup.
void UpdateItemPropertiesHover();
