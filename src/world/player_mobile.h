// The player's own mobile: made at start-up, kept across world entries, destroyed at shutdown.
#pragma once

#include <cstdint>

// Serial of the player object, 0 when there is none.
uint32_t PlayerObjectSerial();
void SetPlayerObjectSerial(uint32_t serial);
bool PlayerObjectExists();
// The player object lives from start-up to shutdown.
void CreatePlayerMobile();
void DestroyPlayerMobile();
bool PlayerInWarMode();
