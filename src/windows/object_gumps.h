// What the attribute messages ask of the windows that show a mobile: its status window takes the new
// hits, mana and stamina, and, for hits, the target bars of that mobile. Stand-in until the status and
// target windows keep these values: each call is recorded with its arguments so that callers can be
// checked.
#pragma once

#include <cstdint>
#include <vector>

struct AttributeWindowCall {
  uint32_t serial = 0;
  uint8_t messageId = 0;
  std::vector<uint16_t> values;  // maximum then current, pair by pair, as the message carries them
  bool operator==(const AttributeWindowCall&) const = default;
};
extern std::vector<AttributeWindowCall> g_attributeWindowCalls;

// (serial, message id 0x2D or 0xA1-0xA3, the values of the message in its order).
void StoreAttributesInWindows(uint32_t serial, uint8_t messageId, const std::vector<uint16_t>& values);
