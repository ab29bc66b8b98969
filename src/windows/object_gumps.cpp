/*
 * Appends each attribute update, with its own copy of the values, to g_attributeWindowCalls.
 */
#include "windows/object_gumps.h"

std::vector<AttributeWindowCall> g_attributeWindowCalls;

void StoreAttributesInWindows(uint32_t serial, uint8_t messageId, const std::vector<uint16_t>& values) {
  g_attributeWindowCalls.push_back({serial, messageId, values});
}
