// The client's core state: the player object and the world-entry flags.
#pragma once

#include <cstdint>

extern uint32_t g_playerSerial;
extern bool g_inWorld;
// Serial of the player object, 0 when there is none.
uint32_t PlayerObjectSerial();
void SetPlayerObjectSerial(uint32_t serial);
bool PlayerObjectExists();
void InitClient();
void ShutdownClient();
void CreatePlayerMobile();
void DestroyPlayerMobile();
