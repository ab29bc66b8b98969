// Handlers of the server's questions to the player: text prompts answered from the speech line, the
// text query window, and the order to walk to a place.
#pragma once

#include <cstdint>

void HandleTextPrompt(const uint8_t* message);     // 0x9A
void HandleUnicodePrompt(const uint8_t* message);  // 0xC2
void HandleStringQuery(const uint8_t* message);    // 0xAB
void HandlePathfindOrder(const uint8_t* message);  // 0x38
