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

// The war mode last requested and not yet confirmed: 0 peace, 1 war, -1 none.
extern int32_t g_requestedWarMode;
// War-mode requests sent so far.
extern uint32_t g_warModeRequestCount;
// Asks the server for war (1), peace (0) or the opposite of the current mode (-1).
void RequestWarMode(int wanted);
// The server's war-mode state for the player.
void ApplyWarMode(int state);
bool PlayerInWarMode();

// Set while the target cursor is up.
extern bool g_targeting;
void BeginTargeting();
void CancelTargeting();
