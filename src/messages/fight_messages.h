// Handlers of the server messages about the player's fight state and the deaths of mobiles.
#pragma once

#include <cstdint>

void HandleWarMode(const uint8_t* message);      // 0x72
void HandleMobileDeath(const uint8_t* message);  // 0xAF
